/*
 * Drives the level selection screen through its stored values and button presses, and checks what
 * the cells show and what is handed on to the next scene. Tests write the store or the shared menu
 * state first and then open the scene, because the screen picks these up when it starts. Presses
 * go through the runner, and results are read from the cells' text, the screen's fields, the log
 * and the active scene. Pages hold 20 levels, so cell i on page p stands for level index p * 20 +
 * i, shown one higher.
 */
#include "tests/boot/BootFixture.h"

#include "engine/ui/Widgets.h"
#include "game/Scripts/LevelChallengeScript.h"
#include "game/Scripts/MenuScript.h"

namespace game::boottest {
namespace {

class Selection : public BootFixture {
  protected:
    // The 0.3 s, 18 frames, let the screen start and fill its cells before a test reads or presses
    // them.
    void Open() {
        LoadNow("LevelChallenge");
        RunFor(0.3);
    }
    // Looked up at each call, since a reference kept from before a scene load would point to the
    // old screen. The selection scene must be active.
    LevelChallengeScript& Screen() {
        return *Eng().Find("UiPanel")->GetComponent<LevelChallengeScript>();
    }
    std::string Cell(int i, const char* part) {
        engine::Object* o =
            Eng().FindPath("UiPanel/Canvas/LvCell" + std::to_string(i) + "/" + part);
        EXPECT_NE(o, nullptr) << i << part;
        auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        // The marker keeps a missing text apart from an empty one, which is the expected content
        // of a cell without a score to show.
        return t != nullptr ? t->text : "<none>";
    }
    bool Locked(int i) {
        const std::string cell = "UiPanel/Canvas/LvCell" + std::to_string(i);
        const bool lock = Eng().FindPath(cell + "/LockImage")->ActiveSelf();
        // Exactly one of the lock image and the frame button must be active; both or neither is
        // reported as a failure.
        EXPECT_NE(lock, Eng().FindPath(cell + "/FrameButton")->ActiveSelf()) << i;
        return lock;
    }
    void Press(const std::string& button) {
        // The assertion leaves only this helper, not the calling test. The step after the click
        // lets a scene change it asked for take effect.
        ASSERT_TRUE(Runner().Click("UiPanel/Canvas/" + button)) << button;
        Step();
    }
    void SetStore(const std::string& key, int value) { Eng().Store().SetInt(key, value); }
};

TEST_F(Selection, AFreshInstallShowsLevelOneOpenAndHighlightedTheRestLocked) {
    Open();
    EXPECT_TRUE(StartScript::shared.BannerViewReloadFlag);
    EXPECT_EQ(Screen().SelPageMax, 12);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Cell(i, "StrName"), std::to_string(i + 1));
        EXPECT_EQ(Locked(i), i > 0) << i;
        EXPECT_EQ(Cell(i, "StrVal"), "");
    }
    const auto* name =
        Eng().FindPath("UiPanel/Canvas/LvCell0/StrName")->GetComponent<engine::Text>();
    EXPECT_EQ(name->color, engine::Vec4(0.0f, 1.0f, 0.98f, 1.0f));
    const auto* other =
        Eng().FindPath("UiPanel/Canvas/LvCell1/StrName")->GetComponent<engine::Text>();
    EXPECT_EQ(other->color, engine::Vec4(1.0f));
}

// Page 1 covers indexes 20 to 39. With an unlock index of 24, cell 4 is the last open one and cell
// 5 the first locked. Index 22 was entered last, so cell 2 is highlighted.
TEST_F(Selection, BestScoresShowFromTwoAndLocksFollowTheUnlockIndex) {
    SetStore("RunMaxLevel", 24);
    SetStore("RecordScore0_20", 1);
    SetStore("RecordScore0_21", 2);
    SetStore("RecordScore0_22", 345);
    SetStore("RecordScore0_30", 99);  // locked: never shown
    SetStore("SelLevel0", 22);
    SetStore("SelPage0", 1);
    Open();
    EXPECT_EQ(Cell(0, "StrName"), "21");
    EXPECT_EQ(Cell(0, "StrVal"), "");
    EXPECT_EQ(Cell(1, "StrVal"), "2");
    EXPECT_EQ(Cell(2, "StrVal"), "345");
    EXPECT_FALSE(Locked(4));
    EXPECT_TRUE(Locked(5));
    EXPECT_EQ(Cell(10, "StrVal"), "");
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 24);
    const auto* last =
        Eng().FindPath("UiPanel/Canvas/LvCell2/StrName")->GetComponent<engine::Text>();
    EXPECT_EQ(last->color.x, 0.0f) << "the level last entered stands out";
}

TEST_F(Selection, AStoredPageOutOfRangeShowsPageZero) {
    // Valid pages run from 0 to 11, so 12 is the first value too high. Page 11 below still counts:
    // it starts at 11 * 20 + 1 = 221.
    for (int stored : {12, 40, -3}) {
        SetStore("SelPage0", stored);
        Open();
        EXPECT_EQ(Screen().SelPage, 0) << stored;
        EXPECT_EQ(Cell(0, "StrName"), "1") << stored;
    }
    SetStore("SelPage0", 11);
    Open();
    EXPECT_EQ(Cell(0, "StrName"), "221");
    EXPECT_EQ(Cell(19, "StrName"), "240");
}

struct Paging {
    int from;
    const char* button;
    int to;
};

class PageButtons : public Selection, public ::testing::WithParamInterface<Paging> {};

