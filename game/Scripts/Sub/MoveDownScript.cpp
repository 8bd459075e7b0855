#include "game/Scripts/Sub/MoveDownScript.h"

#include "engine/runtime/Engine.h"

namespace game {

void MoveDownScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (DelayTime >= 0.0f) {
        DelayTime -= dt;
        return;
    }
    engine::Object& o = GetObject();
    o.SetPosition(o.Position() + engine::Vec3(0.0f, 0.0f, -kSpeed * dt));
    const engine::Quat tumble =
        glm::angleAxis(kTumbleDegreesPerSecond * dt * engine::kDegToRad, engine::Vec3(1, 0, 0));
    o.SetLocalRotation(o.LocalRotation() * tumble);
}

}  // namespace game
