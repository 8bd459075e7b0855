#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The boot scene's loading bar: its object's x scale grows from 0 to 1 over the boot wait.
class TimeBarScript : public engine::BehaviourOf<TimeBarScript> {
  public:
    void OnFrame() override;
    static float Fill(float startTimeOrg, float startTime);
};

}  // namespace game
