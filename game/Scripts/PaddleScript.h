#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The player's paddle.
class PaddleScript : public engine::BehaviourOf<PaddleScript> {
public:
    static inline bool StartFiredFlag = false;
    static inline bool ReStartFlag = false;
    static inline bool AddBallFlag = false;
};

}  // namespace game
