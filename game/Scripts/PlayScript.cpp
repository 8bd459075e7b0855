#include "game/Scripts/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Components.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/TableName.h"

namespace game {

using engine::Object;
using engine::ObjectRef;
using engine::Vec3;

namespace {

constexpr std::string_view kCanvasPath = "UiPanel/MenuPanel/Canvas";
constexpr std::string_view kPanelPrefix = "UiPanel/MenuPanel/Canvas/";
constexpr std::string_view kLevelSelectScene = "LevelChallenge";

// Chain bonus points by bonus index (chain length - 4, capped at 9).
constexpr std::array<int, 10> kBonusPoints = {10, 10, 10, 20, 30, 40, 50, 50, 100, 100};
constexpr int kMaxBonusIndex = 9;
// The popup template of each distinct bonus value.
constexpr std::array<std::string_view, 10> kBonusTemplates = {
    "BonusScore/BonusAdd10", "BonusScore/BonusAdd10", "BonusScore/BonusAdd10",
    "BonusScore/BonusAdd20", "BonusScore/BonusAdd30", "BonusScore/BonusAdd40",
    "BonusScore/BonusAdd50", "BonusScore/BonusAdd50", "BonusScore/BonusAdd100",
    "BonusScore/BonusAdd100"};
constexpr float kBonusPopupLifetime = 1.5f;
constexpr float kBonusPopupScale = 0.75f;

// Item sequences, chosen by the level index modulo 3; 0 drops nothing.
constexpr std::array<std::array<int, PlayScript::kItemSequenceLength>, 3> kItemSequences = {{
    {1, 0, 1, 0, 3, 0, 4, 0, 8, 0, 1, 0, 2, 0, 1, 0, 3, 0, 5, 0, 3, 0, 4, 0, 0},
    {1, 0, 5, 0, 3, 0, 4, 0, 1, 0, 1, 0, 3, 0, 0, 0, 3, 0, 5, 0, 3, 0, 4, 0, 0},
    {1, 0, 2, 0, 3, 0, 3, 0, 4, 0, 4, 0, 1, 0, 1, 0, 5, 0, 3, 0, 3, 0, 4, 0, 0},
}};
constexpr std::array<std::string_view, 9> kItemTemplates = {"",
                                                            "CellsObject/ItemObject1",
                                                            "CellsObject/ItemObject2",
                                                            "CellsObject/ItemObject3",
                                                            "CellsObject/ItemObject4",
                                                            "CellsObject/ItemObject5",
                                                            "CellsObject/ItemObject6",
                                                            "CellsObject/ItemObject7",
                                                            "CellsObject/ItemObject8"};
constexpr std::array<std::string_view, 9> kItemNames = {"",      "Item1", "Item2", "Item3", "Item4",
                                                        "Item5", "Item6", "Item7", "Item8"};
constexpr float kItemHeight = 0.5f;

// Volume scale of each cue, by id (index 0 unused).
constexpr std::array<float, PlayScript::kAudioCueCount + 1> kCueVolumes = {
    0.0f, 0.35f, 0.5f, 1.1f, 0.15f, 0.95f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f, 0.7f, 0.15f};

constexpr std::string_view kFinalEffectTemplate = "Particles/MyParticle_Final_Portal2A";
constexpr float kFinalEffectLifetime = 6.0f;

// Interface objects that keep their place on tall screens.
constexpr std::array<std::string_view, 6> kFixedOnTallScreens = {
    "TextNor", "KinematicToggle", "Background", "Load", "Save", "PbStart"};
constexpr float kTallScreenRatio = 0.51f;

// Button locks, in seconds.
constexpr float kLockStart = 2.75f;
constexpr float kLockTarget = 0.75f;
constexpr float kLockSceneChange = 0.5f;
constexpr float kLockExit = 0.75f;
constexpr float kLockHint = 0.75f;
constexpr float kLockReshuffle = 1.75f;
constexpr float kLockSound = 0.35f;
constexpr float kLockEditor = 2.75f;

constexpr float kExtraLifeDelay = 0.4f;

std::string Key(std::string_view name, int theme, int level) {
    return std::string(name) + std::to_string(theme) + "_" + std::to_string(level);
}

/// Writes `value` as decimal into `out`; returns the characters written.
size_t FormatInt(int value, char* out, size_t size) {
    const auto result = std::to_chars(out, out + size, value);
    return static_cast<size_t>(result.ptr - out);
}

size_t FormatTwoDigits(long long value, char* out) {
    out[0] = static_cast<char>('0' + (value / 10) % 10);
    out[1] = static_cast<char>('0' + value % 10);
    return 2;
}

}  // namespace

// Set-up ------------------------------------------------------------------------------------

void PlayScript::OnStart() {
    SetUp();
}

void PlayScript::SetUp() {
    engine::Engine& eng = Eng();
    eng.GetInput().SetMultiTouchEnabled(false);
    CubeManager = FindRef("Scripts");
    MastBallObjets = FindRef("MastBallObjets");
    ItemObjects = FindRef("ItemObjects");
    RateWH = eng.ScreenHeight() > 0
                 ? static_cast<float>(eng.ScreenWidth()) / static_cast<float>(eng.ScreenHeight())
                 : 1.0f;
    SelLevel = MenuScript::SelLevelB;

    InitBonus();
    InitFinalDialog();
    InitOverDialog();
    InitMenuPanel();
    InitTimeBars();
    SetLifeCountObj();
    SetCameraFieldOfView();

    StartScript::BannerViewCloseFlag = true;
    StartScript::InterstitialShowFlag = true;

    ReadSetting();
    ReadRecord(SelThemes0, SelLevel);
    eng.GetLog().Info("Start0... " + std::to_string(TableName::NameLevelbuf.size()));
    SetSoundStatus();

    StartRunFlag = false;
    TaskCount = -0.015f;
    GameOverType = kPlaying;
    CurrentScore = 0;
    TaskStep = 1000;
}

void PlayScript::SetCameraFieldOfView() {
    engine::Camera* camera = Eng().MainCamera();
    if (camera == nullptr) {
        return;
    }
    if (RateWH < 0.51f) {
        camera->fieldOfView = 112.0f;
    } else if (RateWH <= 0.74f) {
        camera->fieldOfView = 102.0f;
    } else {
        camera->fieldOfView = 101.0f;
    }
}

// The frame ---------------------------------------------------------------------------------

void PlayScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    UpdateAddLifeCount(dt);
    UpdateAddBonus();
    CheckPlaySound();
    CheckAddItem();

