#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Removes its object half a second after it has sunk below a floor height.
class ChkDownToDestroyScript : public engine::BehaviourOf<ChkDownToDestroyScript> {
  public:
    static constexpr float kFloorHeight = 1.2f;
    static constexpr float kRemoveDelay = 0.5f;

    void OnFrame() override;
};

}  // namespace game
