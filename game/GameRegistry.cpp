/*
 * Binds text names to the game's behaviour classes, and separately winds their class-level state
 * back for a fresh run. RegisterGameBehaviours fills the caller's registry: interface components
 * first, then one static helper per area of the game, with MakeCube added directly among them.
 * Each Add opens the entry of one class, and the Field and Message calls chained to it bind
 * further names to members of that class. ResetSharedState does not touch the registry; it assigns
 * new shared structs. A new behaviour therefore needs an Add here, and a new shared struct needs a
 * line in the reset.
 */
#include "game/GameRegistry.h"

#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/Cameras/ProtectCameraFromWallClip.h"
#include "game/Hole/ChangeBallLayer.h"
#include "game/Scripts/BallScript.h"
#include "game/Scripts/BrickScript.h"
#include "game/Scripts/CameraProc.h"
#include "game/Scripts/ChkY01Script.h"
#include "game/Scripts/FinalProc.h"
#include "game/Scripts/LevelChallengeScript.h"
#include "game/Scripts/LineController.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/MidScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayHintLevelMess.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/PowerUpScript.h"
#include "game/Scripts/SpecialEffectsScript.h"
#include "game/Scripts/StartAttScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/Sub/AutoCellsStatusProc.h"
#include "game/Scripts/Sub/AutoRotate.h"
#include "game/Scripts/Sub/ChkDownToDestroyScript.h"
#include "game/Scripts/Sub/FreeMoveScript.h"
#include "game/Scripts/Sub/GuiMoveToScript.h"
#include "game/Scripts/Sub/GuiMoveUpScript.h"
#include "game/Scripts/Sub/MagneticToPosScript.h"
#include "game/Scripts/Sub/MoveDownScript.h"
#include "game/Scripts/Sub/MoveToForwardScript.h"
#include "game/Scripts/Sub/MoveToPosScript.h"
#include "game/Scripts/Sub/MoveUpScript.h"
#include "game/Scripts/Sub/ObjFadeoutScript.h"
#include "game/Scripts/Sub/ParticleMoveToPosScript.h"
#include "game/Scripts/Sub/ScoreBarScript.h"
#include "game/Scripts/Sub/SelfRightRotate.h"
#include "game/Scripts/Sub/SelfRotate.h"
#include "game/Scripts/Sub/TextSpacing.h"
#include "game/Scripts/Sub/TimeBarScript.h"
#include "game/Scripts/TextProc.h"
#include "game/Scripts/UI/PlayBottonScript.h"
#include "game/Scripts/UI/UI_Script.h"
#include "game/Scripts/UmpScript.h"

