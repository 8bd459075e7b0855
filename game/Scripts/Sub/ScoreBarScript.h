#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The board progress bar: its object's x scale is the share of the built tiles removed.
class ScoreBarScript : public engine::BehaviourOf<ScoreBarScript> {
  public:
    void OnFrame() override;
    /// The bar's x scale for these counters; negative when the bar is to be left as it is.
    static float Fill(int cardDefAmount, int cardAmount);
};

}  // namespace game
