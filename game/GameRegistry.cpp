#include "game/GameRegistry.h"

#include "game/Cameras/ProtectCameraFromWallClip.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/StartScript.h"

namespace game {

void RegisterGameBehaviours(engine::BehaviourRegistry& registry) {
    registry.Add<MakeCube>("MakeCube")
        .Field("FileLevelTabDef", &MakeCube::FileLevelTabDef)
        .Message("Start0", &MakeCube::Start0)
        .Message("StartFile", &MakeCube::StartFile)
        .Message("OnButton_Save", &MakeCube::OnButton_Save)
        .Message("OnButton_Load", &MakeCube::OnButton_Load)
        .Message("CheckKinematicToggle", &MakeCube::CheckKinematicToggle);
}

void ResetSharedState() {
    PlayScript::GameOverType = 0;
    PlayScript::CurrentScore = 0;
    PlayScript::PlayAudioIndex = 0;
    PlayScript::HitBrickCount = 0;
    PlayScript::BonusIdx.fill(0);
    PlayScript::AddLifeCountFlag = false;
    PlayScript::AddItemObjFlag = false;
    PlayScript::AddItemObjPos = engine::Vec3(0.0f);
    PlayScript::RunStep = 0;
    PlayScript::HintCount = 0;
    PlayScript::ReshuffleCount = 0;

    MakeCube::CardDefAmount = 0;
    MakeCube::CardAmount = 0;
    MakeCube::CardEatCount = 0;
    MakeCube::CardSeledAmount = 0;
    MakeCube::FinalFlag = 0;
    MakeCube::TriggerDelayTime = -0.1f;
    MakeCube::LevelLoadFailed = false;

    MenuScript::SelLevelB = 0;
    MenuScript::SelThemes = 0;
    MenuScript::SelStyle = 0;
    MenuScript::DefMaxLevelB = {240, 240};
    MenuScript::SelPageB = 0;
    MenuScript::RunMaxSubLevelB = 0;

    PaddleScript::StartFiredFlag = false;
    PaddleScript::ReStartFlag = false;
    PaddleScript::AddBallFlag = false;

    StartScript::BannerViewCloseFlag = false;
    StartScript::BannerViewReloadFlag = false;
    StartScript::InterstitialShowFlag = false;
    StartScript::InterstitialReloadFlag = false;
    StartScript::CallShowPrivacyFlag = false;
    StartScript::PrivacyButtonFlag = false;
    StartScript::StartTimeOrg = 7.0f;
    StartScript::StartTime = 7.0f;

    ProtectCameraFromWallClip::closestDistance1 = 0.5f;
}

}  // namespace game
