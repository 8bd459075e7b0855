#include "game/Scripts/MenuScript.h"

#include "engine/runtime/Engine.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StartScript.h"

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

void MenuScript::OnFrame() {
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
    if (KeyBusyTime > 0.0f || MainPage != 0) {
        return;
    }
    GotoLevel(value);
    KeyBusyTime = kPlayBusyTime;
}

void MenuScript::GotoLevel(int value) {
    shared.SelThemes = value;
    Eng().LoadScene(names::kLevelSelectScene);
}

void MenuScript::OnButtonPrivacy() {
    Eng().GetLog().Info("ShowPrivacyOptionsForm");
    StartScript::shared.CallShowPrivacyFlag = true;
}

}  // namespace game
