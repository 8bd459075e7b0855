/*
 * Raises a picture at one unit a second and fades it after a short wait, both stopping once
 * MoveTime is below 0. The object is left in place, unseen, not removed.
 */
#include "game/Scripts/Sub/MoveUpScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/MoveStep.h"
#include "game/Scripts/Sub/Tint.h"

namespace game {

namespace {
constexpr float kRise = 30.0f;
constexpr float kFadePerSecond = 1.25f;
constexpr float kInvisible = 0.01f;
}  // namespace

void MoveUpScript::OnStart() {
    NewPosition = GetObject().LocalPosition() + engine::Vec3(0.0f, kRise, 0.0f);
}

void MoveUpScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (StillWaiting(DelayTime, dt, DelayHolds::AtZero)) {
        return;
    }
    if (MoveTime < 0.0f) {
        return;
    }
    MoveTime -= dt;
    engine::Object& self = GetObject();
    StepWorldToward(self, NewPosition, dt);  // one unit a second
    if (engine::Vec4* color = SpriteColor(self)) {
        // Full alpha is gone after about 0.8 seconds, before the 1.5 of MoveTime are over.
        color->a -= kFadePerSecond * dt;
        if (color->a < kInvisible) {
            color->a = 0.0f;
        }
    }
}

}  // namespace game
