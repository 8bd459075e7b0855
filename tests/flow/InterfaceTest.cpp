/*
 * Plays the interface of the play scene and the menu at several screen sizes, pressing and
 * measuring widgets where the layout really puts them. RectOf turns a scene path into a screen
 * rectangle, and Swipe and PressEach turn rectangles into finger presses, so a button drawn in one
 * place but pressable in another fails. Dialogs are reached by setting shared game state, such as
 * an empty board or no lives, and running until GameOverType reports the end. Buttons share a
 * lock, KeyBusyTime, which has to run out before the next press counts. Several checks read the
 * whole log or a flag left by an earlier press, so the order of steps matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/FramePrep.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/StoreKeys.h"
#include "tests/flow/FlowFixture.h"

namespace game::flowtest {
namespace {

using engine::Vec2;
using engine::Vec4;

// Screen size in pixels, the parameter each test runs with.
struct Screen {
    int width, height;
};

/// The play scene on a phone-sized screen, pressed only where its widgets are laid out.
class Interface : public MainGameFlow, public ::testing::WithParamInterface<Screen> {
  protected:
    // Runs before a test loads its scene, so the first layout already uses this size.
    void SetUp() override { Eng().SetScreenSize(GetParam().width, GetParam().height); }

    // Gives left, bottom, right and top in x, y, z and w, in pixels with y growing upwards. A
    // missing or unlaid widget fails the test but does not stop it; the caller then works with the
    // zero rectangle.
    Vec4 RectOf(const std::string& path) {
        Vec4 r(0.0f);
        engine::Object* o = Eng().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        EXPECT_TRUE(o != nullptr && Ui().ScreenRect(*o, r)) << path << " is not laid out";
        return r;
    }
    static Vec2 Centre(const Vec4& r) { return {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f}; }

    /// A finger down at `from`, moved to `to`, lifted there.
    void Swipe(Vec2 from, Vec2 to) {
        // Each phase gets a frame of its own, so the engine sees a press, a move and a release
        // rather than only the last of them. With both points equal this is a plain tap.
        runner.PointerDown(from);
        runner.Step();
        runner.PointerDown(to);
        runner.Step();
        runner.PointerUp();
        runner.Step();
    }
    // Three seconds is the limit for the longest locks seen here, which start above 2 s.
    void WaitForLock() {
        ASSERT_TRUE(runner.RunUntil([&] { return Play().KeyBusyTime <= 0.0f; }, 3.0f));
    }

    struct Press {
        std::string path;
        // Optional; prepares the button once the lock is over and before its rectangle is read.
        std::function<void()> before;
        // Tells whether the click took effect. It must be false until the real click, since the
        // two presses that should do nothing are checked with it as well.
        std::function<bool()> ran;
    };
    /// Each button: a tap beside it and a press that slides off do nothing, a tap on it does.
    void PressEach(const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            SCOPED_TRACE(p.path);
            WaitForLock();
            if (p.before) {
                p.before();
            }
            const Vec4 r = RectOf(p.path);
            const Vec2 beside(r.z + 6.0f, (r.y + r.w) * 0.5f);
            // Another button may lie 6 pixels to the right. A tap there would rightly press that
            // one and start the lock, so the check is left out.
            const bool besideFree = Ui().PressableAt(beside) == nullptr;
            if (besideFree) {
                Swipe(beside, beside);
                EXPECT_FALSE(p.ran()) << "a tap beside the button pressed it";
            }
            // Pressed in the middle and lifted 40 pixels beyond the lower left corner: a click
            // needs the release on the button too.
            Swipe(Centre(r), Vec2(r.x - 40.0f, r.y - 40.0f));
            EXPECT_FALSE(p.ran()) << "a press that slid off still clicked";
            // Follows the failed presses without waiting, so it also shows that they did not start
            // the lock.
            ASSERT_TRUE(runner.Click(p.path));
            EXPECT_TRUE(p.ran());
        }
    }
};

TEST_P(Interface, EveryHudButtonWorksWhereItIsDrawnAndNowhereElse) {
    StartLevel(3);
    runner.RunFor(0.55f);  // the scene's first button lock is over, play not yet released
    // Start releases play at once and then goes away.
    const std::string start = std::string(kPanel) + "PbStart";
    ASSERT_FALSE(Play().StartRunFlag);
    const Vec4 r = RectOf(start);
    // Slides off past the upper right corner; play must stay unreleased, which leaves the button
    // there for the real click.
    Swipe(Centre(r), Vec2(r.z + 60.0f, r.w + 60.0f));
    EXPECT_FALSE(Play().StartRunFlag);
    ASSERT_TRUE(runner.Click(start));
    EXPECT_TRUE(Play().StartRunFlag);
    runner.Step();
    EXPECT_FALSE(Shown(std::string(kPanel) + "PbStart"));
    RunUntilPlaying();

    // Set after play has begun and before the hint and reshuffle buttons are pressed, whose
    // handlers are recognised by their log lines.
    PlayScript::shared.HintCount = 1;
    PlayScript::shared.ReshuffleCount = 1;
    MakeCube::shared.CardSeledAmount = 1;
    // HasLine searches the whole log, so this works for a line not logged before; PressEach would
    // notice an older one at its first check.
    const auto logged = [&](const char* line) {
        return [this, line] { return Log().HasLine(line); };
    };
    // The order counts. ButtonSoundOn clears the flag that ButtonSoundOff then sets again. For the
    // last three the sign is the lock itself: it has run out before each press, so a value above
    // 0.5 or 2 can only come from the click. The editor panel opened for Save stays open for Load.
    PressEach({
        {std::string(kPanel) + "ButtonSoundOn", nullptr, [&] { return !Play().SelSoundFlag; }},
        {std::string(kPanel) + "ButtonSoundOff", nullptr, [&] { return Play().SelSoundFlag; }},
        {std::string(kPanel) + "ButtonHint", nullptr, logged("OnButtonHint")},
        {std::string(kPanel) + "ButtonReshuffle", nullptr, logged("OnButtonReshuffle")},
        {std::string(kPanel) + "ButtonTarget", nullptr, [&] { return Play().KeyBusyTime > 0.5f; }},
        {std::string(kPanel) + "Editor/Save",
         [&] {
             Eng().FindPath(std::string(kPanel) + "Editor")->SetActive(true);
             // The panel needs one frame to be laid out before RectOf can measure its button.
             runner.Step();
         },
         [&] { return Play().KeyBusyTime > 2.0f; }},
        {std::string(kPanel) + "Editor/Load", nullptr, [&] { return Play().KeyBusyTime > 2.0f; }},
    });
}

TEST_P(Interface, TheClearDialogsButtonsWorkAndTheFieldBehindItTakesNoPress) {
    StartAndPlay(2);
    // An empty board counts as cleared, which brings up the dialog with GameOverType 2.
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    const std::string dialog = "UiPanel/FinalPanel/Canvas/";

    // The dimmed field: the hint button under the dialog cannot be reached.
    PlayScript::shared.HintCount = 1;
    MakeCube::shared.CardSeledAmount = 1;
    WaitForLock();
    const Vec4 hint = RectOf(std::string(kPanel) + "ButtonHint");
    // Not even the button drawn at that point may answer while the dialog lies over it.
    EXPECT_EQ(Ui().PressableAt(Centre(hint)), nullptr);

    const std::string score = TextOf(dialog + "TextFinal");
    EXPECT_EQ(score, std::to_string(Play().LevelScore));
    PressEach({{dialog + "ButtonAgain", nullptr, [&] { return Log().HasLine("Play Again"); }}});
    runner.Step();
    // Again has left the finished dialog, so the level is loaded and cleared once more to reach
    // the Next button.
    StartAndPlay(2);
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    PressEach({{dialog + "ButtonNext", nullptr, [&] { return Log().HasLine("Play Next"); }}});
    runner.Step();
    EXPECT_EQ(Play().SelLevel, 3);
    // Next has already loaded level 3, so it is enough to wait for play; another StartAndPlay
    // would hide a failed change of level.
    RunUntilPlaying();
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    // Exit is recognised by this flag turning true, so it is lowered first.
    PressEach({{dialog + "ButtonExit", [] { StartScript::shared.InterstitialShowFlag = false; },
                [&] { return StartScript::shared.InterstitialShowFlag; }}});
    runner.Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
}

TEST_P(Interface, TheGameOverDialogsButtonsWork) {
    for (const char* button : {"ButtonAgain", "ButtonNext", "ButtonExit"}) {
        SCOPED_TRACE(button);
        StartAndPlay(5);
        // No lives together with this FinalFlag ends the game as lost: GameOverType 10 instead of
        // the 2 of a cleared level.
        Play().LifeCount = 0;
        MakeCube::shared.FinalFlag = 9;
        ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 10; }, 4.0f));
        StartScript::shared.InterstitialShowFlag = false;
        // The log runs through all three rounds, so only lines added after this count prove a
        // click. Again and Next log a line beginning with "Play "; Exit raises the flag lowered
        // above.
        const int before = Log().CountContaining("Play ");
        PressEach({{std::string("UiPanel/OverPanel/Canvas/") + button, nullptr, [&] {
                        return Log().CountContaining("Play ") > before ||
                               StartScript::shared.InterstitialShowFlag;
                    }}});
        runner.Step();
        EXPECT_EQ(Eng().ActiveSceneName(),
                  std::string(button) == "ButtonExit" ? "LevelChallenge" : "MainGame");
    }
}

TEST_P(Interface, ButtonLabelsAndIconsLieOnTheirButtons) {
    StartLevel(3);
    runner.RunFor(0.55f);  // Start still waits to be pressed
    for (const char* button :
         {"PbStart", "ButtonHint", "ButtonReshuffle", "ButtonTarget", "ButtonSoundOn"}) {
        SCOPED_TRACE(button);
        const std::string path = std::string(kPanel) + button;
        const Vec4 r = RectOf(path);
        engine::Object* o = Eng().FindPath(path);
        ASSERT_NE(o, nullptr);
        for (size_t i = 0; i < o->ChildCount(); ++i) {
            const std::string child = path + "/" + o->Child(i)->Name();
            const Vec2 c = Centre(RectOf(child));
            // Only the centre of a child has to lie inside its button; a label may reach over the
            // edge.
            EXPECT_TRUE(c.x > r.x && c.x < r.z && c.y > r.y && c.y < r.w)
                << child << " is off its button (a tall screen lowered it alone)";
        }
    }
}

TEST_P(Interface, TheGameOverTitleDropsOntoTheTopOfItsDialog) {
    StartAndPlay(5);
    Play().LifeCount = 0;
    MakeCube::shared.FinalFlag = 9;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 10; }, 4.0f));
    runner.RunFor(1.0f);  // the drop takes 0.7 s
    // The title is an object of its own, outside the dialog's panel, so nothing in the panel's
    // layout keeps it in line with the frame.
    engine::Object* title = Eng().FindPath("text_gameover/Text");
    ASSERT_NE(title, nullptr);
    Vec4 drawn(0.0f);
    ASSERT_TRUE(Ui().ScreenRect(*title, drawn)) << "the title is not laid out";
    EXPECT_GT(title->GetComponent<engine::Text>()->color.a, 0.0f);
    const Vec4 frame = RectOf("UiPanel/OverPanel/Canvas/Frame");
    const Vec4 caption = RectOf("UiPanel/OverPanel/Canvas/TextOver");
    const Vec2 c = Centre(drawn);
    // Within 2 percent of the width, about 22 pixels on a screen 1080 wide.
    EXPECT_NEAR(c.x, Centre(frame).x, 0.02f * static_cast<float>(GetParam().width))
        << "centred on the dialog";
    // With y growing upwards, w is the top edge: the title's middle lies above the caption's top
    // and its own top below the frame's.
    EXPECT_GT(c.y, caption.w) << "above the caption";
    EXPECT_LT(drawn.w, frame.w) << "inside the dialog's frame";
    EXPECT_EQ(Log().CountContaining("missing template"), 0) << "only the title answers";
}

TEST_P(Interface, TextsAndButtonsStayOnTheScreenAndAreBigEnoughForAFinger) {
    StartAndPlay(0);
    MakeCube::shared.CardAmount = 0;
    ASSERT_TRUE(runner.RunUntil([] { return PlayScript::shared.GameOverType == 2; }, 3.0f));
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    // Scale against a 1080 by 1400 layout, the tighter direction deciding. At 540x1170 it is 0.5,
    // so a button must be 44 pixels high; at 1280x800 the height decides with 0.571, which gives
    // about 50.
    const float unit = std::min(w / 1080.0f, h / 1400.0f);
    for (const char* path :
         {"UiPanel/MenuPanel/Canvas/TextLevel", "UiPanel/MenuPanel/Canvas/TextScore",
          "UiPanel/MenuPanel/Canvas/TextTime", "UiPanel/MenuPanel/Canvas/ButtonSoundOn",
          "UiPanel/MenuPanel/Canvas/ButtonHint", "UiPanel/FinalPanel/Canvas/TextFinal",
          "UiPanel/FinalPanel/Canvas/ButtonAgain", "UiPanel/FinalPanel/Canvas/ButtonExit"}) {
        SCOPED_TRACE(path);
        const Vec4 r = RectOf(path);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.z, w);
        EXPECT_LE(r.w, h);
        // Only buttons need a finger's height; texts just have to stay on the screen.
        if (std::string(path).find("Button") != std::string::npos) {
            EXPECT_GE(r.w - r.y, 88.0f * unit) << "a finger's height at the reference width";
        }
    }
}

TEST_P(Interface, ALostLifeEmptiesAHeartAndTheSlotStaysDrawn) {
    StartAndPlay(0);
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife2"));
    Play().DeadOneProc();
    runner.Step();
    EXPECT_FALSE(Shown(std::string(kPanel) + "ImageLife2"));
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife1"));
    Vec4 slot;
    // The slot is a widget of its own behind the heart image, so it still has a rectangle when the
    // image is hidden.
    EXPECT_TRUE(Ui().ScreenRect(*Eng().FindPath(std::string(kPanel) + "LifeSlot2"), slot));
}

TEST_P(Interface, ACaughtItemFliesFromThePaddleToThePanelAndGoes) {
    StartAndPlay(0);
    Play().DeadOneProc();  // an empty heart for the extra life to fill
    runner.Step();
    struct Case {
        std::string item;
        std::string target;
    };
    // The first item flies to the panel's frame, the second to the slot emptied above.
    for (const Case& c : {Case{"Item3", "HudFrame"}, Case{"Item8", "LifeSlot2"}}) {
        SCOPED_TRACE(c.item);
        engine::Object* paddle = Eng().Find("Paddle");
        ASSERT_NE(paddle, nullptr);
        // The digit after "Item" completes the template's path, so Item3 comes from ItemObject3.
        // Placed right on the paddle, it is caught within the next frames.
        engine::Object* item = Eng().Instantiate("CellsObject/ItemObject" + c.item.substr(4),
                                                 paddle->Position(), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(item, nullptr);
        // The badge looked for below is named after the item, "Caught" plus this name.
        item->SetName(c.item);
        const std::string badgePath = std::string(kPanel) + "Caught" + c.item;
        ASSERT_TRUE(runner.RunUntil([&] { return Eng().FindPath(badgePath) != nullptr; }, 0.5f));
        runner.Step();  // laid out
        engine::Camera* camera = Eng().MainCamera();
        ASSERT_NE(camera, nullptr);
        Vec2 caught(0.0f);
        // Projects the paddle's place in the world to screen pixels, the space the badge's
        // rectangle is in.
        ASSERT_TRUE(engine::ScreenPointOf(*camera, camera->GetObject().WorldMatrix(),
                                          paddle->Position(), GetParam().width, GetParam().height,
                                          caught));
        const Vec2 start = Centre(RectOf(badgePath));
        EXPECT_LT(glm::length(start - caught), 0.1f * static_cast<float>(GetParam().width))
            << "it starts where the paddle caught it";
        // The flight is over after 0.65 s, while the badge is still there to be measured; 0.5 s
        // later it has faded and is gone.
        runner.RunFor(0.65f);
        const Vec2 target = Centre(RectOf(std::string(kPanel) + c.target));
        EXPECT_LT(glm::length(Centre(RectOf(badgePath)) - target), 2.0f)
            << "it has landed on " << c.target;
        runner.RunFor(0.5f);
        EXPECT_EQ(Eng().FindPath(badgePath), nullptr) << "it faded and went";
    }
    // Checked after both flights, because the second item is the one that gives the life back.
    EXPECT_TRUE(Shown(std::string(kPanel) + "ImageLife2")) << "the extra life filled the heart";
}

TEST_P(Interface, TheMenuHeaderShowsHowFarThePlayerHasCome) {
    // Stored before the scene loads, since the menu fills its header from the store. The unlocked
    // level counts from 0: 2 is shown as LEVEL 3 and as 2 cleared out of 240. The best score is
    // the sum of the level records, 120 + 35 = 155.
    Store().SetInt(keys::kUnlockedLevel, 2);
    Store().SetInt(keys::Record(keys::kRecordScore, 0, 0), 120);
    Store().SetInt(keys::Record(keys::kRecordScore, 0, 1), 35);
    ASSERT_TRUE(Eng().LoadSceneNow("Menu"));
    runner.Step(2);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"TextLevel", "LEVEL 3"},
        {"TextTiles", "TILES " + std::to_string(MakeCube::shared.CardEatCount)},
        {"TextTime", "CLEARED 2/240"},
        {"TextBest", "BEST 155"}};
    const float h = static_cast<float>(GetParam().height);
    for (const auto& [name, shown] : texts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextOf("Canvas/" + name), shown);
        const Vec4 r = RectOf("Canvas/" + name);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.z, static_cast<float>(GetParam().width));
        EXPECT_LE(r.w, h) << "on the screen";
        // The lower edge has to lie in the top fifth of the screen.
        EXPECT_GT(r.y, h - 0.2f * h) << "in the header at the top";
    }
    // The bar is scaled by the cleared share, 2 / 240 = 0.0083.
    EXPECT_NEAR(Eng().FindPath("Canvas/ProgressBar")->LocalScale().x, 2.0f / 240.0f, 1e-6f);
    // The header stays above the menu's own title.
    EXPECT_GT(RectOf("Canvas/TextTime").y, RectOf("MenuGroup/Canvas/Title").w);
}

// A press that lands on a HUD button is the button's, wherever the finger goes next: it never
// aims or launches before play, nor drags the paddle after; a press on the open field does.
TEST_P(Interface, APressOnAHudButtonNeverMovesThePaddle) {
    StartAndPlay(3);
    engine::Object* paddle = Eng().Find("Paddle");
    engine::Object* target = Eng().Find("StartTargat");
    ASSERT_NE(paddle, nullptr);
    ASSERT_NE(target, nullptr);
    const float across = 0.2f * static_cast<float>(GetParam().width);
    // Takes its point by value and moves it a fifth of the screen's width in ten frames with the
    // finger down, so a drag begun on a button ends well away from it.
    auto dragFrom = [&](Vec2 at) {
        runner.PointerDown(at);
        runner.Step();
        for (int i = 0; i < 10; ++i) {
            at.x += across / 10.0f;
            runner.PointerDown(at);
            runner.Step();
        }
        runner.PointerUp();
        runner.Step();
    };
    const std::vector<std::string> buttons = {"ButtonSoundOn", "ButtonHint", "ButtonReshuffle",
                                              "ButtonTarget"};
    // Middle of the width and 30 percent up from the bottom, where no button takes the press.
    const Vec2 field(0.5f * static_cast<float>(GetParam().width),
                     0.3f * static_cast<float>(GetParam().height));
    // The order is needed: the drag on the open field that ends the first pass launches the ball,
    // and the second pass relies on it.
    for (const bool launched : {false, true}) {
        for (const std::string& button : buttons) {
            SCOPED_TRACE(button + (launched ? " in play" : " before the launch"));
            WaitForLock();
            // Read after the lock has run out and just before the drag, so any later difference
            // comes from this press.
            const float paddleX = paddle->Position().x;
            const float targetX = target->Position().x;
            dragFrom(Centre(RectOf(std::string(kPanel) + button)));
            EXPECT_FLOAT_EQ(paddle->Position().x, paddleX);
            EXPECT_FLOAT_EQ(target->Position().x, targetX);
            EXPECT_EQ(PaddleScript::shared.StartFiredFlag, launched);
        }
        // The same press on the open field aims (and its release launches), or drags.
        const float paddleX = paddle->Position().x;
        const float targetX = target->Position().x;
        dragFrom(field);
        EXPECT_TRUE(PaddleScript::shared.StartFiredFlag);
        // The same gesture has two effects: after the launch it drags the paddle, before it the
        // aim moves.
        if (launched) {
            EXPECT_GT(paddle->Position().x, paddleX + 1.0f);
        } else {
            EXPECT_GT(target->Position().x, targetX + 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Interface, ::testing::Values(Screen{540, 1170}, Screen{1080, 2436}, Screen{1280, 800}),
    [](const auto& screen) {
        // Gives names such as 540x1170; GoogleTest wants them unique and made of letters, digits
        // and underscores.
        return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
    });

}  // namespace
}  // namespace game::flowtest