    if (CheckOutcome()) {
        return;
    }
    if (KeyBusyTime >= 0.0f) {
        KeyBusyTime -= dt;
    }
    if (TaskCount >= 0.0f) {
        TaskCount -= dt;
    }
    RunTaskStep();
}

bool PlayScript::CheckOutcome() {
    if (GameOverType != kPlaying || !StartRunFlag) {
        return false;
    }
    if (MakeCube::CardAmount <= 0) {
        if (MakeCube::LevelLoadFailed) {
            // An empty board that never was built is no win: end the level without a record.
            EndUnplayableLevel();
            return true;
        }
        GameOverType = kClearedRecording;
        TaskStep = 10000;
        return true;
    }
    if (MakeCube::FinalFlag == 9) {
        MakeCube::FinalFlag = 0;
        TaskStep = 20000;
        return true;
    }
    return false;
}

void PlayScript::GoTo(int step, float wait) {
    TaskStep = step;
    TaskCount = wait;
}

void PlayScript::RunTaskStep() {
    switch (TaskStep) {
        case 1000:
            ReadRecord(SelThemes0, SelLevel);
            ShowUI_OneTime();
            SelThemes0 = MenuScript::SelThemes;
            GoTo(1001, 0.1f);
            break;
        case 1001:
            if (WaitOver()) {
                SelThemes0 = MenuScript::SelThemes;
                GoTo(1002, 0.3f);
            }
            break;
        case 1002:
            if (WaitOver()) {
                OnBoardRequested();
            }
            break;
        case 2010:
            TaskStep = 2011;
            break;
        case 2011:
            GoTo(2012, 0.3f);
            break;
        case 2012:
            if (WaitOver()) {
                StartRunFlag = true;
                GoTo(2013, 1.5f);
            }
            break;
        case 2013:
            if (WaitOver()) {
                StartRunFlag = true;
                GoTo(2014, -1.0f);
            }
            break;
        case 10000:
            OnCleared();
            break;
        case 10001:
            if (WaitOver()) {
                CreateExpFinal();
                StartScript::InterstitialReloadFlag = true;
                GoTo(10002, 1.0f);
            }
            break;
        case 10002:
            if (WaitOver()) {
                PlayAudioIndex = AudioIdCompleted;
                GameOverType = kClearDialog;
                ShowFinalDialog();
                CreateExpFinal();
                StartRunFlag = true;
                GoTo(10003, -1.0f);
            }
            break;
        case 20000:
            TaskStep = 20001;
            break;
        case 20001:
            OnLifeLost();
            break;
        case 20002:
            if (WaitOver()) {
                StartScript::InterstitialReloadFlag = true;
                PlayAudioIndex = AudioIdGameOver;
                GameOverType = kGameOverDialog;
                ShowOverDialog();
                StartRunFlag = true;
                GoTo(20003, -1.0f);
            }
            break;
        default:  // 2014, 10003, 20003: waiting for the play field or a button
            break;
    }
}

