#pragma once

#include <array>

#include "engine/core/Behaviour.h"

namespace game {

/// The level selection screen's manager. So far it holds the screen's reads and writes of the
/// progress store: the unlock index with the best scores and finish counts, and the last level
/// and page chosen.
class LevelChallengeScript : public engine::BehaviourOf<LevelChallengeScript> {
  public:
    static constexpr int kRecordSlots = 501;
    /// Levels whose records the screen reads from the store.
    static constexpr int kRecordLevels = 250;
    static constexpr int kShownCountLimit = 999;

    static inline std::array<int, kRecordSlots> RecordScore{};
    static inline std::array<int, kRecordSlots> RecordCount{};

    int RunMaxLevel = 0;
    int SelLevel = 0;
    int SelLevelOld = 0;
    int SelPage = 0;
    /// Theme number of the finish-count keys, copied from MenuScript.SelThemes.
    int SelThemes = 0;

    /// "RunMaxLevel" (negative read as 0), then the best score and finish count of levels 0 to
    /// 249; mirrors the unlock index into MenuScript.RunMaxSubLevelB.
    void ReadRecord();
    /// The last chosen level and page of a slot.
    void ReadSetting(int slot);
    void WriteSetting(int slot);
};

}  // namespace game