namespace game {

// The tiles' removal and animation, the pickups and the removal checks of the play field.
static void RegisterTileAndItemBehaviours(engine::BehaviourRegistry& registry) {
    // A bare Add gives the class a name and nothing else. A public member added to such a class
    // later stays out of the registry until a Field or Message call is chained here.
    registry.Add<BrickScript>("BrickScript");
    // Member names belong to the entry they are chained to, so they may repeat between classes:
    // "Status" is bound here and again for FreeMoveScript, GuiMoveToScript, MoveToPosScript and
    // ParticleMoveToPosScript, each time to that class's own member.
    registry.Add<AutoCellsStatusProc>("AutoCellsStatusProc")
        .Field("Status", &AutoCellsStatusProc::Status)
        .Field("RemoveScaleTime", &AutoCellsStatusProc::RemoveScaleTime)
        .Field("DelayTime", &AutoCellsStatusProc::DelayTime)
        .Field("RunTime", &AutoCellsStatusProc::RunTime)
        .Field("RunSpeed", &AutoCellsStatusProc::RunSpeed);
    registry.Add<PowerUpScript>("PowerUpScript");
    registry.Add<ChkDownToDestroyScript>("ChkDownToDestroyScript");
    registry.Add<MagneticToPosScript>("MagneticToPosScript")
        .Field("MastPlayerObj", &MagneticToPosScript::MastPlayerObj);
    registry.Add<MoveDownScript>("MoveDownScript");
}

// The level play manager with its buttons and cue clips, its bars and bonus popups, and the
// selection screen's store access.
static void RegisterPlayFlowBehaviours(engine::BehaviourRegistry& registry) {
    // The compiler checks the member pointers but not the strings beside them. A C++ member can be
    // renamed freely as long as its string stays; changing a string cuts off whatever still uses
    // the old name. The Audio fields are separate from the AudioId constants: a ball that hits the
    // paddle or a wall touches no field here, but writes AudioIdPaddle or AudioIdWall to
    // PlayScript::shared.PlayAudioIndex.
    registry.Add<PlayScript>("PlayScript")
        .Field("AudioHitBrick", &PlayScript::AudioHitBrick)
        .Field("AudioDick", &PlayScript::AudioDick)
        .Field("AudioReshuffle", &PlayScript::AudioReshuffle)
        .Field("AudioCompleted", &PlayScript::AudioCompleted)
        .Field("AudioGameOver", &PlayScript::AudioGameOver)
        .Field("AudioGood", &PlayScript::AudioGood)
        .Field("AudioVeryGood", &PlayScript::AudioVeryGood)
        .Field("AudioStart", &PlayScript::AudioStart)
        .Field("AudioHint", &PlayScript::AudioHint)
        .Field("AudioPaddle", &PlayScript::AudioPaddle)
        .Field("AudioWall", &PlayScript::AudioWall)
        .Field("AudioItem", &PlayScript::AudioItem)
        .Message("OnButtonStart", &PlayScript::OnButtonStart)
        .Message("OnButtonTarget", &PlayScript::OnButtonTarget)
        .Message("OnButtonAgain", &PlayScript::OnButtonAgain)
        .Message("OnButtonNext", &PlayScript::OnButtonNext)
        .Message("OnButtonExit", &PlayScript::OnButtonExit)
        .Message("OnButtonHint", &PlayScript::OnButtonHint)
        .Message("OnButtonReshuffle", &PlayScript::OnButtonReshuffle)
        .Message("OnButtonSound", &PlayScript::OnButtonSound)
        .Message("OnButtonSave", &PlayScript::OnButtonSave)
        .Message("OnButtonLoad", &PlayScript::OnButtonLoad);
    registry.Add<ScoreBarScript>("ScoreBarScript");
    registry.Add<TimeBarScript>("TimeBarScript");
    registry.Add<GuiMoveUpScript>("GuiMoveUpScript")
        .Field("NewPosition", &GuiMoveUpScript::NewPosition)
        .Field("Speed", &GuiMoveUpScript::Speed)
        .Field("DelayTime", &GuiMoveUpScript::DelayTime)
        .Field("MoveTime", &GuiMoveUpScript::MoveTime)
        .Field("StartFlag", &GuiMoveUpScript::StartFlag);
}

// The scene chain from the first scene to play: boot, consent, menu, level selection, relay.
static void RegisterSceneFlowBehaviours(engine::BehaviourRegistry& registry) {
    registry.Add<StartAttScript>("StartAttScript").Field("StartTime", &StartAttScript::StartTime);
    // Only messages are bound for this class. Its class-level values live in StartScript::shared,
    // which ResetSharedState restores, so they are not set through this entry.
    registry.Add<StartScript>("StartScript")
        .Message("RequestBannerAd", &StartScript::RequestBannerAd)
        .Message("DestroyBannerAd", &StartScript::DestroyBannerAd)
        .Message("RequestAndLoadInterstitialAd", &StartScript::RequestAndLoadInterstitialAd)
        .Message("ShowInterstitialAd", &StartScript::ShowInterstitialAd)
        .Message("DestroyInterstitialAd", &StartScript::DestroyInterstitialAd)
        .Message("RequestAndLoadRewardedAd", &StartScript::RequestAndLoadRewardedAd)
        .Message("ShowRewardedAd", &StartScript::ShowRewardedAd)
        .Message("ShowRewardedInterstitialAd", &StartScript::ShowRewardedInterstitialAd)
        .Message("RequestAndLoadAppOpenAd", &StartScript::RequestAndLoadAppOpenAd)
        .Message("ShowAppOpenAd", &StartScript::ShowAppOpenAd)
        .Message("OpenAdInspector", &StartScript::OpenAdInspector);
    // The leading underscore is part of the registered name, as it is for "_maxForce" and
    // "_textSpacing"; a lookup without it would ask for a different string.
    registry.Add<UmpScript>("UmpScript")
        .Field("_privacyButton", &UmpScript::_privacyButton)
        .Field("StartTime", &UmpScript::StartTime)
        .Message("ShowPrivacyOptionsForm", &UmpScript::ShowPrivacyOptionsForm)
        .Message("ResetConsentInformation", &UmpScript::ResetConsentInformation);
    registry.Add<MenuScript>("MenuScript")
        .Message("OnButtonPlay", &MenuScript::OnButtonPlay)
        .Message("OnButtonPrivacy", &MenuScript::OnButtonPrivacy);
    registry.Add<MidScript>("MidScript");
    registry.Add<LevelChallengeScript>("LevelChallengeScript")
        .Field("DefMaxX", &LevelChallengeScript::DefMaxX)
        .Field("DefMaxY", &LevelChallengeScript::DefMaxY)
        .Message("OnButtonItem", &LevelChallengeScript::OnButtonItem)
        .Message("OnButtonLeft", &LevelChallengeScript::OnButtonLeft)
        .Message("OnButtonFastLeft", &LevelChallengeScript::OnButtonFastLeft)
        .Message("OnButtonRight", &LevelChallengeScript::OnButtonRight)
        .Message("OnButtonFastRight", &LevelChallengeScript::OnButtonFastRight)
        .Message("OnButtonHome", &LevelChallengeScript::OnButtonHome);
}

// The paddle, the balls and the zones that take lost balls off the field.
static void RegisterPaddleAndBallBehaviours(engine::BehaviourRegistry& registry) {
    // BallScript looks for this behaviour on the parent of the paddle body it hit, and calls
    // ReturnBall on it. With no PaddleScript on that parent the ball skips this step, so the
    // behaviour belongs on the holder and not on the body itself.
    registry.Add<PaddleScript>("PaddleScript")
        .Field("PaddleScaleTab", &PaddleScript::PaddleScaleTab);
    // CountDownTime must start above zero for an iron or big ball to turn normal again: at zero or
    // below the countdown returns at once and the look stays. _maxForce acts as a speed, since
    // each frame of play scales the ball's direction to it. A velocity of (3, 0, 4) with _maxForce
    // 30 becomes (18, 0, 24).
    registry.Add<BallScript>("BallScript")
        .Field("BallType", &BallScript::BallType)
        .Field("CountDownTime", &BallScript::CountDownTime)
        .Field("_maxForce", &BallScript::_maxForce);
    // Both layers start at 0, and the zone acts on entering as well as on leaving. If only
    // LayerOnEnter is set, a ball that leaves the zone again is moved to layer 0, so the two
    // values should be chosen together.
    registry.Add<ChangeBallLayer>("ChangeBallLayer")
        .Field("LayerOnEnter", &ChangeBallLayer::LayerOnEnter)
        .Field("LayerOnExit", &ChangeBallLayer::LayerOnExit);
    registry.Add<ChkY01Script>("ChkY01Script");
}

// The camera's requests and wall-clip guard, and lines drawn through moving points.
static void RegisterCameraAndLineBehaviours(engine::BehaviourRegistry& registry) {
    // The message strings leave out the "Message" ending of the methods they call: "CamZoom" runs
    // CamZoomMessage. Senders must use the short form.
    registry.Add<CameraProc>("CameraProc")
        .Field("target", &CameraProc::target)
        .Message("CamRotX", &CameraProc::CamRotXMessage)
        .Message("CamRotY", &CameraProc::CamRotYMessage)
        .Message("CamZoom", &CameraProc::CamZoomMessage)
        .Message("CamZoom1", &CameraProc::CamZoom1Message)
        .Message("CamMoveX", &CameraProc::CamMoveXMessage)
        .Message("CamMoveY", &CameraProc::CamMoveYMessage);
    // Only the tuning values are bound; the rig's object references, distances and velocity are
    // left out because they are working state. clipMoveTime starts at 0.05 and returnTime at 0.4,
    // eight times as long. Setting closestDistance does not move the limit, which is
    // closestDistance1 in the shared struct.
    registry.Add<ProtectCameraFromWallClip>("ProtectCameraFromWallClip")
        .Field("clipMoveTime", &ProtectCameraFromWallClip::clipMoveTime)
        .Field("returnTime", &ProtectCameraFromWallClip::returnTime)
        .Field("sphereCastRadius", &ProtectCameraFromWallClip::sphereCastRadius)
        .Field("dontClipTag", &ProtectCameraFromWallClip::dontClipTag)
        .Field("closestDistance", &ProtectCameraFromWallClip::closestDistance);
    registry.Add<LineController>("LineController");
    // LineDraw has no header of its own name among the includes; its declaration arrives through
    // one of the others, so removing an include that seems unrelated can break this entry.
    registry.Add<LineDraw>("LineDraw")
        .Field("Points", &LineDraw::Points)
        .Field("MyLine", &LineDraw::MyLine);
}

// The small motion, fade and rotation behaviours that designers put on interface pictures,
// effects and 3D objects, and the letter spacing of interface titles.
static void RegisterMotionBehaviours(engine::BehaviourRegistry& registry) {
    registry.Add<FreeMoveScript>("FreeMoveScript")
        .Field("NewPosition", &FreeMoveScript::NewPosition)
        .Field("Speed", &FreeMoveScript::Speed)
        .Field("DelayTime", &FreeMoveScript::DelayTime)
        .Field("MoveTime", &FreeMoveScript::MoveTime)
        .Field("Status", &FreeMoveScript::Status);
    registry.Add<GuiMoveToScript>("GuiMoveToScript")
        .Field("NewPosition", &GuiMoveToScript::NewPosition)
        .Field("Speed", &GuiMoveToScript::Speed)
        .Field("DelayTime", &GuiMoveToScript::DelayTime)
        .Field("MoveTime", &GuiMoveToScript::MoveTime)
        .Field("Status", &GuiMoveToScript::Status);
    registry.Add<MoveToForwardScript>("MoveToForwardScript")
        .Field("Speed", &MoveToForwardScript::Speed);
    registry.Add<MoveToPosScript>("MoveToPosScript")
        .Field("Status", &MoveToPosScript::Status)
        .Field("NewPosition", &MoveToPosScript::NewPosition);
    registry.Add<MoveUpScript>("MoveUpScript");
    registry.Add<ParticleMoveToPosScript>("ParticleMoveToPosScript")
        .Field("Status", &ParticleMoveToPosScript::Status)
        .Field("NewPosition", &ParticleMoveToPosScript::NewPosition)
        .Field("Speed", &ParticleMoveToPosScript::Speed);
    registry.Add<ObjFadeoutScript>("ObjFadeoutScript")
        .Field("Speed", &ObjFadeoutScript::Speed)
        .Field("LifeTime", &ObjFadeoutScript::LifeTime)
        .Field("DelayTime", &ObjFadeoutScript::DelayTime);
    registry.Add<SelfRotate>("SelfRotate");
    registry.Add<SelfRightRotate>("SelfRightRotate");
    registry.Add<AutoRotate>("AutoRotate")
        .Field("Speed", &AutoRotate::Speed)
        .Field("DelayTime", &AutoRotate::DelayTime)
        .Field("StatusFlag", &AutoRotate::StatusFlag);
    registry.Add<TextSpacing>("TextSpacing").Field("_textSpacing", &TextSpacing::_textSpacing);
}

// The banner, the text drops, the effects player and the layout and placeholder button scripts.
static void RegisterDisplayBehaviours(engine::BehaviourRegistry& registry) {
    registry.Add<PlayHintLevelMess>("PlayHintLevelMess");
    // "GemaOverObj" is spelled alike in the string and in the member. Correcting the string alone
    // would still compile, but data that uses the present spelling would no longer match it.
    registry.Add<TextProc>("TextProc")
        .Field("NewRecordObj", &TextProc::NewRecordObj)
        .Field("NewRecordObjSpeed", &TextProc::NewRecordObjSpeed)
        .Field("NewRecordObjStartPosition", &TextProc::NewRecordObjStartPosition)
        .Field("NewRecordObjEndPosition", &TextProc::NewRecordObjEndPosition)
        .Field("GemaOverObj", &TextProc::GemaOverObj)
        .Field("GemaOverObjSpeed", &TextProc::GemaOverObjSpeed)
        .Field("GemaOverObjStartPosition", &TextProc::GemaOverObjStartPosition)
        .Field("GemaOverObjEndPosition", &TextProc::GemaOverObjEndPosition)
        .Field("quatAng", &TextProc::quatAng)
        .Message("CreateNewRecord", &TextProc::CreateNewRecord)
        .Message("CreateGameOver", &TextProc::CreateGameOver)
        .Message("DestroyGameOver", &TextProc::DestroyGameOver);
    // "CreateGameOver" and "quatAng" are also bound for TextProc. The two entries lead to separate
    // methods and fields, so a change to one class leaves the other as it was.
    registry.Add<FinalProc>("FinalProc")
        .Field("quatAng", &FinalProc::quatAng)
        .Message("CreateGameOver", &FinalProc::CreateGameOver)
        .Message("CreateFinalTime", &FinalProc::CreateFinalTime);
    registry.Add<SpecialEffectsScript>("SpecialEffectsScript")
        .Field("fireEffect", &SpecialEffectsScript::fireEffect);
    registry.Add<UI_Script>("UI_Script")
        .Field("TextLocXY", &UI_Script::TextLocXY)
        .Message("BottonProc1", &UI_Script::BottonProc1);
    // Answers the same message name as UI_Script, but with its own method; which one runs depends
    // on the behaviour that receives the message.
    registry.Add<PlayBottonScript>("PlayBottonScript")
        .Message("BottonProc1", &PlayBottonScript::BottonProc1);
}

void RegisterGameBehaviours(engine::BehaviourRegistry& registry) {
    // The game's scenes are built of interface widgets as much as of behaviours.
    engine::RegisterUiComponents(registry);
    RegisterCameraAndLineBehaviours(registry);
    // MakeCube is in none of the groups, so its entry is written out here. Balls work with its
    // shared struct and not with this field: they set FinalFlag to 9 when the last ball is lost,
    // and watch CardEatCount to see whether tiles are still going.
    registry.Add<MakeCube>("MakeCube")
        .Field("FileLevelTabDef", &MakeCube::FileLevelTabDef)
        .Message("Start0", &MakeCube::Start0)
        .Message("StartFile", &MakeCube::StartFile)
        .Message("OnButton_Save", &MakeCube::OnButton_Save)
        .Message("OnButton_Load", &MakeCube::OnButton_Load)
        .Message("CheckKinematicToggle", &MakeCube::CheckKinematicToggle);
    RegisterTileAndItemBehaviours(registry);
    RegisterPaddleAndBallBehaviours(registry);
    RegisterPlayFlowBehaviours(registry);
    RegisterSceneFlowBehaviours(registry);
    RegisterMotionBehaviours(registry);
    RegisterDisplayBehaviours(registry);
}

// Assigning {} rebuilds each struct from its member initialisers, so a default changed in a class
// needs no change here. Values held by live objects are untouched, such as a ball's own copy of
// the removal count. That copy is compared for inequality, so a count that jumps back merely
// restarts the ball's stall clock.
void ResetSharedState() {
    // Holds GameOverType, which balls read every frame. Left at a finished outcome from the last
    // run, it would make each new ball schedule its own removal after 0.01 seconds.
    PlayScript::shared = {};
    // Clears FinalFlag too; otherwise the 9 written for a lost ball would still be there when the
    // next run starts.
    MakeCube::shared = {};
    MenuScript::shared = {};
    PaddleScript::shared = {};
    StartScript::shared = {};
    MidScript::shared = {};
    LevelChallengeScript::shared = {};
    PlayHintLevelMess::shared = {};
    SpecialEffectsScript::shared = {};
    UI_Script::shared = {};
    // Puts closestDistance1 back to 0.5 for every rig at once, since the rigs share this one
    // value.
    ProtectCameraFromWallClip::shared = {};
}

}  // namespace game
