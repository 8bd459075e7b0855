#include "game/Scripts/LevelChallengeScript.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/StoreKeys.h"

namespace game {

void LevelChallengeScript::ReadRecord() {
    engine::KeyValueStore& store = Eng().Store();
    RunMaxLevel = std::max(0, store.GetInt(keys::kUnlockedLevel));
    RecordScore.fill(0);
    RecordCount.fill(0);
    for (int level = 0; level < kRecordLevels; ++level) {
        const auto slot = static_cast<size_t>(level);
        RecordScore[slot] = std::max(0, store.GetInt(keys::Record(keys::kRecordScore, 0, level)));
        const int count = store.GetInt(keys::Record(keys::kRecordCount, SelThemes, level));
        RecordCount[slot] = count >= 1000 ? kShownCountLimit : count;
    }
    MenuScript::RunMaxSubLevelB = RunMaxLevel;
}

void LevelChallengeScript::ReadSetting(int slot) {
    engine::KeyValueStore& store = Eng().Store();
    SelLevelOld = store.GetInt(keys::Slot(keys::kSelectedLevel, slot));
    SelPage = store.GetInt(keys::Slot(keys::kSelectedPage, slot));
}

void LevelChallengeScript::WriteSetting(int slot) {
    engine::KeyValueStore& store = Eng().Store();
    store.SetInt(keys::Slot(keys::kSelectedLevel, slot), SelLevel);
    store.SetInt(keys::Slot(keys::kSelectedPage, slot), SelPage);
}

}  // namespace game
