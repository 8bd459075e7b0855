/*
 * Runs a timed flight or a timed shrink on an interface picture, both held back by the same
 * DelayTime. A flight ends exactly on NewPosition, even if Speed was too low to get there; a
 * shrink ends with the object's removal.
 */
#include "game/Scripts/Sub/GuiMoveToScript.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
constexpr int kFly = 10;
constexpr int kShrink = 20;
constexpr int kArrived = -1;
constexpr float kShrinkPerSecond = 1.5f;
}  // namespace

void GuiMoveToScript::OnStart() {
    LimitSca = 0.1f * GetObject().LocalScale().x;
}

void GuiMoveToScript::OnFrame() {
    if (Status != kFly && Status != kShrink) {
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    engine::Object& self = GetObject();
    if (StillWaiting(DelayTime, dt, DelayHolds::AtZero)) {
        return;
    }
    if (Status == kFly) {
        if (MoveTime > 0.0f) {
            MoveTime -= dt;
            StepWorldToward(self, NewPosition, Speed * dt);
            if (MoveTime <= 0.0f) {
                self.SetPosition(NewPosition);
                Status = kArrived;
            }
        }
        return;
    }
    if (MoveTime >= 0.0f) {
        MoveTime -= dt;
        // LimitSca caps a frame's step at a tenth of the starting x scale, so small pictures do
        // not vanish at once: at scale 0.1 a 0.02 second frame takes off 0.01, not 0.03.
        const float step = std::min(kShrinkPerSecond * dt, LimitSca);
        engine::Vec3 scale = self.LocalScale() - engine::Vec3(step);
        if (scale.x < 0.0f) {
            scale = engine::Vec3(0.0f);
        }
        self.SetLocalScale(scale);
        if (MoveTime <= 0.0f) {
            self.SetLocalScale(engine::Vec3(0.0f));
            Eng().Remove(self);
        }
    }
}

}  // namespace game
