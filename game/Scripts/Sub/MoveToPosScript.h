#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Slides its object slowly toward x 1820 once set going (Status 1), while the level is in play.
class MoveToPosScript : public engine::BehaviourOf<MoveToPosScript> {
  public:
    int Status = 0;
    engine::Vec3 NewPosition{0.0f};

    void OnStart() override;
    void OnFrame() override;

  private:
    float DelayTime = 0.25f;
    float MoveTime = 1000.5f;
};

}  // namespace game
