#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// A button handler kept for scenes that bind it; a press does nothing.
class PlayBottonScript : public engine::BehaviourOf<PlayBottonScript> {
  public:
    void BottonProc1() {}
};

}  // namespace game
