/*
 * Glides an object to NewPosition while Status is 2, and sets Status to 9 on arrival or when the
 * time limit runs out.
 */
#include "game/Scripts/Sub/FreeMoveScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

namespace {
constexpr float kArrivedSquared = 1e-10f;
}

void FreeMoveScript::OnFrame() {
    if (Status != 2) {
        return;
    }
    const float dt = Eng().GetTime().deltaTime;
    if (StillWaiting(DelayTime, dt, DelayHolds::AtZero)) {
        return;
    }
    engine::Object& self = GetObject();
    // A MoveTime that starts negative, as by default, means no time limit; otherwise the object
    // jumps to the target when it expires.
    if (MoveTime >= 0.0f) {
        MoveTime -= dt;
        if (MoveTime < 0.0f) {
            self.SetPosition(NewPosition);
            Status = 9;
        }
    }
    const engine::Vec3 p = StepToward(self.Position(), NewPosition, Speed * dt);
    self.SetPosition(p);
    const engine::Vec3 d = NewPosition - p;
    if (glm::dot(d, d) < kArrivedSquared) {
        Status = 9;
    }
}

}  // namespace game
