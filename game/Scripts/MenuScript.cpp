/*
 * Drives the main menu: it fills the shared header texts from the stored records and leads on to
 * the level selection scene. OnFrame fills the header once, then counts down the button lock and
 * keeps the privacy object in step with StartScript's flag. Requests to other scripts go through
 * shared state, such as SelThemes for the level screen.
 */
#include "game/Scripts/MenuScript.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/StoreKeys.h"
#include "game/Scripts/TableName.h"
#include "game/Scripts/UI/UI_Script.h"

namespace game {

void MenuScript::OnStart() {
    StartScript::shared.BannerViewReloadFlag = true;
    StartScript::shared.InterstitialReloadFlag = true;
    if (engine::Object* privacy = Eng().FindPath(kPrivacyPath)) {
        PrivacyObj = privacy->Ref();
    }
    shared.SelThemes = 0;
    MainPage = 0;
}

// A level counts as cleared when its stored score is above 0, and BEST is the sum of those scores.
// Clearing a quarter of the levels puts the bar at 0.25.
void MenuScript::ShowProgress() {
    engine::KeyValueStore& store = Eng().Store();
    int cleared = 0;
    long long best = 0;
    for (int level = 0; level < TableName::kLevelCount; ++level) {
        const int score = store.GetInt(keys::Record(keys::kRecordScore, 0, level));
        if (score > 0) {
            ++cleared;
            best += score;
        }
    }
    // Held inside the level range, so a stored index past the last level still shows an existing
    // one; a stored 0 reads LEVEL 1.
    const int reached =
        std::clamp(store.GetInt(keys::kUnlockedLevel), 0, TableName::kLevelCount - 1);
    UI_Script::Shared& header = UI_Script::shared;
    header.UiTextLevelStr = "LEVEL " + std::to_string(reached + 1);
    header.UiTextTilesStr = "TILES " + std::to_string(MakeCube::shared.CardEatCount);
    header.UiTextTimeStr =
        "CLEARED " + std::to_string(cleared) + "/" + std::to_string(TableName::kLevelCount);
    header.UiTextBestStr = "BEST " + std::to_string(best);
    header.ProgressBarVal =
        static_cast<float>(cleared) / static_cast<float>(TableName::kLevelCount);
}

void MenuScript::OnFrame() {
    // In the first frame: the header's layout script has started by then and emptied them.
    if (!progressShown_) {
        ShowProgress();
        progressShown_ = true;
    }
    const float dt = Eng().GetTime().deltaTime;
    if (CheckRayTime >= 0.0f) {
        CheckRayTime -= dt;
    }
    if (KeyBusyTime >= 0.0f) {
        KeyBusyTime -= dt;
    }
    if (engine::Object* privacy = PrivacyObj.Get()) {
        if (privacy->ActiveSelf() != StartScript::shared.PrivacyButtonFlag) {
            privacy->SetActive(StartScript::shared.PrivacyButtonFlag);
        }
    }
}

void MenuScript::OnButtonPlay(int value) {
    // The lock is set after GotoLevel, so a second press does not request the load again while it
    // lasts.
    if (KeyBusyTime > 0.0f || MainPage != 0) {
        return;
    }
    GotoLevel(value);
    KeyBusyTime = kPlayBusyTime;
}

void MenuScript::GotoLevel(int value) {
    // Set before the load because LevelChallengeScript copies it when it starts.
    shared.SelThemes = value;
    Eng().LoadScene(names::kLevelSelectScene);
}

void MenuScript::OnButtonPrivacy() {
    Eng().GetLog().Info("ShowPrivacyOptionsForm");
    StartScript::shared.CallShowPrivacyFlag = true;
}

}  // namespace game
