#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// A picture that rises 30 units in a second and a half while it fades out.
class MoveUpScript : public engine::BehaviourOf<MoveUpScript> {
  public:
    engine::Vec3 NewPosition{0.0f};

    void OnStart() override;
    void OnFrame() override;

  private:
    float DelayTime = 0.25f;
    float MoveTime = 1.5f;
};

}  // namespace game
