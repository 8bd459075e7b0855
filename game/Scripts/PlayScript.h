#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Scripts/Outcome.h"

namespace game {

/// The level play manager of the "MainGame" scene: asks the builder for the board, releases
/// play, watches for a cleared board or a lost last ball, keeps score, lives and the clock,
/// drops items, plays the pending sound cue, records results and opens the result dialogs.
class PlayScript : public engine::BehaviourOf<PlayScript> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        int GameOverType = 0;
        int CurrentScore = 0;
        int PlayAudioIndex = 0;
        int HitBrickCount = 0;
        std::array<int, 8> BonusIdx = {0, 0, 0, 0, 0, 0, 0, 0};
        bool AddLifeCountFlag = false;
        bool AddItemObjFlag = false;
        engine::Vec3 AddItemObjPos{0.0f, 0.0f, 0.0f};
        int RunStep = 0;
        int HintCount = 0;
        int ReshuffleCount = 0;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    // Sound cue ids of the pending-cue slot PlayAudioIndex.
    static constexpr int AudioIdHitBrick = 1;
    static constexpr int AudioIdDick = 2;
    static constexpr int AudioIdReshuffle = 3;
    static constexpr int AudioIdCompleted = 4;
    static constexpr int AudioIdGameOver = 5;
    static constexpr int AudioIdGood = 6;
    static constexpr int AudioIdVeryGood = 7;
    static constexpr int AudioIdStart = 8;
    static constexpr int AudioIdHint = 9;
    static constexpr int AudioIdPaddle = 10;
    static constexpr int AudioIdWall = 11;
    static constexpr int AudioIdItem = 12;
    static constexpr int kAudioCueCount = 12;

    // Outcome codes of GameOverType (game/Scripts/Outcome.h).
    static constexpr int kPlaying = outcome::kPlaying;
    static constexpr int kClearedRecording = outcome::kClearedRecording;
    static constexpr int kClearDialog = outcome::kClearDialog;
    static constexpr int kNoLifeLeft = outcome::kNoLifeLeft;
    static constexpr int kGameOverDialog = outcome::kGameOverDialog;

    // Task steps of the flow (TaskStep). Their values are what a saved log or a test sees.
    // Bringing the board in.
    static constexpr int kStepShowLevel = 1000;
    static constexpr int kStepReadTheme = 1001;
    static constexpr int kStepRequestBoard = 1002;
    // Serving a ball (at the start and after a lost life) and releasing play.
    static constexpr int kStepServe = 2010;
    static constexpr int kStepServeWait = 2011;
    static constexpr int kStepRelease = 2012;
    static constexpr int kStepReleaseHold = 2013;
    static constexpr int kStepInPlay = 2014;
    // The board is clear.
    static constexpr int kStepCleared = 10000;
    static constexpr int kStepClearEffect = 10001;
    static constexpr int kStepClearDialog = 10002;
    static constexpr int kStepClearShown = 10003;
    // The last ball in play is lost.
    static constexpr int kStepBallLost = 20000;
    static constexpr int kStepLifeLost = 20001;
    static constexpr int kStepGameOverDialog = 20002;
    static constexpr int kStepGameOverShown = 20003;

    /// A record below this score is not stored and unlocks nothing.
    static constexpr int kRecordThreshold = 5;
    /// The finish count stops growing here.
    static constexpr int kMaxFinishCount = 999999;
    static constexpr int kItemSequenceLength = 25;

    // Designer settings: the clips of the twelve cues (resource paths of the engine audio).
    std::string AudioHitBrick = "Sounds/HitBrick";
    std::string AudioDick = "Sounds/Dick";
    std::string AudioReshuffle = "Sounds/Reshuffle";
    std::string AudioCompleted = "Sounds/Completed";
    std::string AudioGameOver = "Sounds/GameOver";
    std::string AudioGood = "Sounds/Good";
    std::string AudioVeryGood = "Sounds/VeryGood";
    std::string AudioStart = "Sounds/Start";
    std::string AudioHint = "Sounds/Hint";
    std::string AudioPaddle = "Sounds/Paddle";
    std::string AudioWall = "Sounds/Wall";
    std::string AudioItem = "Sounds/Item";

    // Flow.
    int TaskStep = kStepShowLevel;
    float TaskCount = -0.015f;
    bool StartRunFlag = false;
    float KeyBusyTime = 0.5f;
    int SelLevel = 0;
    int SelThemes0 = 0;
    float RateWH = 1.0f;
    int ShapeWidth = 0, ShapeHeight = 0;  ///< the screen RateWH was taken from
    engine::ObjectRef CubeManager;
    engine::ObjectRef MastBallObjets;
    engine::ObjectRef ItemObjects;

    // Lives and clock.
    int LifeCount = 3;
    float AddLifeCountDelayTime = 0.0f;
    std::array<engine::ObjectRef, 3> LifeObject;
    engine::ObjectRef LifeCountText;
    float StartRunTime = 0.0f;
    float CurrentRunTime = 0.0f;

