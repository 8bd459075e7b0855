/*
 * Plays a level frame by frame and checks how hit tiles turn into points, bonus popups, sounds, a
 * rolling score text and bar fills. The tests hit tiles or write counters straight into
 * PlayScript::shared, step the runner, then read the objects under kCanvas and kPanel. A bonus
 * waits in BonusIdx until a frame takes it out and makes one popup, so the number of steps between
 * a hit and a check matters. The displayed score lags behind CurrentScore and catches up over
 * several frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Scripts/Sub/ScoreBarScript.h"
#include "game/Scripts/Sub/TimeBarScript.h"
#include "tests/flow/FlowFixture.h"

namespace game::flowtest {
namespace {

using engine::Object;

class Scoring : public MainGameFlow {
  protected:
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test: BonusAdd10 and BonusAdd100 both pass, a name with BonusAdd further in does not.
    std::vector<Object*> Popups() {
        std::vector<Object*> out;
        for (Object* child : Eng().FindPath(kCanvas)->Children()) {
            if (child->Name().rfind("BonusAdd", 0) == 0) {
                out.push_back(child);
            }
        }
        return out;
    }
    int PopupCount() {
        int n = 0;
        for (Object* child : Eng().FindPath(kCanvas)->Children())
            n += child->Name().rfind("BonusAdd", 0) == 0;
        return n;
    }
};

TEST_F(Scoring, AChainOfTwelvePays320BonusPointsOnePopupPerFrame) {
    StartAndPlay(0);
    // The chain length decides the bonus, so it must start at zero for tile 4 to be the first that
    // pays.
    PlayScript::shared.HitBrickCount = 0;
    Audio().ClearPlayed();
    std::vector<std::string> popupNames;
    for (int tile = 1; tile <= 12; ++tile) {
        const int before = PopupCount();
        HitTiles(1);
        runner.Step();
        const int made = PopupCount() - before;
        EXPECT_EQ(made, tile >= 4 ? 1 : 0) << "tile " << tile;
        // A new popup is appended to the canvas, so the last child is the one this frame made.
        if (made == 1)
            popupNames.push_back(Eng().FindPath(kCanvas)->Children().back()->Name());
    }
    // One point for each of the 12 tiles, plus 3 x 10 + 20 + 30 + 40 + 2 x 50 + 100 = 320.
    EXPECT_EQ(PlayScript::shared.CurrentScore, 12 + 320);
    EXPECT_EQ(popupNames, (std::vector<std::string>{"BonusAdd10", "BonusAdd10", "BonusAdd10",
                                                    "BonusAdd20", "BonusAdd30", "BonusAdd40",
                                                    "BonusAdd50", "BonusAdd50", "BonusAdd100"}));
    // Bonuses of 20 and up replace the tile's hit cue in the one slot.
    runner.Step();
    // Tiles 1 to 3 earn no bonus and tiles 4 to 6 earn 10, which leaves six hit cues; tiles 7 to
    // 12 earn 20 or more and give the other six.
    EXPECT_EQ(CountPlayed("Sounds/HitBrick"), 6);
    EXPECT_EQ(CountPlayed("Sounds/Good"), 6);
    runner.RunFor(0.5f);
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextScore"), "332");
}

TEST_F(Scoring, APopupSitsOnTheCanvasNearTheOriginFadesAndGoesAfterOneAndAHalfSeconds) {
    StartAndPlay(0);
    const float originZ = Eng().FindPath(std::string(kPanel) + "BonusImageOrg")->LocalPosition().z;
    for (int i = 0; i < 8; ++i)
        PlayScript::shared.BonusIdx[static_cast<size_t>(i)] = 3;
    // One queued bonus becomes a popup per frame, so eight filled slots need eight steps.
    runner.Step(8);
    std::vector<Object*> popups = Popups();
    ASSERT_EQ(popups.size(), 8u);
    for (Object* popup : popups) {
        // The popup's place on the canvas, from the point its anchor pins it to.
        const engine::UiRect* rect = popup->GetComponent<engine::UiRect>();
        ASSERT_NE(rect, nullptr);
        const engine::Vec3 p = popup->LocalPosition() - engine::Vec3(rect->appliedAnchor, 0.0f);
        EXPECT_EQ(popup->Parent(), Eng().FindPath(kCanvas));
        EXPECT_EQ(popup->LocalScale(), engine::Vec3(0.75f));
        EXPECT_FLOAT_EQ(p.z, originZ);
        EXPECT_GE(p.x, -300.0f);
        EXPECT_LE(p.x, 300.0f);
        // Together with the range above, this allows seven columns: -300, -200 and so on up to
        // 300.
        EXPECT_FLOAT_EQ(std::fmod(p.x, 100.0f), 0.0f);
        EXPECT_GE(p.y, -40.0f);
        EXPECT_LE(p.y, 30.0f);
    }
    Object* first = popups.front();
    const float startY = first->Position().y;
    runner.RunFor(0.6f);
    ASSERT_EQ(PopupCount(), 8);
    EXPECT_GT(first->Position().y, startY) << "it floats up";
    EXPECT_LT(first->GetComponent<engine::Image>()->color.w, 1.0f) << "and fades";
    // The youngest popup was made in the last of the eight steps and has now lived about 1.6
    // seconds, past the limit. The pointers in popups must not be used from here on.
    runner.RunFor(1.0f);
    EXPECT_EQ(PopupCount(), 0);
}

TEST_F(Scoring, OnlyEightBonusesWaitTheLaterOnesOfABurstAreLost) {
    StartAndPlay(0);
    PlayScript::shared.HitBrickCount = 0;
    HitTiles(12);  // all in one frame: chain 4 to 12 queue nine bonuses into eight slots
    for (int slot : PlayScript::shared.BonusIdx)
        EXPECT_GE(slot, 0);
    for (int frame = 0; frame < 10; ++frame) {
        const int before = PopupCount();
        runner.Step();
        EXPECT_EQ(PopupCount() - before, frame < 8 ? 1 : 0) << "frame " << frame;
    }
    // The ninth bonus, the 100 for chain 12, found no free slot and is not paid either: 12 + 220 =
    // 232.
    EXPECT_EQ(PlayScript::shared.CurrentScore, 12 + 10 + 10 + 10 + 20 + 30 + 40 + 50 + 50);
}

TEST_F(Scoring, TheDisplayCounterRollsUpInHundredsThenTensThenJumps) {
    StartAndPlay(0);
    PlayScript& play = Play();
    PlayScript::shared.CurrentScore = 345;
    std::vector<int> shown;
    for (int i = 0; i < 9; ++i) {
        runner.Step();
        shown.push_back(play.CurrentScoreo);
    }
    // From 300 the gap is 45, too small for a hundred, so tens follow; at 340 the gap is 5 and the
    // counter jumps to 345, where it rests.
    EXPECT_EQ(shown, (std::vector<int>{100, 200, 300, 310, 320, 330, 340, 345, 345}));
    PlayScript::shared.CurrentScore = 100;  // never rolls down
    runner.Step();
    EXPECT_EQ(play.CurrentScoreo, 345);
}

TEST(Bars, FillFromTheirCounters) {
    struct BoardCase {
        int built, left;
        float fill;
    };
    // The fill is the share already cleared, (144 - 36) / 144 = 0.75, held at 1 when left drops
    // below zero. With nothing built there is no share, and -1 cannot be mistaken for a real fill.
    for (const BoardCase& c :
         {BoardCase{144, 144, 0.0f}, BoardCase{144, 36, 0.75f}, BoardCase{144, 0, 1.0f},
          BoardCase{10, -2, 1.0f}, BoardCase{0, 0, -1.0f}}) {
        EXPECT_FLOAT_EQ(ScoreBarScript::Fill(c.built, c.left), c.fill) << c.built << " " << c.left;
    }
    EXPECT_FLOAT_EQ(TimeBarScript::Fill(7.0f, 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(TimeBarScript::Fill(7.0f, 3.5f), 0.5f);
    EXPECT_FLOAT_EQ(TimeBarScript::Fill(7.0f, -0.5f), 1.0f) << "an overrun countdown stays full";
    EXPECT_FLOAT_EQ(TimeBarScript::Fill(0.0f, 0.0f), 1.0f);
}

TEST_F(Scoring, TheProgressBarIsLeftAloneWhileNoBoardIsCounted) {
    StartLevel(0);
    Object* bar = Eng().FindPath(std::string(kPanel) + "TimeBar0");
    bar->SetLocalScale({0.3f, 2.0f, 1.0f});
    runner.Step();  // before "Start0": nothing built
    EXPECT_EQ(bar->LocalScale(), engine::Vec3(0.3f, 2.0f, 1.0f));
    RunUntilPlaying();
    // Integer division rounds down, so the expected value below repeats it instead of using 0.5:
    // with 7 tiles, 3 are hit and the bar shows 3/7.
    HitTiles(MakeCube::shared.CardDefAmount / 2);
    runner.Step();
    const float half = static_cast<float>(MakeCube::shared.CardDefAmount / 2) /
                       static_cast<float>(MakeCube::shared.CardDefAmount);
    EXPECT_FLOAT_EQ(bar->LocalScale().x, half);
    EXPECT_FLOAT_EQ(bar->LocalScale().y, 2.0f);
}

}  // namespace
}  // namespace game::flowtest
