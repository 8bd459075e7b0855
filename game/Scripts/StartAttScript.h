#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The first scene's only script: a moment after the game opens it moves on to the boot
/// scene "Start".
class StartAttScript : public engine::BehaviourOf<StartAttScript> {
  public:
    /// Seconds until "Start" is loaded.
    float StartTime = 1.0f;

    void OnStart() override;
    void OnFrame() override;
    void Start1();
};

}  // namespace game
