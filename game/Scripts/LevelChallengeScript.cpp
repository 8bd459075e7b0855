/*
 * Runs a paged grid of level cells that shows which levels are open and their best scores, and
 * loads the game scene for the one chosen. OnStart reads the store and the values left in
 * MenuScript::shared, looks up the cell objects and requests a first draw. After that the handlers
 * change SelPage or the shared RunStep, and OnFrame acts on that step by redrawing or by loading
 * the menu scene. Entering a level is the exception, as OnButtonItem loads its scene directly.
 */
#include "game/Scripts/LevelChallengeScript.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/StoreKeys.h"

namespace game {

namespace {

constexpr float kEnterBusyTime = 3.2f;
constexpr float kPageBusyTime = 0.2f;
constexpr float kHomeBusyTime = 1.5f;
constexpr float kRedrawDelay = 0.1f;
const engine::Vec4 kLastLevelColour{0.0f, 1.0f, 0.98f, 1.0f};
const engine::Vec4 kCellColour{1.0f, 1.0f, 1.0f, 1.0f};

void SetText(const engine::ObjectRef& ref, const std::string& text) {
    if (engine::Object* o = ref.Get()) {
        if (auto* t = o->GetComponent<engine::Text>(); t != nullptr && t->text != text) {
            t->text = text;
        }
    }
}

void SetActive(const engine::ObjectRef& ref, bool active) {
    if (engine::Object* o = ref.Get(); o != nullptr && o->ActiveSelf() != active) {
        o->SetActive(active);
    }
}

// A path with no object gives an empty reference, which SetText and SetActive pass over, so a
// missing cell does not stop the screen.
engine::ObjectRef RefAt(engine::Engine& eng, const std::string& path) {
    engine::Object* o = eng.FindPath(path);
    return o != nullptr ? o->Ref() : engine::ObjectRef();
}

}  // namespace

void LevelChallengeScript::OnStart() {
    StartScript::shared.BannerViewReloadFlag = true;
    shared.RecordScore.fill(0);
    shared.RecordCount.fill(0);
    SelThemes = MenuScript::shared.SelThemes;
    DefMaxLevelB = MenuScript::shared.DefMaxLevelB[0];
    SelPage = MenuScript::shared.SelPageB;
    const int perPage = CellsPerPage();
    // Rounds up so that a part-filled last page counts: 240 levels at 20 a page give (240 + 19) /
    // 20 = 12 pages, and 241 would give 13.
    SelPageMax = (DefMaxLevelB + perPage - 1) / perPage;
    // Replaces SelPage with the stored page, so the range check has to come after it.
    ReadSetting(0);
    // A stored page out of range (a later build with fewer levels, a damaged store) would
    // show level numbers that do not exist and let them be entered.
    if (SelPage >= SelPageMax || SelPage < 0) {
        SelPage = 0;
    }
    StepCount = kRedrawDelay;
    // Needs SelThemes, set above, because the finish-count keys are built from it.
    ReadRecord();

    MenuPanel = RefAt(Eng(), "UiPanel");
    for (int i = 0; i < perPage && i < kCellSlots; ++i) {
        const std::string cell = "UiPanel/Canvas/LvCell" + std::to_string(i);
        const auto slot = static_cast<size_t>(i);
        ChildCellObjects[slot] = RefAt(Eng(), cell);
        ChildUnLockObjects[slot] = RefAt(Eng(), cell + "/FrameButton");
        ChildLockObjects[slot] = RefAt(Eng(), cell + "/LockImage");
        ChildCellNameStr[slot] = RefAt(Eng(), cell + "/StrName");
        ChildCellValueStr[slot] = RefAt(Eng(), cell + "/StrVal");
        SetText(ChildCellNameStr[slot], "");
        SetText(ChildCellValueStr[slot], "");
    }
    KeyBusyTime = 0.0f;
    // RunStep outlives the scene load and may still hold kLeaving from the last visit, so it is
    // set afresh here.
    shared.RunStep = kRedraw;
}

void LevelChallengeScript::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    if (KeyBusyTime > 0.0f) {
        KeyBusyTime -= dt;
    }
    if (StepCount >= 0.0f) {
        StepCount -= dt;
    }
    switch (shared.RunStep) {
        case kRedraw:
            SetItemNameVal();
            StepCount = kRedrawDelay;
            shared.RunStep = kRedrawWait;
            break;
        case kRedrawWait:
            if (StepCount <= 0.0f) {
                StepCount = -1.0f;
                shared.RunStep = kIdle;
            }
            break;
        case kLeave:
            // Moving on to kLeaving first makes the load request go out once instead of on each
            // frame until the scene changes.
            shared.RunStep = kLeaving;
            Eng().LoadScene(names::kMenuScene);
            break;
        default:
            break;
    }
    // The busy time is counted down a second time each frame: the screen's locks run out at
    // twice the speed of real time.
    if (KeyBusyTime >= 0.0f) {
        KeyBusyTime -= dt;
    }
}

void LevelChallengeScript::OnDrawInterface() {
    if (Eng().GetInput().KeyDown(engine::Key::Escape)) {
        shared.RunStep = kLeave;
    }
}

