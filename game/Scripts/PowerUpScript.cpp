#include "game/Scripts/PowerUpScript.h"

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"

namespace game {

void PowerUpScript::OnFrame() {
    if (auto* body = GetObject().GetComponent<engine::RigidBody>()) {
        body->AddTorque(kSpinTorque);
    }
}

void PowerUpScript::OnContact(const engine::Collision&) {
    // Contacts are reported for solid shapes only; a second one before the frame ends finds
    // the removal already scheduled.
    Eng().Remove(GetObject());
}

}  // namespace game
