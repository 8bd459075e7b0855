#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Removes its object once it has sunk below a height: whatever falls off the field goes.
class ChkY01Script : public engine::BehaviourOf<ChkY01Script> {
  public:
    static constexpr float kMinHeight = 2.0f;

    void OnFrame() override;
};

}  // namespace game