void PlayScript::OnBoardRequested() {
    int handled = 0;
    if (Object* builder = CubeManager.Get()) {
        handled = Eng().SendMessage(*builder, "Start0", SelLevel);
    }
    GameOverType = kPlaying;
    if (handled == 0 || MakeCube::LevelLoadFailed) {
        // Nothing to play: the counters may still hold the previous board's values, and an
        // empty board would otherwise read as cleared.
        MakeCube::LevelLoadFailed = true;
        EndUnplayableLevel();
        return;
    }
    TaskStep = 2010;
}

void PlayScript::EndUnplayableLevel() {
    Eng().GetLog().Info("Level " + std::to_string(SelLevel + 1) +
                        " could not be loaded; it is not counted");
    GameOverType = kNoLifeLeft;
    StartScript::BannerViewReloadFlag = true;
    GoTo(20002, 0.5f);
}

void PlayScript::OnLifeLost() {
    if (DeadOneProc()) {
        GameOverType = kNoLifeLeft;
        StartScript::BannerViewReloadFlag = true;
        GoTo(20002, 0.5f);
        return;
    }
    Eng().GetLog().Info("20000..................");
    PaddleScript::ReStartFlag = true;
    TaskStep = 2010;
}

void PlayScript::OnCleared() {
    Eng().GetLog().Info("D Type Finsh");
    GameOverType = kClearedRecording;
    StartScript::BannerViewReloadFlag = true;
    // The display counter may still be rolling up and bonuses may still wait in the queue;
    // the record and the clear dialog both take the score the level has really earned.
    LevelScore = TrueLevelScore();
    WriteRecord(SelThemes0, SelLevel, LevelScore);
    GoTo(10001, 0.5f);
}

int PlayScript::TrueLevelScore() const {
    int score = CurrentScore;
    for (int idx : BonusIdx) {
        if (idx >= 0) {
            score += BonusValue(idx);
        }
    }
    return score;
}

bool PlayScript::DeadOneProc() {
    for (const ObjectRef* group : {&MastBallObjets, &ItemObjects}) {
        if (Object* parent = group->Get()) {
            for (size_t i = 0; i < parent->ChildCount(); ++i) {
                if (Object* child = parent->Child(i)) {
                    Eng().Remove(*child);
                }
            }
        }
    }
    LifeCount -= 1;
    SetLifeCountObj();
    return LifeCount <= 0;
}

// Buttons -----------------------------------------------------------------------------------

void PlayScript::OnButtonStart() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    MakeCube::FinalFlag = 0;
    GameOverType = kPlaying;
    StartRunFlag = true;
    KeyBusyTime = kLockStart;
}

