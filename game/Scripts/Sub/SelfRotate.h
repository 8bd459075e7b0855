#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// Turns its object slowly about its own backward axis, for ever.
class SelfRotate : public engine::BehaviourOf<SelfRotate> {
  public:
    void OnFrame() override;
};

}  // namespace game
