#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Turns its object very slowly about its own up axis, for ever.
class SelfRightRotate : public engine::BehaviourOf<SelfRightRotate> {
  public:
    void OnFrame() override;
};

}  // namespace game