// Levels count from 0 inside and from 1 on the labels: with 20 cells a page, cell 3 of page 2 is
// level 43 and reads 44. RunMaxLevel is itself an open level, so a value of 5 opens levels 0 to 5.
void LevelChallengeScript::SetItemNameVal() {
    const int perPage = CellsPerPage();
    for (int i = 0; i < perPage && i < kCellSlots; ++i) {
        const auto slot = static_cast<size_t>(i);
        const int level = i + perPage * SelPage;
        SetText(ChildCellNameStr[slot], std::to_string(level + 1));
        if (engine::Object* o = ChildCellNameStr[slot].Get()) {
            if (auto* t = o->GetComponent<engine::Text>()) {
                t->color = level == SelLevelOld ? kLastLevelColour : kCellColour;
            }
        }
        const bool locked = level > RunMaxLevel;
        SetActive(ChildUnLockObjects[slot], !locked);
        SetActive(ChildLockObjects[slot], locked);
        const int best =
            level >= 0 && level < kRecordSlots ? shared.RecordScore[static_cast<size_t>(level)] : 0;
        // A best score of 0 or 1 leaves the value blank, as does a locked cell.
        SetText(ChildCellValueStr[slot], !locked && best >= 2 ? std::to_string(best) : "");
    }
}

void LevelChallengeScript::OnButtonItem(int cell) {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    // Set before the checks, so a refused press also blocks the buttons for a while.
    KeyBusyTime = kEnterBusyTime;
    SelLevel = cell + SelPage * CellsPerPage();
    engine::Log& log = Eng().GetLog();
    log.Info("sel locked ??" + std::to_string(cell) + " " + std::to_string(RunMaxLevel) + " " +
             std::to_string(SelPage));
    // A cell number outside the page would reach a level of another page or none at all.
    if (SelLevel >= DefMaxLevelB || cell < 0 || cell >= CellsPerPage()) {
        log.Info("sel Out Range!");
        return;
    }
    if (SelLevel > RunMaxLevel) {
        log.Info("sel locked!");
        return;
    }
    // The choice goes into the shared state and the store before the scene load; the stored pair
    // is what OnStart reads back to open the same page and highlight the level.
    MenuScript::shared.SelLevelB = SelLevel;
    WriteSetting(0);
    Eng().LoadScene(names::kMainGameScene);
}

// Redrawing is left to OnFrame. The store is not touched, so paging alone does not change the page
// that WriteSetting saved.
void LevelChallengeScript::ShowPage(int page) {
    SelPage = page;
    MenuScript::shared.SelPageB = page;
    shared.RunStep = kRedraw;
}

void LevelChallengeScript::OnButtonLeft() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    KeyBusyTime = kPageBusyTime;
    ShowPage(SelPage - 1 < 0 ? SelPageMax - 1 : SelPage - 1);
    Eng().GetLog().Info("sel Left" + std::to_string(SelPage));
}

void LevelChallengeScript::OnButtonFastLeft() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    KeyBusyTime = kPageBusyTime;
    // Stops at the first page, where OnButtonLeft would wrap round: page 7 goes to 2, page 3 to 0.
    ShowPage(SelPage < kFastPageStep ? 0 : SelPage - kFastPageStep);
}

void LevelChallengeScript::OnButtonRight() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    KeyBusyTime = kPageBusyTime;
    ShowPage(SelPage + 1 >= SelPageMax ? 0 : SelPage + 1);
}

void LevelChallengeScript::OnButtonFastRight() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    KeyBusyTime = kPageBusyTime;
    // Stops at the last page: with 12 pages, 6 goes to 11 and so does 9.
    ShowPage(SelPage < SelPageMax - kFastPageStep ? SelPage + kFastPageStep : SelPageMax - 1);
}

void LevelChallengeScript::OnButtonHome() {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    KeyBusyTime = kHomeBusyTime;
    shared.RunStep = kLeave;
    Eng().GetLog().Info("sel home" + std::to_string(SelPage));
}

// Store --------------------------------------------------------------------------------------

void LevelChallengeScript::ReadRecord() {
    engine::KeyValueStore& store = Eng().Store();
    RunMaxLevel = std::max(0, store.GetInt(keys::kUnlockedLevel));
    shared.RecordScore.fill(0);
    shared.RecordCount.fill(0);
    for (int level = 0; level < kRecordLevels; ++level) {
        const auto slot = static_cast<size_t>(level);
        shared.RecordScore[slot] =
            std::max(0, store.GetInt(keys::Record(keys::kRecordScore, 0, level)));
        const int count = store.GetInt(keys::Record(keys::kRecordCount, SelThemes, level));
        shared.RecordCount[slot] = std::clamp(count, 0, kShownCountLimit);
    }
    MenuScript::shared.RunMaxSubLevelB = RunMaxLevel;
}

void LevelChallengeScript::ReadSetting(int slot) {
    engine::KeyValueStore& store = Eng().Store();
    SelLevelOld = store.GetInt(keys::Slot(keys::kSelectedLevel, slot));
    SelPage = store.GetInt(keys::Slot(keys::kSelectedPage, slot));
}

void LevelChallengeScript::WriteSetting(int slot) {
    const std::string levelKey = keys::Slot(keys::kSelectedLevel, slot);
    const std::string pageKey = keys::Slot(keys::kSelectedPage, slot);
    Eng().Store().Write({{levelKey, SelLevel}, {pageKey, SelPage}});
}

}  // namespace game
