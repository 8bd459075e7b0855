#pragma once

#include <array>

#include "engine/core/Behaviour.h"

namespace game {

/// The menu scene's manager. Its class-level fields carry the player's selection between the
/// menu, the level selection screen and the play scene.
class MenuScript : public engine::BehaviourOf<MenuScript> {
  public:
    static inline int SelLevelB = 0;
    static inline int SelThemes = 0;
    static inline int SelStyle = 0;
    static inline std::array<int, 2> DefMaxLevelB = {240, 240};
    static inline int SelPageB = 0;
    static inline int RunMaxSubLevelB = 0;
};

}  // namespace game
