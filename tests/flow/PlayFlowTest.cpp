/*
 * Plays levels of the main game through the flow fixture and checks the manager's step machine
 * from set-up to the result dialogs. TaskStep moves through numbered phases: 1001 after set-up,
 * 2010 to 2014 while play is released, 10000 onwards for a cleared board and 20000 onwards for a
 * lost ball. The tests steer it by writing shared flags and counters, stepping the runner, and
 * reading texts, panels, the store and the log. When changing them, keep in mind that a flag is
 * acted on when a frame is stepped, and that a button press is dropped while a lock is running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/TableName.h"
#include "tests/flow/FlowFixture.h"

namespace game::flowtest {
namespace {

using engine::Object;
using engine::Vec4;

// Follows one start in order, because each later check relies on the state left by the one before:
// set-up, board request, release of play, then rest at 2014.
TEST_F(MainGameFlow, SetUpPreparesTheDisplayAndTheStepsRequestTheBoardThenReleasePlay) {
    StartLevel(4);
    runner.Step();
    PlayScript& play = Play();
    EXPECT_EQ(play.SelLevel, 4);
    EXPECT_EQ(play.TaskStep, 1001);
    EXPECT_EQ(PlayScript::shared.GameOverType, 0);
    EXPECT_EQ(PlayScript::shared.CurrentScore, 0);
    for (int slot : PlayScript::shared.BonusIdx)
        EXPECT_EQ(slot, -1);
    EXPECT_FALSE(Eng().GetInput().MultiTouchEnabled());
    EXPECT_TRUE(StartScript::shared.BannerViewCloseFlag);
    EXPECT_TRUE(StartScript::shared.InterstitialShowFlag);
    EXPECT_TRUE(Log().HasLine("Start0... 241"));
    EXPECT_FLOAT_EQ(Eng().MainCamera()->fieldOfView, 112.0f);  // 540 x 1170 is a tall screen

    // Levels count from 0 inside the game and from 1 on the screen, so level 4 reads 5.
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextLevel"), "5");
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTiles"), "");
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTime"), "00:00");
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextScore"), "0");
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextLife"), "");
    for (const char* icon : {"ImageLife0", "ImageLife1", "ImageLife2"})
        EXPECT_TRUE(Shown(std::string(kPanel) + icon)) << icon;
    EXPECT_TRUE(Shown(std::string(kPanel) + "ButtonSoundOn"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "ButtonSoundOff"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "Editor"));
    EXPECT_FALSE(Shown("UiPanel/FinalPanel"));
    EXPECT_FALSE(Shown("UiPanel/FinalPanel9"));
    EXPECT_FALSE(Shown("UiPanel/OverPanel"));
    EXPECT_EQ(MakeCube::shared.CardDefAmount, 0);

    // The board is asked for about 0.4 s after the start and built within the call.
    const double start = Eng().GetTime().time;
    ASSERT_TRUE(runner.RunUntil([] { return MakeCube::shared.CardDefAmount > 0; }, 2.0f));
    // The tolerance of 0.04 s is a little over two frames of 1/60 s, since the state can only be
    // observed between frames.
    EXPECT_NEAR(Eng().GetTime().time - start, 0.4, 0.04);
    EXPECT_EQ(play.TaskStep, 2010);
    EXPECT_FALSE(play.StartRunFlag);

    // Play is released 0.3 s later (2010 and 2011 take a frame each) and rests 1.5 s after.
    const double built = Eng().GetTime().time;
    ASSERT_TRUE(runner.RunUntil([&] { return play.StartRunFlag; }, 2.0f));
    EXPECT_NEAR(Eng().GetTime().time - built, 2.0 / 60.0 + 0.3, 0.04);
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTiles"),
              "0/" + std::to_string(MakeCube::shared.CardDefAmount));
    const double released = Eng().GetTime().time;
    ASSERT_TRUE(runner.RunUntil([&] { return play.TaskStep == 2014; }, 3.0f));
    EXPECT_NEAR(Eng().GetTime().time - released, 1.5, 0.04);
    // About 1.5 s have run since the release and the clock drops the fraction, so it reads one
    // second.
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTime"), "00:01");
    // The progress bar starts empty.
    EXPECT_FLOAT_EQ(Eng().FindPath(std::string(kPanel) + "TimeBar0")->LocalScale().x, 0.0f);
}

// The tall screens get the widest field of view and a lowered panel, with the shift given in
// pixels of the screen under test. The last case, 900 x 1000, is the one where the height limits
// the layout scale.
TEST_F(MainGameFlow, TheCameraAndThePanelFollowTheScreenShape) {
    struct Case {
        int width, height;
        float fov;
        float shift;
    };
    for (const Case& c : {Case{540, 1170, 112.0f, 43.0f}, Case{1080, 2436, 112.0f, 90.0f},
                          Case{1080, 1920, 102.0f, 0.0f}, Case{740, 1000, 102.0f, 0.0f},
                          Case{900, 1000, 101.0f, 0.0f}}) {
        Eng().SetScreenSize(c.width, c.height);
        StartLevel(0);
        runner.Step();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FLOAT_EQ(Eng().MainCamera()->fieldOfView, c.fov);
        auto y = [&](const char* path) { return Eng().FindPath(path)->Position().y; };
        // The interface is laid out in pixels of a 1080-unit-wide reference: s pixels a unit.
        const float s =
            std::min(static_cast<float>(c.width) / 1080.0f, static_cast<float>(c.height) / 1400.0f);
        // For 540 x 1170 the scale is min(0.5, 0.836) = 0.5, so TextLevel is expected at 1170 - 61
        // - 43 = 1066.
        const float h = static_cast<float>(c.height);
        // Every object lowered ends exactly one shift (in pixels) lower, however deep it
        // sits; the skipped ones stay where the layout put them.
        EXPECT_FLOAT_EQ(y("UiPanel/MenuPanel/Canvas"), -c.shift);
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/TextLevel"), h - 122.0f * s - c.shift, 1e-3f);
        // Editor is lowered but Save inside it keeps its place, although a child would normally
        // move with its parent: at 540 x 1170 they end at 87 and 130.
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/Editor"), 260.0f * s - c.shift, 1e-3f);
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/Editor/Save"), 260.0f * s, 1e-3f);
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/TextNor"), 30.0f * s, 1e-3f);
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/PbStart"), 330.0f * s, 1e-3f);
        // What sits on a fixed object stays on it: the label on the Start button.
        EXPECT_NEAR(y("UiPanel/MenuPanel/Canvas/PbStart/Label"), 336.0f * s, 1e-3f);
    }
}

// Compares one scene that is resized again and again with a scene started afresh at each size. A
// lowering left over from an earlier size would add up and show as a difference.
TEST_F(MainGameFlow, AResizedWindowLaysThePanelOutAsAFreshStartAtItsSize) {
    struct Size {
        int width, height;
    };
    // Where every laid-out object of the panel is, in pixels, by its place in the tree.
    auto layout = [&] {
        std::vector<std::pair<std::string, Vec4>> out;
        std::vector<engine::Object*> subtree;
        Eng().FindPath("UiPanel/MenuPanel/Canvas")->CollectSubtree(subtree);
        for (engine::Object* o : subtree) {
            Vec4 r;
            if (Ui().ScreenRect(*o, r))
                out.emplace_back(o->Name(), r);
        }
        return out;
    };
    auto fresh = [&](Size size) {
        Eng().SetScreenSize(size.width, size.height);
        StartLevel(0);
        runner.Step(2);
        return layout();
    };
    // Tall, landscape, taller, and back: each step must undo the last one's lowering.
    const Size sizes[] = {{540, 1170}, {1280, 800}, {1080, 2436}, {540, 1170}, {1080, 2436}};
    // The expected layouts are gathered first, because fresh() restarts the level and would
    // replace the scene being resized.
    std::vector<std::vector<std::pair<std::string, Vec4>>> expected;
    for (const Size& size : sizes)
        expected.push_back(fresh(size));

    Eng().SetScreenSize(sizes[0].width, sizes[0].height);
    StartLevel(0);
    runner.Step(2);
    for (size_t i = 1; i < std::size(sizes); ++i) {
        Eng().SetScreenSize(sizes[i].width, sizes[i].height);
        runner.Step(2);
        SCOPED_TRACE(std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height));
        const auto seen = layout();
        ASSERT_EQ(seen.size(), expected[i].size());
        // Guards against comparing two empty or nearly empty lists, which would pass without
        // proving anything.
        ASSERT_GT(seen.size(), 20u);
        for (size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].first, expected[i][k].first);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(seen[k].second[c], expected[i][k].second[c], 0.5f) << seen[k].first;
        }
    }
}

// FinalFlag 9 signals the lost ball. Three frames follow: the first consumes the flag and enters
// 20000, the second passes through it, and the third takes the life and returns to 2010.
TEST_F(MainGameFlow, LosingTheLastBallCostsALifeAndPutsThePaddleBackToWait) {
    StartAndPlay(0);
    PlayScript& play = Play();
    Object* balls = Eng().Find("MastBallObjets");
    Object* items = Eng().Find("ItemObjects");
    Eng().GetWorld().Create("MastBall", balls);
    Eng().GetWorld().Create("Item3", items);
    runner.RunFor(1.0f);
    const std::string clock = TextOf(std::string(kPanel) + "TextTime");

    MakeCube::shared.FinalFlag = 9;
    runner.Step();
    EXPECT_EQ(play.TaskStep, 20000);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);
    runner.Step();  // 20000 lasts one frame
    // Lowered here so that a true value after the next step must come from that step.
    PaddleScript::shared.ReStartFlag = false;
    runner.Step();  // 20001: the life is taken
    EXPECT_EQ(play.LifeCount, 2);
    EXPECT_TRUE(PaddleScript::shared.ReStartFlag);
    EXPECT_EQ(play.TaskStep, 2010);
    EXPECT_EQ(PlayScript::shared.GameOverType, 0);
    EXPECT_TRUE(Log().HasLine("20000.................."));
    EXPECT_EQ(balls->ChildCount(), 0u);
    EXPECT_EQ(items->ChildCount(), 0u);
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife1"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "ImageLife2"));

    // The release steps run again with play kept armed and the clock running on.
    EXPECT_TRUE(play.StartRunFlag);
    ASSERT_TRUE(runner.RunUntil([&] { return play.TaskStep == 2014; }, 3.0f));
    EXPECT_TRUE(play.StartRunFlag);
    // Comparing text works because minutes and seconds have a fixed width, so "00:04" sorts after
    // "00:02".
    EXPECT_GT(TextOf(std::string(kPanel) + "TextTime"), clock);
}

// Takes the same three frames as an ordinary lost ball, but the life count goes from 1 to 0 and
// step 20002 follows instead of 2010. The banner reload is requested at once, the interstitial
// reload by the time the dialog opens about half a second later.
TEST_F(MainGameFlow, GameOverAtNoLifeLeftOpensTheDialogWithoutARecord) {
    StartAndPlay(0);
    PlayScript& play = Play();
    play.LifeCount = 1;
    PlayScript::shared.CurrentScore = 40;
    // Both flags are lowered first, so that the later checks see them raised by the game over
    // itself.
    StartScript::shared.BannerViewReloadFlag = false;
    StartScript::shared.InterstitialReloadFlag = false;
    MakeCube::shared.FinalFlag = 9;
    runner.Step(3);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kNoLifeLeft);
    EXPECT_EQ(play.TaskStep, 20002);
    EXPECT_TRUE(StartScript::shared.BannerViewReloadFlag);
    for (const char* icon : {"ImageLife0", "ImageLife1", "ImageLife2"})
        EXPECT_FALSE(Shown(std::string(kPanel) + icon)) << icon;

    runner.RunFor(0.55f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kGameOverDialog);
    EXPECT_EQ(play.TaskStep, 20003);
    EXPECT_TRUE(Shown("UiPanel/OverPanel"));
    EXPECT_TRUE(StartScript::shared.InterstitialReloadFlag);
    runner.Step();
    EXPECT_EQ(CountPlayed("Sounds/GameOver"), 1);
    EXPECT_FALSE(Store().HasKey("RunMaxLevel"));

    // A ball lost or the board emptied now changes nothing.
    MakeCube::shared.FinalFlag = 9;
    // Both outcome signals are now present, yet the machine rests at 20003 and acts on neither.
    MakeCube::shared.CardAmount = 0;
    runner.RunFor(0.5f);
    EXPECT_EQ(play.TaskStep, 20003);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kGameOverDialog);
}

// Follows a win from the last tile to the dialog and then replays the level. The record is looked
// for one frame after the board is seen empty, the first effect at 0.5 s, and the dialog at 1.5 s,
// when a second effect is present too.
TEST_F(MainGameFlow, AClearedLevelRecordsTheResultUnlocksTheNextAndOpensTheDialog) {
    StartAndPlay(0);
    PlayScript& play = Play();
    // Knock the whole board out, a few tiles a frame.
    while (MakeCube::shared.CardAmount > 0) {
        HitTiles(std::min(3, MakeCube::shared.CardAmount));
        runner.Step();
    }
    EXPECT_EQ(play.TaskStep, 10000);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kClearedRecording);
    runner.Step();
    const double cleared = Eng().GetTime().time;
    EXPECT_TRUE(Log().HasLine("D Type Finsh"));
    const int score = play.LevelScore;
    EXPECT_GE(score, MakeCube::shared.CardDefAmount);
    // Clearing level 0 raises the highest open level to 1. In the record keys the number after the
    // underscore is the level.
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 1);
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 1);
    EXPECT_EQ(Store().GetInt("RecordScore0_0"), score);
    EXPECT_EQ(Store().GetInt("RecordCount0_0"), 1);
    // HasKey settles that a star entry was written, as its value is just 0.
    EXPECT_TRUE(Store().HasKey("RecordStar0_0"));
    EXPECT_EQ(Store().GetInt("RecordStar0_0"), 0);
    EXPECT_TRUE(Log().HasLine("Write b 0 " + std::to_string(score) + " 1"));
    EXPECT_TRUE(StartScript::shared.BannerViewReloadFlag);

    // The final effect plays twice, under the camera, and goes 6 s later.
    Object* camera = &Eng().MainCamera()->GetObject();
    auto effects = [&] {
        int n = 0;
        for (Object* child : camera->Children())
            n += child->Name() == "MyParticle_Final_Portal2A";
        return n;
    };
    ASSERT_TRUE(runner.RunUntil([&] { return play.TaskStep == 10002; }, 1.0f));
    EXPECT_NEAR(Eng().GetTime().time - cleared, 0.5, 0.04);
    ASSERT_EQ(effects(), 1);
    EXPECT_EQ(camera->FindChild("MyParticle_Final_Portal2A")->LocalPosition(),
              engine::Vec3(1000, 13, 3));
    EXPECT_TRUE(StartScript::shared.InterstitialReloadFlag);
    EXPECT_FALSE(Shown("UiPanel/FinalPanel"));
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 1.5f));
    EXPECT_NEAR(Eng().GetTime().time - cleared, 1.5, 0.05);
    EXPECT_TRUE(Shown("UiPanel/FinalPanel"));
    EXPECT_EQ(TextOf("UiPanel/FinalPanel/Canvas/TextFinal"), std::to_string(score));
    EXPECT_EQ(TextOf("UiPanel/FinalPanel/Canvas/TextFinalLevel"), "1");
    EXPECT_EQ(effects(), 2);
    runner.Step();
    EXPECT_EQ(CountPlayed("Sounds/Completed"), 1);
    runner.RunFor(6.0f);
    EXPECT_EQ(effects(), 0);
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextScore"), std::to_string(score));
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTiles"),
              std::to_string(MakeCube::shared.CardDefAmount) + "/" +
                  std::to_string(MakeCube::shared.CardDefAmount));
    EXPECT_FLOAT_EQ(Eng().FindPath(std::string(kPanel) + "TimeBar0")->LocalScale().x, 1.0f);

    // Again: the same level once more; a second finish counts but keeps the best score.
    Click("UiPanel/FinalPanel/Canvas/ButtonAgain");
    runner.Step(2);
    EXPECT_TRUE(Log().HasLine("Play Again"));
    // Play() is asked for again, because the reload brings a new manager and the reference taken
    // above belongs to the old scene.
    EXPECT_EQ(Play().SelLevel, 0);
    RunUntilPlaying();
    // A worse score on an emptied board: the finish count goes from 1 to 2, while the best score
    // and the unlocked level stay.
    PlayScript::shared.CurrentScore = 5;
    MakeCube::shared.CardAmount = 0;
    runner.Step(2);
    EXPECT_EQ(Store().GetInt("RecordScore0_0"), score);
    EXPECT_EQ(Store().GetInt("RecordCount0_0"), 2);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 1);
}

// Both outcomes are given in one frame. The empty board is tested first, so no life is lost and
// the lost-ball flag stays unread.
TEST_F(MainGameFlow, TheTileCountIsTestedBeforeTheLostBall) {
    StartAndPlay(0);
    MakeCube::shared.CardAmount = 0;
    MakeCube::shared.FinalFlag = 9;
    runner.Step();
    EXPECT_EQ(Play().TaskStep, 10000);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 9) << "never taken in this scene";
    runner.RunFor(2.0f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kClearDialog);
    EXPECT_EQ(Play().LifeCount, 3);
}

// The record must include bonuses still waiting in BonusIdx. Index 8 is worth 100 and 12 is capped
// to the same, so 950 + 3 * 100 = 1250 is stored although CurrentScore has only reached 1150.
TEST_F(MainGameFlow, TheRecordTakesTheScoreTheDialogShowsEvenWhileTheCounterRolls) {
    StartAndPlay(2);
    PlayScript& play = Play();
    PlayScript::shared.CurrentScore = 950;
    PlayScript::shared.BonusIdx[0] = 8;
    PlayScript::shared.BonusIdx[1] = 8;
    PlayScript::shared.BonusIdx[2] = 12;  // capped: 100 as well
    MakeCube::shared.CardAmount = 0;
    runner.Step(2);
    // Two bonuses served by now, one still waiting; the display counter is far behind.
    EXPECT_EQ(PlayScript::shared.CurrentScore, 1150);
    EXPECT_LT(play.CurrentScoreo, 1250);
    EXPECT_EQ(Store().GetInt("RecordScore0_2"), 1250);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 3);
    runner.RunFor(1.6f);
    EXPECT_EQ(TextOf("UiPanel/FinalPanel/Canvas/TextFinal"), "1250");
    EXPECT_EQ(play.CurrentScoreo, 1250);
}

// Levels run from 0 to 239, so 240 has no layout. Its empty board must not be mistaken for a
// cleared one: the run ends in the game-over dialog and writes no record.
TEST_F(MainGameFlow, ALevelThatCouldNotBeLoadedIsNeverCountedAndExitStillWorks) {
    StartLevel(240);  // past the catalogue: no layout
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType != 0; }, 2.0f));
    EXPECT_TRUE(MakeCube::shared.LevelLoadFailed);
    EXPECT_TRUE(Log().HasLine("Level 241 could not be loaded; it is not counted"));
    runner.RunFor(0.6f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kGameOverDialog);
    EXPECT_TRUE(Shown("UiPanel/OverPanel"));

    // Even forcing play back on finds no win in the empty board.
    Play().KeyBusyTime = 0.0f;
    // The lock is zeroed just before, so that it cannot swallow this press.
    Play().OnButtonStart();
    runner.Step();
    EXPECT_NE(Play().TaskStep, 10000);
    runner.RunFor(1.0f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kGameOverDialog);
    EXPECT_FALSE(Store().HasKey("RunMaxLevel"));
    EXPECT_FALSE(Store().HasKey("RecordCount0_240"));
    EXPECT_EQ(Log().CountContaining("Write b"), 0);

    runner.RunFor(2.0f);  // the start button's lock
    Click("UiPanel/OverPanel/Canvas/ButtonExit");
    runner.Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
}

TEST_F(MainGameFlow, ABoardThatNobodyBuildsIsNotAWinEither) {
    // Left over from an earlier level: an empty board that the outcome check would read as won.
    StartLevel(0);
    runner.Step();
    // Done after the start but before the board request at about 0.4 s, so the request finds
    // nobody to answer it.
    Play().CubeManager.Reset();  // "Start0" reaches no builder
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType != 0; }, 2.0f));
    // The first outcome seen is the lost one; a win would show kClearedRecording here.
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kNoLifeLeft);
    runner.RunFor(1.0f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kGameOverDialog);
    EXPECT_FALSE(Store().HasKey("RunMaxLevel"));
}

// One lock covers all three buttons, so whichever is pressed first blocks the others for a while.
// Level 239 is the last one, and its clear dialog is FinalPanel9 instead of FinalPanel.
TEST_F(MainGameFlow, AgainNextAndExitShareOneLock) {
    StartAndPlay(239);
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 2.0f));
    EXPECT_TRUE(Shown("UiPanel/FinalPanel9"));
    EXPECT_FALSE(Shown("UiPanel/FinalPanel"));
    EXPECT_EQ(TextOf("UiPanel/FinalPanel9/Canvas/TextFinalLevel"), "240");

    // Next on the last level wraps to the first; Exit in the same lock period is ignored.
    StartScript::shared.InterstitialShowFlag = false;
    // Exit raises InterstitialShowFlag, so finding it still false afterwards shows that the second
    // press was dropped. It has to be read before the step, as a level start may raise it as well.
    Play().OnButtonNext();
    Play().OnButtonExit();
    EXPECT_EQ(MenuScript::shared.SelLevelB, 0);
    EXPECT_TRUE(Log().HasLine("Play Next"));
    EXPECT_FALSE(StartScript::shared.InterstitialShowFlag);
    runner.Step(2);
    EXPECT_EQ(Eng().ActiveSceneName(), "MainGame");
    EXPECT_EQ(Play().SelLevel, 0);

    // The new scene's manager starts locked for 0.5 s.
    Play().OnButtonExit();
    // A press that got through would have led to LevelChallenge by this step.
    runner.Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "MainGame");
    runner.RunFor(0.5f);
    Play().OnButtonNext();
    EXPECT_EQ(MenuScript::shared.SelLevelB, 1);
    Play().OnButtonAgain();  // within Next's lock
    EXPECT_EQ(Log().CountContaining("Play Again"), 0);
    runner.Step(2);
    EXPECT_EQ(Play().SelLevel, 1);

    runner.RunFor(0.6f);
    Play().OnButtonAgain();
    runner.Step(2);
    EXPECT_EQ(Play().SelLevel, 1);
    EXPECT_EQ(Log().CountContaining("Play Again"), 1);
    runner.RunFor(0.6f);
    Play().OnButtonExit();
    EXPECT_TRUE(StartScript::shared.InterstitialShowFlag);
    runner.Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
}

// A catch starts a delay rather than adding the life directly, and a second catch during it starts
// the delay again. Above three lives, one icon and a number replace the row of icons.
TEST_F(MainGameFlow, AnExtraLifeCountsAfterItsDelayAndShowsAsACountAboveThree) {
    StartAndPlay(0);
    PlayScript& play = Play();
    PlayScript::shared.AddLifeCountFlag = true;
    runner.Step();
    EXPECT_FALSE(PlayScript::shared.AddLifeCountFlag);
    runner.RunFor(0.2f);
    PlayScript::shared.AddLifeCountFlag = true;  // a second catch restarts the delay
    // About 0.5 s after the first catch and 0.3 s after the second, nothing has been added yet;
    // 0.2 s later the single life is there.
    runner.RunFor(0.3f);
    EXPECT_EQ(play.LifeCount, 3);
    runner.RunFor(0.2f);
    EXPECT_EQ(play.LifeCount, 4);
    runner.RunFor(1.0f);
    EXPECT_EQ(play.LifeCount, 4) << "two catches 0.2 s apart give one life";
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife0"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "ImageLife1"));
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextLife"), "X4");

    MakeCube::shared.FinalFlag = 9;
    runner.Step(3);
    EXPECT_EQ(play.LifeCount, 3);
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife2"));
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextLife"), "");
}

TEST_F(MainGameFlow, TheClockShowsMinutesAndSecondsWithoutHours) {
    StartAndPlay(0);
    PlayScript& play = Play();
    // 3725 s are 1 h 2 min 5 s, and the hour is dropped. After one step of 1/60 s the elapsed time
    // is 3725 s plus half a frame (1/120 s); aiming at the exact second could let rounding show
    // 02:04.
    play.StartRunTime = static_cast<float>(Eng().GetTime().time) - 3725.0f + 1.0f / 120.0f;
    runner.Step();
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTime"), "02:05");
}

// KeyBusyTime at or below zero means that no lock was taken, which together with the log tells an
// ignored press from an accepted one.
TEST_F(MainGameFlow, HintAndReshuffleStayWithoutEffect) {
    StartAndPlay(0);
    PlayScript& play = Play();
    play.OnButtonHint();
    play.OnButtonReshuffle();
    EXPECT_EQ(Log().CountContaining("OnButtonHint"), 0);
    EXPECT_LE(play.KeyBusyTime, 0.0f);
    // With a selection the hint logs, but no hint is granted: no lock, no message.
    MakeCube::shared.CardSeledAmount = 1;
    play.OnButtonHint();
    play.OnButtonReshuffle();
    EXPECT_EQ(Log().CountContaining("OnButtonHint"), 1);
    EXPECT_EQ(Log().CountContaining("OnButtonReshuffle"), 0);
    EXPECT_LE(play.KeyBusyTime, 0.0f);
    // The target button only takes its lock.
    play.OnButtonTarget();
    EXPECT_FLOAT_EQ(play.KeyBusyTime, 0.75f);
}

}  // namespace
}  // namespace game::flowtest

namespace game::flowtest {
namespace {

using engine::Object;

// Gives the position of a level in the name table. A name that is not found gives the table's
// size, one past the last valid index.
int LevelIndexOf(std::string_view name) {
    const auto& names = TableName::NameLevelbuf;
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

// A hard board carries C tiles beside the counted S tiles. Taking every C tile and all S tiles
// but one away must leave the level in play; only the last S tile clears it.
TEST_F(MainGameFlow, OnlyTheCountedTilesClearTheBoard) {
    StartAndPlay(LevelIndexOf("01_mh_L83"));
    const int counted = MakeCube::shared.CardDefAmount;
    engine::Object* ball = Eng().GetWorld().Create("MastBall");
    // The contact is built by hand with the ball on both sides, so OnContact can be called
    // directly without waiting for a real collision.
    const engine::Collision contact(ball->Ref(), ball->Ref(), nullptr, {});
    // Hits the tiles whose name begins with the given letter, except the first `leave` of them,
    // and returns how many were found, the spared ones included. Tiles are collected first, so the
    // walk over the children is finished before a hit can change them.
    auto hitAll = [&](char kind, size_t leave) {
        std::vector<BrickScript*> tiles;
        for (Object* o : Eng().Find("MjMastObj")->Children()) {
            if (o->Name()[0] == kind && o->GetComponent<BrickScript>() != nullptr) {
                tiles.push_back(o->GetComponent<BrickScript>());
            }
        }
        for (size_t i = leave; i < tiles.size(); ++i) {
            tiles[i]->OnContact(contact);
        }
        return tiles.size();
    };
    ASSERT_GT(hitAll('C', 0), 0u) << "the board has no C tiles";
    EXPECT_EQ(MakeCube::shared.CardAmount, counted);
    // The return value includes the spared tile, so it must equal the full count although one S
    // tile is left standing.
    ASSERT_EQ(hitAll('S', 1), static_cast<size_t>(counted));
    ball->SetName("TestBall");
    // Two seconds are longer than the 1.5 s a cleared board needs to reach its dialog, so a false
    // win would show.
    runner.RunFor(2.0f);
    EXPECT_EQ(MakeCube::shared.CardAmount, 1);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kPlaying)
        << "a counted tile still stands";
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTiles"),
              std::to_string(counted - 1) + "/" + std::to_string(counted));

    ball->SetName("MastBall");
    hitAll('S', 0);
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextTiles"),
              std::to_string(counted) + "/" + std::to_string(counted));
}

// The Start button has no business on a result dialog: pressed there, it must neither reopen
// the level nor record its finish again.
TEST_F(MainGameFlow, StartOnTheClearDialogChangesNothing) {
    StartAndPlay(0);
    while (MakeCube::shared.CardAmount > 0) {
        HitTiles(std::min(3, MakeCube::shared.CardAmount));
        runner.Step();
    }
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    runner.RunFor(3.0f);  // past every button lock
    // Pressed only after the wait, so that a running lock cannot be the reason for nothing
    // happening.
    Play().OnButtonStart();
    runner.RunFor(3.0f);
    EXPECT_EQ(PlayScript::shared.GameOverType, PlayScript::kClearDialog);
    EXPECT_EQ(Play().TaskStep, PlayScript::kStepClearShown);
    // A second finish would have raised the count to 2, as it does when the level is replayed
    // through Again.
    EXPECT_EQ(Store().GetInt("RecordCount0_0"), 1);
    EXPECT_EQ(CountPlayed("Sounds/Completed"), 1);
}

}  // namespace
}  // namespace game::flowtest
