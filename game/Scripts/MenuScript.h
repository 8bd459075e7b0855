#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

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

    /// Scene path of the privacy options button.
    static constexpr const char* kPrivacyPath = "MenuGroup/Canvas/PbPrivacy";
    static constexpr float kPlayBusyTime = 1.2f;

    float KeyBusyTime = 0.0f;
    float CheckRayTime = 0.0f;
    /// Play presses count only on the main page (0).
    int MainPage = 0;
    engine::ObjectRef PrivacyObj;

    void OnStart() override;
    void OnFrame() override;
    void OnButtonPlay(int value);
    void GotoLevel(int value);
    void OnButtonPrivacy();
};

}  // namespace game