void PlayScript::OnButtonTarget() {
    if (KeyBusyTime > 0.0f || !StartRunFlag || GameOverType > 0) {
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
    MenuScript::SelLevelB = SelLevel;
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
    if (SelLevel >= MenuScript::DefMaxLevelB[0]) {
        SelLevel = 0;
    }
    MenuScript::SelLevelB = SelLevel;
    WriteSetting();
    Eng().GetLog().Info("Play Next");
    KeyBusyTime = kLockSceneChange;
    Eng().LoadScene(Eng().ActiveSceneName());
}

void PlayScript::OnButtonExit() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    StartScript::InterstitialShowFlag = true;
    WriteSetting();
    Eng().LoadScene(kLevelSelectScene);
    KeyBusyTime = kLockExit;
}

// Scoring -----------------------------------------------------------------------------------

int PlayScript::BonusValue(int idx) {
    return kBonusPoints[static_cast<size_t>(std::clamp(idx, 0, kMaxBonusIndex))];
}

void PlayScript::InitBonus() {
    if (Object* origin = Eng().FindPath("UiPanel/MenuPanel/Canvas/BonusImageOrg")) {
        BonusOrgPos = origin->LocalPosition();
    }
    BonusIdx.fill(-1);
}

void PlayScript::UpdateAddBonus() {
    if (CurrentScore > CurrentScoreo + 100) {
        CurrentScoreo += 100;
    } else if (CurrentScore > CurrentScoreo + 10) {
        CurrentScoreo += 10;
    } else if (CurrentScore > CurrentScoreo) {
        CurrentScoreo = CurrentScore;
    }
    for (int& slot : BonusIdx) {
        if (slot >= 0) {
            const int idx = slot;
            slot = -1;
            AddBonus(idx);
            return;
        }
    }
}

void PlayScript::AddBonus(int idx) {
    const int capped = std::min(idx, kMaxBonusIndex);
    const size_t entry = static_cast<size_t>(std::max(capped, 0));
    const int value = kBonusPoints[entry];
    Object* canvas = Eng().FindPath(kCanvasPath);
    Object* popup =
        Eng().Instantiate(kBonusTemplates[entry], Vec3(0.0f), engine::Quat(1, 0, 0, 0), canvas);
    engine::Random& random = Eng().GetRandom();
    const int a = random.Range(-3, 3);
    const int b = random.Range(-4, 3);
    if (popup != nullptr) {
        popup->SetLocalPosition(
            Vec3(100.0f * static_cast<float>(a), 10.0f * static_cast<float>(b), BonusOrgPos.z));
        popup->SetLocalScale(Vec3(kBonusPopupScale));
        Eng().Remove(*popup, kBonusPopupLifetime);
    }
    CurrentScore += value;
    if (capped >= 3) {
        PlayAudioIndex = AudioIdGood;
    }
}

// Lives -------------------------------------------------------------------------------------

void PlayScript::UpdateAddLifeCount(float dtime) {
    if (AddLifeCountDelayTime > 0.0f) {
        AddLifeCountDelayTime -= dtime;
        if (AddLifeCountDelayTime <= 0.0f) {
            LifeCount += 1;
            SetLifeCountObj();
        }
    }
    if (AddLifeCountFlag) {
        AddLifeCountDelayTime = kExtraLifeDelay;
        AddLifeCountFlag = false;
    }
}

void PlayScript::SetLifeCountObj() {
    if (LifeCount <= 3) {
        for (size_t i = 0; i < LifeObject.size(); ++i) {
            SetShown(LifeObject[i], static_cast<int>(i) < LifeCount);
        }
        SetText(LifeCountText, "");
        return;
    }
    SetShown(LifeObject[0], true);
    SetShown(LifeObject[1], false);
    SetShown(LifeObject[2], false);
    std::array<char, 16> buffer{};
    buffer[0] = 'X';
    const size_t n = 1 + FormatInt(LifeCount, buffer.data() + 1, buffer.size() - 1);
    SetText(LifeCountText, std::string_view(buffer.data(), n));
}

// Items, hint and reshuffle -----------------------------------------------------------------

