#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// The level selection screen's manager: twenty level cells a page with locks and best
/// scores, paging, entering an unlocked level, and the way back to the menu.
class LevelChallengeScript : public engine::BehaviourOf<LevelChallengeScript> {
  public:
    static constexpr int kRecordSlots = 501;
    /// Levels whose records the screen reads from the store.
    static constexpr int kRecordLevels = 250;
    static constexpr int kShownCountLimit = 999;
    static constexpr int kCellSlots = 30;
    static constexpr int kFastPageStep = 5;

    // Steps.
    static constexpr int kRedraw = 1000;
    static constexpr int kRedrawWait = 1001;
    static constexpr int kIdle = 1002;
    static constexpr int kLeave = 9900;
    static constexpr int kLeaving = 9999;

    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        int RunStep = 0;
        std::array<int, kRecordSlots> RecordScore{};
        std::array<int, kRecordSlots> RecordCount{};
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    int DefMaxX = 4;
    int DefMaxY = 5;
    std::array<engine::ObjectRef, kCellSlots> ChildCellObjects;
    std::array<engine::ObjectRef, kCellSlots> ChildUnLockObjects;
    std::array<engine::ObjectRef, kCellSlots> ChildLockObjects;
    std::array<engine::ObjectRef, kCellSlots> ChildCellNameStr;
    std::array<engine::ObjectRef, kCellSlots> ChildCellValueStr;
    engine::ObjectRef MenuPanel;

    int DefMaxLevelB = 240;
    int SelPageMax = 12;
    int SelPage = 0;
    int SelLevel = 0;
    int SelLevelOld = 0;
    int RunMaxLevel = 0;
    /// Theme number of the finish-count keys, copied from MenuScript.SelThemes.
    int SelThemes = 0;
    float KeyBusyTime = 0.0f;
    float StepCount = 0.0f;

    int CellsPerPage() const { return DefMaxX * DefMaxY; }

    void OnStart() override;
    void OnFrame() override;
    void OnDrawInterface() override;

    void OnButtonItem(int cell);
    void OnButtonLeft();
    void OnButtonFastLeft();
    void OnButtonRight();
    void OnButtonFastRight();
    void OnButtonHome();

    /// Shows the page: numbers, the last entered level highlighted, locks and best scores.
    void SetItemNameVal();

    /// "RunMaxLevel" (negative read as 0), then the best score and finish count of levels 0 to
    /// 249; mirrors the unlock index into MenuScript.RunMaxSubLevelB.
    void ReadRecord();
    /// The last chosen level and page of a slot.
    void ReadSetting(int slot);
    void WriteSetting(int slot);

  private:
    void ShowPage(int page);
};

// Defined after the class: the struct's start values are complete only there.
inline LevelChallengeScript::Shared LevelChallengeScript::shared;

}  // namespace game
