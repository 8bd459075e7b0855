// PlayScript: flow: set-up, the frame, the task steps and the flow buttons.
#include "game/Scripts/PlayScript.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/TableName.h"

namespace game {

using engine::Object;

namespace {

// Button locks, in seconds.
constexpr float kLockStart = 2.75f;
constexpr float kLockTarget = 0.75f;
constexpr float kLockSceneChange = 0.5f;
constexpr float kLockExit = 0.75f;

}  // namespace

void PlayScript::OnStart() {
    SetUp();
}

// Prepares a scene in which nothing is running yet. The selected level must be read before its
// record, and the sound setting before SetSoundStatus.
void PlayScript::SetUp() {
    engine::Engine& eng = Eng();
    eng.GetInput().SetMultiTouchEnabled(false);
    CubeManager = FindRef(names::kBuilder);
    MastBallObjets = FindRef(names::kBallContainer);
    ItemObjects = FindRef(names::kItemContainer);
    // The casts avoid integer division, and a height of 0 gives a ratio of 1 instead of dividing
    // by zero.
    RateWH = eng.ScreenHeight() > 0
                 ? static_cast<float>(eng.ScreenWidth()) / static_cast<float>(eng.ScreenHeight())
                 : 1.0f;
    ShapeWidth = eng.ScreenWidth();
    ShapeHeight = eng.ScreenHeight();
    // The choice travels through class-level state because this object does not survive the scene
    // load; OnButtonNext and OnButtonAgain set it before reloading.
    SelLevel = MenuScript::shared.SelLevelB;

    InitBonus();
    InitFinalDialog();
    InitOverDialog();
    InitMenuPanel();
    InitTimeBars();
    SetLifeCountObj();
    SetCameraFieldOfView();

    StartScript::shared.BannerViewCloseFlag = true;
    StartScript::shared.InterstitialShowFlag = true;

    ReadSetting();
    ReadRecord(SelThemes0, SelLevel);
    eng.GetLog().Info("Start0... " + std::to_string(TableName::NameLevelbuf.size()));
    SetSoundStatus();

    // While this is false, CheckOutcome does nothing, so the card count left by an earlier board
    // cannot end the new level.
    StartRunFlag = false;
    TaskCount = -0.015f;
    // These two live in Shared and still hold the last level's result after a reload, so they are
    // reset by hand.
    shared.GameOverType = kPlaying;
    shared.CurrentScore = 0;
    TaskStep = kStepShowLevel;
}

// Life, bonus, sound and item requests are served first, in play or not. If CheckOutcome then
// moves the flow, the timers and the step are skipped, and the new step first runs on the next
// frame.
void PlayScript::OnFrame() {
    FollowScreenShape();
    const float dt = Eng().GetTime().deltaTime;
    UpdateAddLifeCount(dt);
    UpdateAddBonus();
    CheckPlaySound();
    CheckAddItem();

    if (CheckOutcome()) {
        return;
    }
    // Runs to just below zero and then stops. The buttons test for a value above 0, so any value
    // from 0 down means unlocked.
    if (KeyBusyTime >= 0.0f) {
        KeyBusyTime -= dt;
    }
    if (TaskCount >= 0.0f) {
        TaskCount -= dt;
    }
    RunTaskStep();
}

// Acts while play is released and no outcome is set. Changing GameOverType is what keeps a
// finished level from being reported again on the following frames.
bool PlayScript::CheckOutcome() {
    if (shared.GameOverType != kPlaying || !StartRunFlag) {
        return false;
    }
    // Tested before the lost ball, so clearing the last card in the same frame as losing the ball
    // counts as a win.
    if (MakeCube::shared.CardAmount <= 0) {
        if (MakeCube::shared.LevelLoadFailed) {
            // An empty board that never was built is no win: end the level without a record.
            EndUnplayableLevel();
            return true;
        }
        shared.GameOverType = kClearedRecording;
        TaskStep = kStepCleared;
        return true;
    }
    if (MakeCube::shared.FinalFlag == 9) {
        // Consumed here, because GameOverType stays kPlaying after a lost ball and the same loss
        // would otherwise be taken again next frame.
        MakeCube::shared.FinalFlag = 0;
        TaskStep = kStepBallLost;
        return true;
    }
    return false;
}

// Sets the step together with its wait. Code that assigns TaskStep alone keeps the old TaskCount,
// which suits steps that do not test WaitOver. A wait of -1 means none and also stops the
// countdown.
void PlayScript::GoTo(int step, float wait) {
    TaskStep = step;
    TaskCount = wait;
}

// Performs one step per call, so a step chosen here runs on the next frame at the earliest. Steps
// with a wait do nothing until TaskCount has run down.
void PlayScript::RunTaskStep() {
    switch (TaskStep) {
        case kStepShowLevel:
            ReadRecord(SelThemes0, SelLevel);
            ShowUI_OneTime();
            SelThemes0 = MenuScript::shared.SelThemes;
            GoTo(kStepReadTheme, 0.1f);
            break;
        case kStepReadTheme:
            if (WaitOver()) {
                SelThemes0 = MenuScript::shared.SelThemes;
                GoTo(kStepRequestBoard, 0.3f);
            }
            break;
        case kStepRequestBoard:
            if (WaitOver()) {
                OnBoardRequested();
            }
            break;
        // This step and the next each pass one frame before the 0.3 s wait begins. Both a new
        // board and a lost life enter here.
        case kStepServe:
            TaskStep = kStepServeWait;
            break;
        case kStepServeWait:
            GoTo(kStepRelease, 0.3f);
            break;
        case kStepRelease:
            if (WaitOver()) {
                // Releases play: from here the clock runs, outcomes are checked and the hint,
                // reshuffle and target buttons respond.
                StartRunFlag = true;
                GoTo(kStepReleaseHold, 1.5f);
            }
            break;
        case kStepReleaseHold:
            if (WaitOver()) {
                StartRunFlag = true;
                GoTo(kStepInPlay, -1.0f);
            }
            break;
        // Lasts one frame, because OnCleared moves the flow on. That is what makes the record be
        // written once per clear.
        case kStepCleared:
            OnCleared();
            break;
        case kStepClearEffect:
            if (WaitOver()) {
                CreateExpFinal();
                StartScript::shared.InterstitialReloadFlag = true;
                GoTo(kStepClearDialog, 1.0f);
            }
            break;
        case kStepClearDialog:
            if (WaitOver()) {
                shared.PlayAudioIndex = AudioIdCompleted;
                // Replaces kClearedRecording, separating the time when the result is being
                // recorded from the time when its dialog is open.
                shared.GameOverType = kClearDialog;
                ShowFinalDialog();
                CreateExpFinal();
                StartRunFlag = true;
                GoTo(kStepClearShown, -1.0f);
            }
            break;
        case kStepBallLost:
            TaskStep = kStepLifeLost;
            break;
        case kStepLifeLost:
            OnLifeLost();
            break;
        // Reached both after the last life and from EndUnplayableLevel, so what happens here must
        // suit a level that was never played.
        case kStepGameOverDialog:
            if (WaitOver()) {
                StartScript::shared.InterstitialReloadFlag = true;
                shared.PlayAudioIndex = AudioIdGameOver;
                shared.GameOverType = kGameOverDialog;
                ShowOverDialog();
                StartRunFlag = true;
                GoTo(kStepGameOverShown, -1.0f);
            }
            break;
        default:  // in play or a dialog shown: waiting for the play field or a button
            break;
    }
}

// Asks the builder for the board and goes on to the serve if that worked. An empty builder
// reference leaves handled at 0 and so counts as a failure, like a message that nobody took.
void PlayScript::OnBoardRequested() {
    int handled = 0;
    if (Object* builder = CubeManager.Get()) {
        handled = Eng().SendMessage(*builder, "Start0", SelLevel);
    }
    shared.GameOverType = kPlaying;
    if (handled == 0 || MakeCube::shared.LevelLoadFailed) {
        // Nothing to play: the counters may still hold the previous board's values, and an
        // empty board would otherwise read as cleared.
        MakeCube::shared.LevelLoadFailed = true;
        EndUnplayableLevel();
        return;
    }
    TaskStep = kStepServe;
}

// Takes the game-over route without removing a life. The outcome code set here stops CheckOutcome
// from firing again; the log shows the level counted from 1.
void PlayScript::EndUnplayableLevel() {
    Eng().GetLog().Info("Level " + std::to_string(SelLevel + 1) +
                        " could not be loaded; it is not counted");
    shared.GameOverType = kNoLifeLeft;
    StartScript::shared.BannerViewReloadFlag = true;
    GoTo(kStepGameOverDialog, 0.5f);
}

// DeadOneProc has already cleared the field and lowered the count when it returns. With lives
// left, the paddle is asked to restart and the flow returns to the serve without rebuilding the
// board.
void PlayScript::OnLifeLost() {
    if (DeadOneProc()) {
        shared.GameOverType = kNoLifeLeft;
        StartScript::shared.BannerViewReloadFlag = true;
        GoTo(kStepGameOverDialog, 0.5f);
        return;
    }
    Eng().GetLog().Info("20000..................");
    PaddleScript::shared.ReStartFlag = true;
    TaskStep = kStepServe;
}

void PlayScript::OnCleared() {
    Eng().GetLog().Info("D Type Finsh");
    shared.GameOverType = kClearedRecording;
    StartScript::shared.BannerViewReloadFlag = true;
    // The display counter may still be rolling up and bonuses may still wait in the queue;
    // the record and the clear dialog both take the score the level has really earned.
    LevelScore = TrueLevelScore();
    // Comes after LevelScore is set and before the dialog steps, so the result is stored before
    // the clear effect and its waits begin.
    WriteRecord(SelThemes0, SelLevel, LevelScore);
    GoTo(kStepClearEffect, 0.5f);
}

void PlayScript::OnButtonStart() {
    // Only a level in play can be started again: on a result dialog it would reopen the
    // finished level and record its finish a second time.
    if (KeyBusyTime > 0.0f || shared.GameOverType != kPlaying) {
        return;
    }
    // A loss signalled before the press is dropped; otherwise CheckOutcome would take a life as
    // soon as StartRunFlag is set.
    MakeCube::shared.FinalFlag = 0;
    shared.GameOverType = kPlaying;
    StartRunFlag = true;
    KeyBusyTime = kLockStart;
}

// Passes the request to the builder under the same conditions as a hint, but without any count or
// card check.
void PlayScript::OnButtonTarget() {
    if (KeyBusyTime > 0.0f || !StartRunFlag || shared.GameOverType > 0) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "SetGoToTarge", 0);
    }
    KeyBusyTime = kLockTarget;
}