void PlayScript::CheckAddItem() {
    if (AddItemObjFlag) {
        AddItmeProc(AddItemObjPos);
        AddItemObjFlag = false;
    }
}

int PlayScript::ItemAt(int level, int position) {
    const auto& sequence = kItemSequences[static_cast<size_t>(((level % 3) + 3) % 3)];
    return sequence[static_cast<size_t>(((position % kItemSequenceLength) + kItemSequenceLength) %
                                        kItemSequenceLength)];
}

void PlayScript::AddItmeProc(const Vec3& pos) {
    const int id = ItemAt(SelLevel, AddItemIndex);
    AddItemIndex += 1;
    if (id <= 0 || static_cast<size_t>(id) >= kItemTemplates.size()) {
        return;
    }
    const auto entry = static_cast<size_t>(id);
    Object* item = Eng().Instantiate(kItemTemplates[entry], pos, engine::Quat(1, 0, 0, 0));
    if (item == nullptr) {
        return;
    }
    item->SetPosition(pos);
    item->SetName(std::string(kItemNames[entry]));
    if (Object* group = ItemObjects.Get()) {
        item->SetParent(group, true);
    }
}

void PlayScript::OnButtonHint() {
    if (!StartRunFlag || GameOverType > 0 || MakeCube::CardSeledAmount == 0) {
        return;
    }
    Eng().GetLog().Info("OnButtonHint");
    if (KeyBusyTime > 0.0f || HintCount == 0) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "SetHint", 0);
    }
    KeyBusyTime = kLockHint;
}

void PlayScript::OnButtonReshuffle() {
    if (!StartRunFlag || GameOverType > 0 || MakeCube::CardSeledAmount == 0 ||
        ReshuffleCount == 0) {
        return;
    }
    Eng().GetLog().Info("OnButtonReshuffle");
    if (KeyBusyTime > 0.0f) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "SetReshuffle", 0);
    }
    KeyBusyTime = kLockReshuffle;
}

// Sound -------------------------------------------------------------------------------------

const std::string& PlayScript::ClipOf(int cue) const {
    const std::array<const std::string*, kAudioCueCount> clips = {
        &AudioHitBrick, &AudioDick,  &AudioReshuffle, &AudioCompleted, &AudioGameOver, &AudioGood,
        &AudioVeryGood, &AudioStart, &AudioHint,      &AudioPaddle,    &AudioWall,     &AudioItem};
    return *clips[static_cast<size_t>(cue - 1)];
}

void PlayScript::CheckPlaySound() {
    if (!SelSoundFlag) {
        return;
    }
    const int cue = PlayAudioIndex;
    PlayAudioIndex = 0;
    if (cue < 1 || cue > kAudioCueCount) {
        return;
    }
    const std::string& clip = ClipOf(cue);
    if (clip.empty()) {
        return;
    }
    const auto* source = GetObject().GetComponent<engine::AudioSource>();
    const float sourceVolume = source != nullptr ? source->volume : 1.0f;
    Eng().Audio().PlayOneShot(clip, sourceVolume * kCueVolumes[static_cast<size_t>(cue)]);
}

void PlayScript::SetSoundStatus() {
    SetShown(PbSoundOnObj, SelSoundFlag);
    SetShown(PbSoundOffObj, !SelSoundFlag);
}

void PlayScript::OnButtonSound(bool) {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    ChangeSettingFlag = true;
    SelSoundFlag = !SelSoundFlag;
    SetSoundStatus();
    KeyBusyTime = kLockSound;
}

// Display -----------------------------------------------------------------------------------

ObjectRef PlayScript::FindRef(std::string_view path) const {
    Object* o = path.find('/') == std::string_view::npos ? Eng().Find(path) : Eng().FindPath(path);
    return o != nullptr ? o->Ref() : ObjectRef();
}

void PlayScript::SetShown(const ObjectRef& object, bool shown) {
    if (Object* o = object.Get()) {
        o->SetActive(shown);
    }
}

void PlayScript::SetText(const ObjectRef& holder, std::string_view text) const {
    Object* o = holder.Get();
    auto* widget = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
    if (widget != nullptr && widget->text != text) {
        widget->text.assign(text);
    }
}

