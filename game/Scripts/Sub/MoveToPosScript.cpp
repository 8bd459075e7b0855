/*
 * Sets the times and target of a slide and leaves the waiting and moving to RunTimedSlide. A
 * nonzero GameOverType freezes the countdowns as well as the motion.
 */
#include "game/Scripts/Sub/MoveToPosScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
constexpr float kTargetX = 1820.0f;
constexpr float kSpeed = 5.0f;
}  // namespace

void MoveToPosScript::OnStart() {
    const engine::Vec3 p = GetObject().LocalPosition();
    // Keeping y and z makes the slide run along x alone.
    NewPosition = engine::Vec3(kTargetX, p.y, p.z);
}

void MoveToPosScript::OnFrame() {
    if (PlayScript::shared.GameOverType != 0) {
        return;
    }
    if (Status == slide::kBegin) {
        DelayTime = 0.1f;
        MoveTime = 10000.5f;
        Status = slide::kWaiting;
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    RunTimedSlide(GetObject(), Status, DelayTime, MoveTime, NewPosition, kSpeed * dt, dt);
}

}  // namespace game
