#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Makes its object appear with a half-turn spin when triggered (StatusFlag 1): hidden for a
/// moment, then shown facing backward and turned to face forward.
class AutoRotate : public engine::BehaviourOf<AutoRotate> {
  public:
    float Speed = 200.0f;
    float DelayTime = 0.2f;
    int StatusFlag = 0;

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Vec3 rot{0.0f};
    engine::Vec3 OrgSca{1.0f};
};

}  // namespace game
