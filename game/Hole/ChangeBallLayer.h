#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// A trigger zone (the hole behind the paddle): objects tagged "Player" that enter or leave it
/// move to another physics layer and are removed a moment later.
class ChangeBallLayer : public engine::BehaviourOf<ChangeBallLayer> {
  public:
    static constexpr float kRemoveDelay = 1.5f;

    int LayerOnEnter = 0;
    int LayerOnExit = 0;

    void OnTriggerEnter(const engine::TriggerContact& contact) override;
    void OnTriggerExit(const engine::TriggerContact& contact) override;

  private:
    /// True when the contact was with a "Player" object and was handled.
    bool Handle(const engine::TriggerContact& contact, int layer);
};

}  // namespace game
