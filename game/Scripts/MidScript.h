#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// A relay scene's script: it loads "MainGame" once, in the frame after its short countdown
/// has run out.
class MidScript : public engine::BehaviourOf<MidScript> {
  public:
    static inline int RunStep = 0;
    float StepCount = 0.0f;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
