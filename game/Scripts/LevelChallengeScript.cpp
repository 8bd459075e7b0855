#include "game/Scripts/LevelChallengeScript.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/Scripts/MenuScript.h"

namespace game {

void LevelChallengeScript::ReadRecord() {
    engine::KeyValueStore& store = Eng().Store();
    RunMaxLevel = std::max(0, store.GetInt("RunMaxLevel"));
    RecordScore.fill(0);
    RecordCount.fill(0);
    for (int level = 0; level < kRecordLevels; ++level) {
        std::string suffix = "_";
        suffix += std::to_string(level);
        const auto slot = static_cast<size_t>(level);
        RecordScore[slot] = std::max(0, store.GetInt("RecordScore0" + suffix));
        const int count = store.GetInt("RecordCount" + std::to_string(SelThemes) + suffix);
        RecordCount[slot] = count >= 1000 ? kShownCountLimit : count;
    }
    MenuScript::RunMaxSubLevelB = RunMaxLevel;
}

void LevelChallengeScript::ReadSetting(int slot) {
    engine::KeyValueStore& store = Eng().Store();
    SelLevelOld = store.GetInt("SelLevel" + std::to_string(slot));
    SelPage = store.GetInt("SelPage" + std::to_string(slot));
}

void LevelChallengeScript::WriteSetting(int slot) {
    engine::KeyValueStore& store = Eng().Store();
    store.SetInt("SelLevel" + std::to_string(slot), SelLevel);
    store.SetInt("SelPage" + std::to_string(slot), SelPage);
}

}  // namespace game