void PlayScript::SetTextNumber(const ObjectRef& holder, int value) const {
    std::array<char, 16> buffer{};
    const size_t n = FormatInt(value, buffer.data(), buffer.size());
    SetText(holder, std::string_view(buffer.data(), n));
}

void PlayScript::InitMenuPanel() {
    const std::string prefix(kPanelPrefix);
    SetShown(FindRef(prefix + "Editor"), false);
    Text_Level = FindRef(prefix + "TextLevel");
    Text_Tiles = FindRef(prefix + "TextTiles");
    Text_Time = FindRef(prefix + "TextTime");
    Text_Score = FindRef(prefix + "TextScore");
    LifeCountText = FindRef(prefix + "TextLife");
    for (const ObjectRef* text : {&Text_Level, &Text_Tiles, &Text_Time, &Text_Score}) {
        SetText(*text, "");
    }
    for (size_t i = 0; i < LifeObject.size(); ++i) {
        LifeObject[i] = FindRef(prefix + "ImageLife" + std::to_string(i));
    }
    PbSoundOnObj = FindRef(prefix + "ButtonSoundOn");
    PbSoundOffObj = FindRef(prefix + "ButtonSoundOff");
    if (RateWH < kTallScreenRatio) {
        LowerPanelForTallScreen();
    }
}

void PlayScript::LowerPanelForTallScreen() {
    Object* panel = Eng().FindPath(kCanvasPath);
    if (panel == nullptr) {
        return;
    }
    const float shift = static_cast<float>((Eng().ScreenHeight() * 90) / 2436);
    std::vector<Object*> subtree;
    panel->CollectSubtree(subtree);
    // Every object ends up exactly `shift` lower than it was, however deep it sits: moving a
    // parent carries its children along, so each one is placed from its original position.
    std::vector<Vec3> original;
    original.reserve(subtree.size());
    for (Object* o : subtree) {
        original.push_back(o->Position());
    }
    for (size_t i = 0; i < subtree.size(); ++i) {
        Object* o = subtree[i];
        const bool fixed = std::find(kFixedOnTallScreens.begin(), kFixedOnTallScreens.end(),
                                     o->Name()) != kFixedOnTallScreens.end();
        Vec3 position = original[i];
        if (!fixed) {
            position.y -= shift;
        }
        o->SetPosition(position);
    }
}

void PlayScript::InitFinalDialog() {
    const bool lastLevel = SelLevel >= MenuScript::DefMaxLevelB[0] - 1;
    const std::string dialog = lastLevel ? "UiPanel/FinalPanel9" : "UiPanel/FinalPanel";
    const std::string other = lastLevel ? "UiPanel/FinalPanel" : "UiPanel/FinalPanel9";
    FinalDialogObject = FindRef(dialog);
    ObjTextFinal = FindRef(dialog + "/Canvas/TextFinal");
    ObjTextFinalLevel = FindRef(dialog + "/Canvas/TextFinalLevel");
    SetShown(FindRef(other), false);
    SetText(ObjTextFinal, "");
    SetText(ObjTextFinalLevel, "");
    SetShown(FinalDialogObject, false);
}

void PlayScript::InitOverDialog() {
    OverDialogObject = FindRef("UiPanel/OverPanel");
    SetShown(OverDialogObject, false);
}

void PlayScript::InitTimeBars() {
    ScorebarScipt = FindRef("UiPanel/MenuPanel/Canvas/TimeBar0");
}

void PlayScript::ShowUI_OneTime() {
    SetTextNumber(Text_Level, SelLevel + 1);
}

void PlayScript::OnDrawInterface() {
    const float now = static_cast<float>(Eng().GetTime().time);
    if (!StartRunFlag) {
        StartRunTime = now;
    } else {
        CurrentRunTime = now - StartRunTime;
    }
    ShowUI();
}