    // Score.
    int CurrentScoreo = 0;
    engine::Vec3 BonusOrgPos{0.0f};
    /// What the record writer stored for a cleared board; the clear dialog shows the same.
    int LevelScore = 0;

    // Items.
    int AddItemIndex = 0;

    // Display (objects carrying the text widgets and dialogs).
    engine::ObjectRef Text_Level;
    engine::ObjectRef Text_Tiles;
    engine::ObjectRef Text_Time;
    engine::ObjectRef Text_Score;
    engine::ObjectRef PbSoundOnObj;
    engine::ObjectRef PbSoundOffObj;
    /// The Start button: offered only until play is released.
    engine::ObjectRef PbStartObj;
    engine::ObjectRef ScorebarScipt;
    engine::ObjectRef FinalDialogObject;
    engine::ObjectRef ObjTextFinal;
    engine::ObjectRef ObjTextFinalLevel;
    engine::ObjectRef OverDialogObject;

    // Settings and records read from the store.
    bool SelSoundFlag = true;
    bool ChangeSettingFlag = false;
    int RecordScore = 0;
    int RecordStar = 0;

    void OnStart() override;
    void OnFrame() override;
    void OnDrawInterface() override;
    /// A player who leaves the game from a level keeps a changed sound switch.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Flow.
    bool DeadOneProc();
    void OnButtonStart();
    void OnButtonTarget();
    void OnButtonAgain();
    void OnButtonNext();
    void OnButtonExit();

    // Scoring.
    void InitBonus();
    void UpdateAddBonus();
    void AddBonus(int idx);
    /// Points of a bonus index (capped at 9).
    static int BonusValue(int idx);

    // Lives.
    void UpdateAddLifeCount(float dtime);
    void SetLifeCountObj();

    // Items, hint and reshuffle.
    void CheckAddItem();
    void AddItmeProc(const engine::Vec3& pos);
    /// The item id at a position of the sequence that the level index chooses.
    static int ItemAt(int level, int position);
    void OnButtonHint();
    void OnButtonReshuffle();

    // Sound.
    void CheckPlaySound();
    void SetSoundStatus();
    void OnButtonSound(bool flag);

    // Display.
    void InitMenuPanel();
    void InitFinalDialog();
    void InitOverDialog();
    void InitTimeBars();
    void ShowUI_OneTime();
    void ShowUI();
    void ShowFinalDialog();
    void ShowOverDialog();
    /// A named message to the scene's text drops and effects object.
    /// A scene event for the effects (the game-over title, the final effect) or, on its own
    /// object so that the game-over event does not reach it, the new-record text drop.
    void SendTo(std::string_view object, std::string_view message);
    static constexpr std::string_view kEffectsObject = "Effects";
    static constexpr std::string_view kRecordTextObject = "RecordText";
    void CreateExpFinal();
    void OnButtonSave();
    void OnButtonLoad();

    // Store.
    void ReadSetting();
    void WriteSetting();
    void ReadRecord(int theme, int level);
    void WriteRecord(int theme, int level, int score);

  private:
    /// Tells the player, on the console and in the log, that a write did not reach the disk.
    void ReportUnsaved();
    /// Puts the store's reason for not saving on screen, and takes it away once a write
    /// reaches the disk again.
    void ShowSaveProblem();
    std::string shownSaveProblem_;
    void SetUp();
    void RunTaskStep();
    /// True when the outcome check moved the flow on (the rest of the frame is skipped).
    bool CheckOutcome();
    bool WaitOver() const { return TaskCount <= 0.0f; }
    void GoTo(int step, float wait);
    void OnBoardRequested();
    /// A level whose layout could not be built ends on the game-over dialog, unrecorded.
    void EndUnplayableLevel();
    void OnLifeLost();
    void OnCleared();
    /// The level's score including bonuses still waiting in the queue.
    int TrueLevelScore() const;
    const std::string& ClipOf(int cue) const;
    void SetCameraFieldOfView();
    /// A window resized or turned: the field of view and the panel follow the new shape.
    void FollowScreenShape();
    /// Takes back the last tall-screen lowering and lowers the panel again if the screen is
    /// tall now, so a resized window looks as a fresh start at its size.
    void LayOutPanelForScreen();
    void LowerPanelForTallScreen();
    /// What the tall-screen lowering moved: each object's change of local position.
    std::vector<std::pair<engine::ObjectRef, engine::Vec3>> tallScreenMoves_;
    void SetText(const engine::ObjectRef& holder, std::string_view text) const;
    void SetTextNumber(const engine::ObjectRef& holder, int value) const;
    static void SetShown(const engine::ObjectRef& object, bool shown);
    engine::ObjectRef FindRef(std::string_view path) const;
};

// Defined after the class: the struct's start values are complete only there.
inline PlayScript::Shared PlayScript::shared;

}  // namespace game
