/*
 * Moves the object along world Z and turns it by frame time once the delay has gone below 0.
 */
#include "game/Scripts/Sub/MoveDownScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/Sub/MoveStep.h"

namespace game {

void MoveDownScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (StillWaiting(DelayTime, dt, DelayHolds::AtZero)) {
        return;
    }
    engine::Object& o = GetObject();
    o.SetPosition(o.Position() + engine::Vec3(0.0f, 0.0f, -kSpeed * dt));
    const engine::Quat tumble =
        glm::angleAxis(kTumbleDegreesPerSecond * dt * engine::kDegToRad, engine::Vec3(1, 0, 0));
    // Multiplying on the right applies the turn about the object's own X axis, not its parent's.
    o.SetLocalRotation(o.LocalRotation() * tumble);
}

}  // namespace game
