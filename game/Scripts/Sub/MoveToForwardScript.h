#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Moves its object along its own x axis for ever, while the level is in play.
class MoveToForwardScript : public engine::BehaviourOf<MoveToForwardScript> {
  public:
    float Speed = 0.0f;

    void OnFrame() override;
};

}  // namespace game
