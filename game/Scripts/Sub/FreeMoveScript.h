#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// A 3D object that glides to a target at a fixed speed once it is set moving (Status 2), after a
/// wait.
class FreeMoveScript : public engine::BehaviourOf<FreeMoveScript> {
  public:
    engine::Vec3 NewPosition{0.0f};
    float Speed = 10.0f;
    float DelayTime = 0.5f;
    float MoveTime = -1.0f;
    int Status = 0;

    void OnFrame() override;
};

}  // namespace game
