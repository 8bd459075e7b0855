// PlayScript: records and settings in the store.
#include "game/Scripts/PlayScript.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/StoreKeys.h"

namespace game {

void PlayScript::ReadSetting() {
    // The store keeps the opposite sense: 0 means sound on.
    SelSoundFlag = Eng().Store().GetInt(keys::kSoundOff) == 0;
}

void PlayScript::WriteSetting() {
    if (!ChangeSettingFlag) {
        return;
    }
    // Cleared before the write, so a failed save is reported once and is not tried again until the
    // setting is marked changed again.
    ChangeSettingFlag = false;
    if (!Eng().Store().SetInt(keys::kSoundOff, SelSoundFlag ? 0 : 1)) {
        ReportUnsaved();
    }
}

void PlayScript::ReadRecord(int theme, int level) {
    engine::KeyValueStore& store = Eng().Store();
    RecordScore = store.GetInt(keys::Record(keys::kRecordScore, theme, level));
    const int star = store.GetInt(keys::Record(keys::kRecordStar, theme, level));
    // A stored star count outside 0 to 3 is read as 0, so a damaged value does not reach code that
    // expects that range.
    RecordStar = (star >= 0 && star <= 3) ? star : 0;
}

void PlayScript::WriteRecord(int theme, int level, int score) {
    // Scores from 0 to 4 leave the store untouched, as does a level that failed to load. Returning
    // here also skips the unlock.
    if (score < kRecordThreshold || MakeCube::shared.LevelLoadFailed) {
        return;
    }
    engine::KeyValueStore& store = Eng().Store();
    // Read first, then write everything in one go: a kill or a failing disk must never leave
    // the next level unlocked without the record of this one.
    const std::string starKey = keys::Record(keys::kRecordStar, theme, level);
    const std::string scoreKey = keys::Record(keys::kRecordScore, 0, level);
    const std::string countKey = keys::Record(keys::kRecordCount, theme, level);
    // Stored values below zero are treated as 0 here and for the finish count.
    const int unlocked = std::max(0, store.GetInt(keys::kUnlockedLevel));
    const int best = store.GetInt(scoreKey);
    const int count = std::max(0, store.GetInt(countKey));
    // Sized for the largest case, with unlock, star, score and count all present. A new kind of
    // entry needs a larger array.
    std::array<engine::KeyValueStore::Entry, 4> entries{};
    std::size_t used = 0;
    // Levels count from 0 and the stored value is the highest open one. Finishing level 4 with 4
    // stored opens 5, while replaying level 2 leaves it alone.
    if (level >= unlocked) {
        entries[used++] = {keys::kUnlockedLevel, level + 1};
        MenuScript::shared.RunMaxSubLevelB = level + 1;
    }
    entries[used++] = {starKey, shared.RunStep};
    // An equal score is not a new best and is left out of the write.
    if (score > best) {
        entries[used++] = {scoreKey, score};
    }
    // The last increment goes from 999998 to 999999; after that the entry is omitted.
    if (count <= kMaxFinishCount - 1) {
        entries[used++] = {countKey, count + 1};
    }
    // The span covers the filled entries alone; the rest of the array is still blank.
    const bool saved = store.Write(std::span(entries.data(), used));
    Eng().GetLog().Info("Write b " + std::to_string(level) + " " + std::to_string(score) + " " +
                        std::to_string(MenuScript::shared.RunMaxSubLevelB));
    if (!saved) {
        ReportUnsaved();
    }
}

void PlayScript::ReportUnsaved() {
    Eng().GetLog().Error("Progress could not be saved: " + Eng().Store().SaveProblem());
    ShowSaveProblem();
}

}  // namespace game
