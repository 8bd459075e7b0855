#include "game/Scripts/Sub/ObjFadeoutScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/MoveStep.h"
#include "game/Scripts/Sub/Tint.h"

namespace game {

namespace {
constexpr float kInvisible = 0.01f;
}

void ObjFadeoutScript::OnStart() {
    Eng().Remove(GetObject(), LifeTime + DelayTime);
}

void ObjFadeoutScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (StillWaiting(DelayTime, dt, DelayHolds::AboveZero)) {
        return;
    }
    if (LifeTime <= 0.0f) {
        return;
    }
    LifeTime -= dt;
    // A fixed step a frame, not a second: the fade takes as many frames at any frame rate.
    if (engine::Vec4* color = SpriteColor(GetObject())) {
        color->a -= Speed;
        if (color->a < kInvisible) {
            color->a = 0.0f;
        }
    }
}

}  // namespace game
