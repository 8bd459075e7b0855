#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Slides its object down the field (world -Z) at a fixed speed, tumbling about its own X
/// axis, after a short wait. It never stops by itself; something else removes the object.
class MoveDownScript : public engine::BehaviourOf<MoveDownScript> {
  public:
    static constexpr float kSpeed = 5.0f;
    static constexpr float kTumbleDegreesPerSecond = -100.0f;

    void OnFrame() override;

  private:
    float DelayTime = 0.25f;
};

}  // namespace game