void PlayScript::ShowUI() {
    std::array<char, 32> buffer{};
    const long long totalSeconds =
        std::max(0LL, std::llround(static_cast<double>(CurrentRunTime) * 1000.0) / 1000);
    size_t n = FormatTwoDigits((totalSeconds / 60) % 60, buffer.data());
    buffer[n++] = ':';
    n += FormatTwoDigits(totalSeconds % 60, buffer.data() + n);
    SetText(Text_Time, std::string_view(buffer.data(), n));

    if (StartRunFlag) {
        // One place is kept free for the separator.
        n = FormatInt(MakeCube::CardDefAmount - MakeCube::CardAmount, buffer.data(),
                      buffer.size() - 1);
        buffer[n++] = '/';
        n += FormatInt(MakeCube::CardDefAmount, buffer.data() + n, buffer.size() - n);
        SetText(Text_Tiles, std::string_view(buffer.data(), n));
    } else {
        SetText(Text_Tiles, "");
    }
    SetTextNumber(Text_Score, CurrentScoreo);
}

void PlayScript::ShowFinalDialog() {
    SetShown(FinalDialogObject, true);
    SetTextNumber(ObjTextFinal, LevelScore);
    SetTextNumber(ObjTextFinalLevel, SelLevel + 1);
}

void PlayScript::ShowOverDialog() {
    SetShown(OverDialogObject, true);
}

void PlayScript::CreateExpFinal() {
    engine::Camera* camera = Eng().MainCamera();
    Object* effect = Eng().Instantiate(kFinalEffectTemplate, Vec3(0.0f), engine::Quat(1, 0, 0, 0),
                                       camera != nullptr ? &camera->GetObject() : nullptr);
    if (effect == nullptr) {
        return;
    }
    effect->SetLocalPosition(Vec3(1000.0f, 13.0f, 3.0f));
    effect->SetLocalEulerAngles(Vec3(-60.0f, 0.0f, 0.0f));
    Eng().Remove(*effect, kFinalEffectLifetime);
}

void PlayScript::OnButtonSave() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "OnButton_Save", 0);
    }
    KeyBusyTime = kLockEditor;
}

void PlayScript::OnButtonLoad() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    MakeCube::FinalFlag = 0;
    GameOverType = kPlaying;
    if (Object* builder = CubeManager.Get()) {
        Eng().SendMessage(*builder, "OnButton_Load", 0);
    }
    KeyBusyTime = kLockEditor;
}

// Store -------------------------------------------------------------------------------------

void PlayScript::ReadSetting() {
    SelSoundFlag = Eng().Store().GetInt("SelStound") == 0;
}

void PlayScript::WriteSetting() {
    if (!ChangeSettingFlag) {
        return;
    }
    ChangeSettingFlag = false;
    Eng().Store().SetInt("SelStound", SelSoundFlag ? 0 : 1);
}

void PlayScript::ReadRecord(int theme, int level) {
    engine::KeyValueStore& store = Eng().Store();
    RecordScore = store.GetInt(Key("RecordScore", theme, level));
    const int star = store.GetInt(Key("RecordStar", theme, level));
    RecordStar = (star >= 0 && star <= 3) ? star : 0;
}

void PlayScript::WriteRecord(int theme, int level, int score) {
    if (score < kRecordThreshold || MakeCube::LevelLoadFailed) {
        return;
    }
    engine::KeyValueStore& store = Eng().Store();
    if (level >= store.GetInt("RunMaxLevel")) {
        store.SetInt("RunMaxLevel", level + 1);
        MenuScript::RunMaxSubLevelB = level + 1;
    }
    store.SetInt(Key("RecordStar", theme, level), RunStep);
    const std::string scoreKey = Key("RecordScore", 0, level);
    if (score > store.GetInt(scoreKey)) {
        store.SetInt(scoreKey, score);
    }
    const std::string countKey = Key("RecordCount", theme, level);
    const int count = store.GetInt(countKey);
    if (count <= 999998) {
        store.SetInt(countKey, count + 1);
    }
    Eng().GetLog().Info("Write b " + std::to_string(level) + " " + std::to_string(score) + " " +
                        std::to_string(MenuScript::RunMaxSubLevelB));
}

}  // namespace game
