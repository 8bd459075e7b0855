// PlayScript: records and settings in the store.
#include "game/Scripts/PlayScript.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/StoreKeys.h"

namespace game {

void PlayScript::ReadSetting() {
    SelSoundFlag = Eng().Store().GetInt(keys::kSoundOff) == 0;
}

void PlayScript::WriteSetting() {
    if (!ChangeSettingFlag) {
        return;
    }
    ChangeSettingFlag = false;
    Eng().Store().SetInt(keys::kSoundOff, SelSoundFlag ? 0 : 1);
}

void PlayScript::ReadRecord(int theme, int level) {
    engine::KeyValueStore& store = Eng().Store();
    RecordScore = store.GetInt(keys::Record(keys::kRecordScore, theme, level));
    const int star = store.GetInt(keys::Record(keys::kRecordStar, theme, level));
    RecordStar = (star >= 0 && star <= 3) ? star : 0;
}

void PlayScript::WriteRecord(int theme, int level, int score) {
    if (score < kRecordThreshold || MakeCube::LevelLoadFailed) {
        return;
    }
    engine::KeyValueStore& store = Eng().Store();
    if (level >= store.GetInt(keys::kUnlockedLevel)) {
        store.SetInt(keys::kUnlockedLevel, level + 1);
        MenuScript::RunMaxSubLevelB = level + 1;
    }
    store.SetInt(keys::Record(keys::kRecordStar, theme, level), RunStep);
    const std::string scoreKey = keys::Record(keys::kRecordScore, 0, level);
    if (score > store.GetInt(scoreKey)) {
        store.SetInt(scoreKey, score);
    }
    const std::string countKey = keys::Record(keys::kRecordCount, theme, level);
    const int count = store.GetInt(countKey);
    if (count <= 999998) {
        store.SetInt(countKey, count + 1);
    }
    Eng().GetLog().Info("Write b " + std::to_string(level) + " " + std::to_string(score) + " " +
                        std::to_string(MenuScript::RunMaxSubLevelB));
}

}  // namespace game