void PlayScript::OnButtonAgain() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    // SetUp reads the level from here after the reload, so it must be stored before LoadScene.
    MenuScript::shared.SelLevelB = SelLevel;
    WriteSetting();
    Eng().GetLog().Info("Play Again");
    KeyBusyTime = kLockSceneChange;
    Eng().LoadScene(Eng().ActiveSceneName());
}

void PlayScript::OnButtonNext() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    SelLevel += 1;
    // Wraps to the first level after the last. With a maximum of 60, level 59 becomes 60 and then
    // 0.
    if (SelLevel >= MenuScript::shared.DefMaxLevelB[0]) {
        SelLevel = 0;
    }
    MenuScript::shared.SelLevelB = SelLevel;
    // Saves a changed sound switch before this object goes away with its scene; SetUp reads the
    // setting back from the store.
    WriteSetting();
    Eng().GetLog().Info("Play Next");
    KeyBusyTime = kLockSceneChange;
    Eng().LoadScene(Eng().ActiveSceneName());
}

void PlayScript::OnButtonExit() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    StartScript::shared.InterstitialShowFlag = true;
    // Leaving for the level selection also has to save the switch first, as the next PlayScript
    // starts from the stored value.
    WriteSetting();
    Eng().LoadScene(names::kLevelSelectScene);
    KeyBusyTime = kLockExit;
}

}  // namespace game
