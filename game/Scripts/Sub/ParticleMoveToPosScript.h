#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// An effect that flies to (114, 38, 50) for five and a half seconds and lands there, while the
/// level is in play.
class ParticleMoveToPosScript : public engine::BehaviourOf<ParticleMoveToPosScript> {
  public:
    int Status = 1;
    engine::Vec3 NewPosition{1108.0f, 38.0f, 50.0f};
    float Speed = 5.0f;

    void OnFrame() override;

  private:
    float DelayTime = 0.25f;
    float MoveTime = 5.0f;
};

}  // namespace game
