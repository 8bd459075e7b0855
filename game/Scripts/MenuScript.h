#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// The menu scene's manager. Its class-level fields carry the player's selection between the
/// menu, the level selection screen and the play scene.
class MenuScript : public engine::BehaviourOf<MenuScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        int SelLevelB = 0;
        int SelThemes = 0;
        int SelStyle = 0;
        std::array<int, 2> DefMaxLevelB = {240, 240};
        int SelPageB = 0;
        int RunMaxSubLevelB = 0;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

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

  private:
    /// Hands the header's layout script what the player has reached: the level, the tiles
    /// broken since the game started, the levels cleared and the best scores added up.
    void ShowProgress();
    bool progressShown_ = false;
};

// Defined after the class: the struct's start values are complete only there.
inline MenuScript::Shared MenuScript::shared;

}  // namespace game
