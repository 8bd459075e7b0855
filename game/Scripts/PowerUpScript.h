#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// A spinning pickup: a steady torque about the world Z axis spins its rigid body up, and the
/// first solid body it touches takes it away at the end of that frame. Trigger volumes do not
/// count as a touch.
class PowerUpScript : public engine::BehaviourOf<PowerUpScript> {
  public:
    static constexpr engine::Vec3 kSpinTorque{0.0f, 0.0f, 10.0f};

    void OnFrame() override;
    void OnContact(const engine::Collision& collision) override;
};

}  // namespace game