TEST_P(PageButtons, MoveToTheirPage) {
    SetStore("SelPage0", GetParam().from);
    Open();
    ASSERT_EQ(Screen().SelPage, GetParam().from);
    Press(GetParam().button);
    EXPECT_EQ(Screen().SelPage, GetParam().to);
    EXPECT_EQ(MenuScript::shared.SelPageB, GetParam().to);
    // The page number changes with the press, but the cells are read one step later, once they
    // have been redrawn.
    Step();
    EXPECT_EQ(Cell(0, "StrName"), std::to_string(GetParam().to * 20 + 1)) << "redrawn";
}

// Single steps wrap around: 11 goes to 0 and 0 to 11. Fast steps move by five and stop at the
// ends: 7 + 5 would be 12 and becomes 11, while 4 - 5 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Selection, PageButtons,
    ::testing::Values(Paging{11, "BtnRight", 0}, Paging{0, "BtnLeft", 11}, Paging{4, "BtnRight", 5},
                      Paging{5, "BtnLeft", 4}, Paging{6, "BtnFastRight", 11},
                      Paging{7, "BtnFastRight", 11}, Paging{3, "BtnFastRight", 8},
                      Paging{11, "BtnFastRight", 11}, Paging{4, "BtnFastLeft", 0},
                      Paging{5, "BtnFastLeft", 0}, Paging{7, "BtnFastLeft", 2}));

TEST_F(Selection, PagePressesWithinTheirBusyTimeAreIgnoredAndLeftIsLogged) {
    Open();
    Press("BtnLeft");
    EXPECT_TRUE(Log().HasLine("sel Left11"));
    ASSERT_TRUE(Runner().Click("UiPanel/Canvas/BtnLeft"));
    EXPECT_EQ(Screen().SelPage, 11) << "0.2 s busy";
    // At double speed the 0.2 s are over after 0.1 s of game time, so nine frames are enough.
    RunFor(0.15);  // the busy time runs at double speed
    Press("BtnLeft");
    EXPECT_EQ(Screen().SelPage, 10);
}

TEST_F(Selection, ALockedCellIsRefusedAndTheScreenWaitsAboutOnePointSixSeconds) {
    Open();
    Press("LvCell3");
    EXPECT_TRUE(Log().HasLine("sel locked ??3 0 0"));
    EXPECT_TRUE(Log().HasLine("sel locked!"));
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
    RunFor(1.5);
    Press("LvCell0");
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge") << "still busy after 1.5 s";
    RunFor(0.2);
    // The refusal from the first press is still in the captured log and would make the check for
    // its absence fail. The line with the question marks is logged for open cells too; only the
    // other one means refused.
    Log().ClearCaptured();
    Press("LvCell0");
    EXPECT_TRUE(Log().HasLine("sel locked ??0 0 0"));
    EXPECT_FALSE(Log().HasLine("sel locked!"));
    EXPECT_EQ(Eng().ActiveSceneName(), "MainGame");
}

TEST_F(Selection, EnteringALevelHandsItToPlayAndStoresLevelAndPage) {
    SetStore("RunMaxLevel", 239);
    SetStore("SelPage0", 11);
    Open();
    Press("LvCell19");
    EXPECT_EQ(Eng().ActiveSceneName(), "MainGame");
    EXPECT_EQ(MenuScript::shared.SelLevelB, 239);
    EXPECT_EQ(Eng().Store().GetInt("SelLevel0"), 239);
    EXPECT_EQ(Eng().Store().GetInt("SelPage0"), 11);
}

// Paging alone does not write the store: moving from page 2 to 7 leaves the stored 2, which the
// entered level put there, and the reopened screen starts from it.
TEST_F(Selection, ComingBackShowsThePageOfTheLastLevelEnteredNotTheLastViewed) {
    SetStore("RunMaxLevel", 100);
    SetStore("SelPage0", 2);
    Open();
    Press("LvCell5");  // level 46, page 2 stored
    ASSERT_EQ(Eng().ActiveSceneName(), "MainGame");
    LoadNow("LevelChallenge");
    RunFor(0.3);
    Press("BtnFastRight");
    EXPECT_EQ(Screen().SelPage, 7);
    RunFor(0.3);
    Press("BtnHome");
    EXPECT_TRUE(Log().HasLine("sel home7"));
    EXPECT_EQ(Eng().ActiveSceneName(), "Menu");
    LoadNow("LevelChallenge");
    RunFor(0.3);
    EXPECT_EQ(Screen().SelPage, 2);
    EXPECT_EQ(Cell(0, "StrName"), "41");
}

TEST_F(Selection, EscapeGoesBackToTheMenuEvenWhileBusy) {
    Open();
    // On a fresh install this cell is locked, so the press starts the long wait that Escape has to
    // ignore.
    Press("LvCell4");  // refused: busy for a while
    Runner().PressKey(engine::Key::Escape);
    Step();
    Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "Menu");
}

// The first number in the key is the theme and the second the level. The stored 1500 also shows
// that counts are capped at 999 when loaded.
TEST_F(Selection, TheThemeOfTheMenuChoosesTheCountKeys) {
    SetStore("RecordCount0_0", 4);
    SetStore("RecordCount3_0", 1500);
    MenuScript::shared.SelThemes = 3;
    LoadNow("LevelChallenge");
    Step();
    EXPECT_EQ(LevelChallengeScript::shared.RecordCount[0], 999);
    MenuScript::shared.SelThemes = 0;
    LoadNow("LevelChallenge");
    Step();
    EXPECT_EQ(LevelChallengeScript::shared.RecordCount[0], 4);
}

}  // namespace
}  // namespace game::boottest
