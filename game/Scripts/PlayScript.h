#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// The level play manager of the "MainGame" scene.
class PlayScript : public engine::BehaviourOf<PlayScript> {
public:
    // Shared with the play field; they outlive scene loads.
    static inline int GameOverType = 0;
    static inline int CurrentScore = 0;
    static inline int PlayAudioIndex = 0;
    static inline int HitBrickCount = 0;
    static inline std::array<int, 8> BonusIdx = {0, 0, 0, 0, 0, 0, 0, 0};
    static inline bool AddLifeCountFlag = false;
    static inline bool AddItemObjFlag = false;
    static inline engine::Vec3 AddItemObjPos{0.0f, 0.0f, 0.0f};
    static inline int RunStep = 0;
    static inline int HintCount = 0;
    static inline int ReshuffleCount = 0;
};

}  // namespace game
