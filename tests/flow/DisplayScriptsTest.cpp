/*
 * Puts display and movement behaviours on objects made in code, steps a headless engine and
 * compares positions, colours, scales, texts and log lines with worked-out values. A typical test
 * gets its behaviour from On, sets public fields or shared state, runs some frames and reads the
 * object back. Because time advances in steps of 1/60 s, landing positions are compared exactly
 * while values read in mid-flight get a tolerance of a frame or two. Static shared state such as
 * PlayScript::shared outlives a single engine, so the fixture resets the part that freezes motion.
 * The letter spacing tests add an interface layer and compare the text mesh laid out with and
 * without the effect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/InterfaceLayer.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/FinalProc.h"
#include "game/Scripts/PlayHintLevelMess.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SpecialEffectsScript.h"
#include "game/Scripts/Sub/AutoRotate.h"
#include "game/Scripts/Sub/FreeMoveScript.h"
#include "game/Scripts/Sub/GuiMoveToScript.h"
#include "game/Scripts/Sub/GuiMoveUpScript.h"
#include "game/Scripts/Sub/MoveToForwardScript.h"
#include "game/Scripts/Sub/MoveToPosScript.h"
#include "game/Scripts/Sub/MoveUpScript.h"
#include "game/Scripts/Sub/ObjFadeoutScript.h"
#include "game/Scripts/Sub/ParticleMoveToPosScript.h"
#include "game/Scripts/Sub/SelfRightRotate.h"
#include "game/Scripts/Sub/SelfRotate.h"
#include "game/Scripts/Sub/TextSpacing.h"
#include "game/Scripts/TextProc.h"
#include "game/Scripts/UI/UI_Script.h"
#include "tests/support/GameTestSupport.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

/// An engine over the shipped assets, stepped at 60 frames a second, with objects made in code.
class Behaviours : public ::testing::Test {
  protected:
    // Declared before the runner, which is built from a reference to it; members are built in this
    // order and destroyed in reverse.
    std::unique_ptr<engine::Engine> eng = testing::MakeEngine(TB_ASSET_DIR);
    engine::HeadlessRunner runner{*eng};

    template <class T>
    T& On(const std::string& name, Vec3 at = Vec3(0.0f)) {
        // The position is set before the behaviour is added, so a script that takes its start or
        // target from where it stands finds the right place. The returned reference is good only
        // while the object lives; tests that expect removal keep an ObjectRef instead.
        Object* o = eng->GetWorld().Create(name);
        o->SetPosition(at);
        return eng->Registry().AddBehaviour<T>(*o);
    }
    float Time() const { return static_cast<float>(eng->GetTime().time); }
    // The field is static and a nonzero value freezes moving scripts, so a test that ends with it
    // set would hold still the objects of the next one.
    void TearDown() override { PlayScript::shared.GameOverType = 0; }
};

// Movement --------------------------------------------------------------------------------------

TEST_F(Behaviours, ParticleMoveToPosWaitsThenFliesAndLandsWhenItsTimeRunsOut) {
    auto& m = On<ParticleMoveToPosScript>("Effect", Vec3(0, 38, 50));
    runner.Step(2);  // the begin frame, then the wait
    EXPECT_EQ(m.Status, 2);
    EXPECT_EQ(m.GetObject().Position(), Vec3(0, 38, 50)) << "nothing moves while it waits";
    ASSERT_TRUE(runner.RunUntil([&] { return m.Status == 3; }, 0.2f));
    // Read in the frame the flight starts, so that 30 steps are 0.5 s and 50 units. The tolerance
    // of 2 is a little over one frame's travel, 100 / 60 = 1.67.
    const float began = Time();
    runner.Step(30);
    EXPECT_NEAR(m.GetObject().Position().x, 100.0f * 0.5f, 2.0f) << "100 units a second";
    // A level that ends freezes it, timers and all, until play resumes.
    PlayScript::shared.GameOverType = 1;
    // Status is already 3 here, so this catches the freeze in mid-flight; the 120 steps are the 2
    // s taken off the duration below.
    const Vec3 held = m.GetObject().Position();
    runner.Step(120);
    EXPECT_EQ(m.GetObject().Position(), held);
    PlayScript::shared.GameOverType = 0;
    // At 100 units a second x = 114 is only 1.14 s away, so a flight of 5.5 s shows that status 9
    // comes from the clock and not from arriving.
    ASSERT_TRUE(runner.RunUntil([&] { return m.Status == 9; }, 10.0f));
    EXPECT_NEAR(Time() - began - 2.0f, 5.5f, 0.05f) << "5.5 s of motion, the frozen 2 s aside";
    EXPECT_EQ(m.GetObject().Position(), Vec3(114, 38, 50));
}

TEST_F(Behaviours, MoveToPosCreepsTowardTheFarRightAtFiveUnitsASecond) {
    auto& m = On<MoveToPosScript>("Slide", Vec3(10, 20, 30));
    runner.Step();
    // Height and depth come from the start position. The target is 1810 units off in x, which at 5
    // a second is about six minutes, so the run below never gets near it.
    EXPECT_EQ(m.NewPosition, Vec3(1820, 20, 30));
    EXPECT_EQ(m.GetObject().Position(), Vec3(10, 20, 30)) << "status 0 waits for a trigger";
    m.Status = 1;
    runner.RunFor(2.2f);
    // Of the 2.2 s run 2.1 s count as motion, because the status has to go from 1 to 3 first: 10 +
    // 5 * 2.1 = 20.5, give or take two frames.
    EXPECT_NEAR(m.GetObject().Position().x, 10.0f + 5.0f * 2.1f, 0.2f);
    EXPECT_EQ(m.Status, 3);
}

TEST_F(Behaviours, FreeMoveArrivesEarlyOrRunsOutOfTimeAndASpeedOfZeroNeverArrives) {
    struct Case {
        float speed, moveTime;
        int status;
        Vec3 at;
    };
    // A moveTime of -1 sets no limit. Speed 10 covers the 5 units in 0.5 s and finishes; speed 0
    // is still in status 2 after 1.5 s. Speed 1 would cover only 0.5 units in its 0.5 s, yet ends
    // at 5, so running out of time puts the object on its target.
    for (const Case& c : {Case{10, -1, 9, Vec3(5, 0, 0)}, Case{0, -1, 2, Vec3(0)},
                          Case{1, 0.5f, 9, Vec3(5, 0, 0)}}) {
        SCOPED_TRACE(c.speed);
        auto& m = On<FreeMoveScript>("Free");
        m.NewPosition = Vec3(5, 0, 0);
        m.Speed = c.speed;
        m.MoveTime = c.moveTime;
        // Entering at status 2 starts the motion directly, with the target given above.
        m.Status = 2;
        runner.RunFor(1.5f);
        EXPECT_EQ(m.Status, c.status);
        EXPECT_NEAR(m.GetObject().Position().x, c.at.x, 1e-4f);
        // Each case makes its own object called Free, so the old one goes first and the step lets
        // the removal take effect.
        eng->Remove(m.GetObject());
        runner.Step();
    }
}

TEST_F(Behaviours, GuiMoveToFliesOnlyWithTimeAndShrinksAwayToNothing) {
    auto& still = On<GuiMoveToScript>("Still");
    // Status 10 selects the flight and 20 the shrinking. This one keeps its default MoveTime, the
    // value the first expectation is about.
    still.Status = 10;
    still.NewPosition = Vec3(100, 0, 0);
    auto& fly = On<GuiMoveToScript>("Fly");
    fly.Status = 10;
    fly.MoveTime = 1.0f;
    fly.NewPosition = Vec3(100, 0, 0);
    auto& shrink = On<GuiMoveToScript>("Shrink");
    shrink.Status = 20;
    shrink.MoveTime = 5.0f;
    // Taken while the object exists: the shrink reference dangles after the removal, but an
    // ObjectRef can still be asked and then tests false.
    const engine::ObjectRef shrinkRef = shrink.GetObject().Ref();
    runner.RunFor(2.0f);
    EXPECT_EQ(still.GetObject().Position(), Vec3(0)) << "a MoveTime of 0 never moves";
    EXPECT_EQ(fly.Status, -1);
    EXPECT_EQ(fly.GetObject().Position(), Vec3(100, 0, 0));
    // Brings the total to 6 s, past the MoveTime of 5 s.
    runner.RunFor(4.0f);
    EXPECT_FALSE(shrinkRef) << "shrunk to nothing and removed";
}

TEST_F(Behaviours, GuiMoveUpTargetsFromWhereItBeginsAndFades) {
    // Both objects start at y = 100. The one entering with StartFlag 1 stops at 400, which is 300
    // above its start, while the one entering with 2 stops at 450, so the target depends on the
    // flag. At 1000 units a second both climbs end well inside the 1 s run.
    auto& begun = On<GuiMoveUpScript>("Begun", Vec3(0, 100, 0));
    begun.StartFlag = 1;
    begun.DelayTime = 0.0f;
    begun.MoveTime = 10.0f;
    begun.Speed = 1000.0f;
    auto& direct = On<GuiMoveUpScript>("Direct", Vec3(0, 100, 0));
    direct.StartFlag = 2;
    direct.DelayTime = 0.0f;
    direct.MoveTime = 10.0f;
    direct.Speed = 1000.0f;
    auto& image = direct.GetObject().AddComponent<engine::Image>();
    runner.RunFor(1.0f);
    EXPECT_FLOAT_EQ(begun.GetObject().Position().y, 400.0f);
    EXPECT_FLOAT_EQ(direct.GetObject().Position().y, 450.0f);
    EXPECT_LT(image.color.a, 0.5f);
}

TEST_F(Behaviours, MoveUpRisesAtMostOneAndAHalfUnitsAndIsTransparentAfterPointEightSeconds) {
    auto& m = On<MoveUpScript>("Up");
    auto& image = m.GetObject().AddComponent<engine::Image>();
    // A wait of 0.25 s, a fade of 0.8 s and three frames to spare; the fade has to end on exactly
    // 0, not merely near it.
    runner.RunFor(0.25f + 0.8f + 0.05f);
    EXPECT_EQ(image.color.a, 0.0f);
    runner.RunFor(3.0f);
    EXPECT_LE(m.GetObject().Position().y, 1.5f + 1.0f / 60.0f) << "a frame's step at most past 1.5";
    // Without this lower bound an object that never rose would pass the check above.
    EXPECT_GT(m.GetObject().Position().y, 1.4f);
}

TEST_F(Behaviours, MoveToForwardGoesAlongItsOwnAxisOnlyInPlay) {
    auto& m = On<MoveToForwardScript>("Fwd");
    m.Speed = 6.0f;
    m.GetObject().SetEulerAngles(Vec3(0, 90, 0));  // own x now points along world -z
    runner.RunFor(1.0f);
    EXPECT_NEAR(m.GetObject().Position().z, -6.0f, 0.2f);
    // Left set on purpose until TearDown clears it. A different value from the 1 used for the
    // particle flight, and it stops motion just the same.
    PlayScript::shared.GameOverType = 2;
    const Vec3 held = m.GetObject().Position();
    runner.RunFor(1.0f);
    EXPECT_EQ(m.GetObject().Position(), held);
}

// Fade, rotation, lifetime ----------------------------------------------------------------------

TEST_F(Behaviours, FadeoutTakesTenFramesWhateverTheRateAndGoesOnSchedule) {
    auto& fade = On<ObjFadeoutScript>("Fade");
    auto& image = fade.GetObject().AddComponent<engine::Image>();
    auto& still = On<ObjFadeoutScript>("Still");
    still.Speed = 0.0f;
    auto& stillImage = still.GetObject().AddComponent<engine::Image>();
    // Both objects remove themselves during the test, so the ends of their lives are watched
    // through references that turn false.
    const engine::ObjectRef a = fade.GetObject().Ref(), b = still.GetObject().Ref();
    runner.RunFor(0.5f);
    // The wait is 0.5 s, then a tenth of the alpha goes each frame: after 9 frames something must
    // be left, and 2 more pass the tenth with one to spare.
    runner.Step(9);
    EXPECT_GT(image.color.a, 0.0f);
    runner.Step(2);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(stillImage.color.a, 1.0f);
    // 0.5 s, 11 frames and 0.9 s make about 1.58 s, just past the 1.5 s after which both objects
    // go.
    runner.RunFor(0.9f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b) << "a fade of 0 still goes at 1.5 s";
}

TEST_F(Behaviours, RotatorsTurnSlowlyAboutTheirOwnAxes) {
    auto& spin = On<SelfRotate>("Spin");
    auto& right = On<SelfRightRotate>("Right");
    runner.RunFor(3.0f);
    // Three seconds at 10 degrees are 30, and a turn about -z reads as 330 because the angle is
    // given between 0 and 360.
    EXPECT_NEAR(spin.GetObject().EulerAngles().z, 360.0f - 30.0f, 0.3f)
        << "10 degrees a second about -z";
    // The second rotator makes 0.2 degrees a second, so 3 s give 0.6.
    EXPECT_NEAR(right.GetObject().EulerAngles().y, 0.6f, 0.02f);
}

TEST_F(Behaviours, AutoRotateStaysHiddenUntilTriggeredThenSpinsInToFaceForward) {
    auto& idle = On<AutoRotate>("Idle");
    auto& spin = On<AutoRotate>("Spin");
    // The first frame hides both objects; the trigger is set only after it.
    runner.Step();
    EXPECT_EQ(spin.GetObject().LocalScale(), Vec3(0.0f));
    spin.StatusFlag = 1;
    runner.Step(2);
    // Flag 1 selects the negative direction, while the flag 2 used further down turns the positive
    // way.
    EXPECT_EQ(spin.Speed, -300.0f);
    EXPECT_EQ(spin.GetObject().LocalScale(), Vec3(0.0f)) << "hidden while it waits";
    runner.RunFor(0.2f);
    EXPECT_EQ(spin.GetObject().LocalScale(), Vec3(1.0f));
    const float shown = Time();
    ASSERT_TRUE(runner.RunUntil([&] { return spin.StatusFlag == 0; }, 2.0f));
    EXPECT_NEAR(Time() - shown, 0.6f, 0.05f) << "180 degrees at 300 a second";
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
    // facing forward whichever sign the spin ended with.
    EXPECT_NEAR(glm::abs(glm::dot(spin.GetObject().Rotation(), engine::Quat(1, 0, 0, 0))), 1.0f,
                1e-4f);
    EXPECT_EQ(idle.GetObject().LocalScale(), Vec3(0.0f)) << "never triggered, never shown";

    auto& designer = On<AutoRotate>("Designer");
    designer.StatusFlag = 2;
    // Long enough for the wait to end and the object to show, so that the two steps after it cover
    // only the turn.
    runner.RunFor(0.25f);
    EXPECT_EQ(designer.GetObject().LocalScale(), Vec3(1.0f));
    runner.Step(2);
    EXPECT_EQ(designer.StatusFlag, 0) << "turning the positive way it passes 181 at once";
}

// Letter spacing --------------------------------------------------------------------------------

struct Spaced : Behaviours {
    // Held by the fixture and attached before a canvas exists, so the layer is there for each
    // layout the tests make.
    std::shared_ptr<engine::UiSystem> ui = engine::AttachInterface(*eng);
    Object* canvas = eng->GetWorld().Create("Canvas");
    engine::Text* text = nullptr;
    TextSpacing* spacing = nullptr;

    /// Each character's left edge, after a layout without and then with the effect.
    std::vector<float> Shift(const std::string& s, float amount,
                             engine::TextAlign align = engine::TextAlign::Left) {
        // Built on the first call only. Later calls in the same test reuse the text and the effect
        // and change just their settings.
        if (text == nullptr) {
            canvas->AddComponent<engine::Canvas>();
            Object* o = eng->GetWorld().Create("Title", canvas);
            text = &o->AddComponent<engine::Text>();
            text->fontSize = 40;
            // Quad number q is read as character q below, so the mesh must not hold extra quads
            // for a shadow.
            text->shadow = false;
            spacing = &eng->Registry().AddBehaviour<TextSpacing>(*o);
        }
        text->align = align;
        text->text = s;
        spacing->SetEnabled(false);
        runner.Step();
        // A copy, because the layouts that follow rebuild text->mesh.
        const std::vector<engine::TextVertex> plain = text->mesh;
        spacing->_textSpacing = amount;
        spacing->SetEnabled(true);
        text->text += " ";  // a new geometry...
        runner.Step();
        text->text = s;  // ...and back: rebuilt with the effect on
        runner.Step();
        std::vector<float> out;
        // A character has four vertices. Corner 0 gives the shift, and corner 1 must move by the
        // same amount or the glyph would be stretched; heights may not change at all, so they are
        // compared exactly.
        for (size_t q = 0; q < plain.size() / 4; ++q) {
            out.push_back(text->mesh[q * 4].position.x - plain[q * 4].position.x);
            EXPECT_NEAR(text->mesh[q * 4 + 1].position.x - plain[q * 4 + 1].position.x, out.back(),
                        1e-3f);
            EXPECT_EQ(text->mesh[q * 4 + 3].position.y, plain[q * 4 + 3].position.y);
        }
        return out;
    }
};

TEST_F(Spaced, EachCharacterMovesByItsPlaceInItsLine) {
    // The shift is the character's index in its line times the amount: 0, 1 and 2.
    EXPECT_EQ(Shift("abc", 1.0f), (std::vector<float>{0, 1, 2}));
    // Two lines: the line feed counts with the first one, each line starts again at 0.
    EXPECT_EQ(Shift("ab\ncd", 1.0f), (std::vector<float>{0, 1, 2, 0, 1}));
    // An empty line still owns its line feed, which stands at index 0. The lines are then a, b,
    // feed with 0, 2, 4; a feed with 0; and c, d with 0, 2.
    EXPECT_EQ(Shift("ab\n\ncd", 2.0f), (std::vector<float>{0, 2, 4, 0, 0, 2}));
    EXPECT_EQ(Shift("abc", 0.0f), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Shift("abc", -1.5f), (std::vector<float>{0, -1.5f, -3}));
}

TEST_F(Spaced, CentredAndRightAlignedLinesStayInPlace) {
    // The effect widens each line to the right; the layer puts the line back where its
    // alignment wants it, so a spaced-out title is still in the middle.
    struct Case {
        std::string text;
        float spacing;
        engine::TextAlign align;
        std::vector<float> shifts;
    };
    using engine::TextAlign;
    // A line of n characters grows by (n - 1) * spacing; centring takes half of that back and
    // right alignment all of it. For "abc" at 2 the growth is 4, so 0, 2, 4 becomes -2, 0, 2 or
    // -4, -2, 0. "abcde" grows by 4 and moves back 2, which leaves its line feed at 5 - 2 = 3,
    // while "ab" grows by 1 and moves back 0.5.
    const Case cases[] = {
        {"abc", 2.0f, TextAlign::Center, {-2, 0, 2}},
        {"abc", 2.0f, TextAlign::Right, {-4, -2, 0}},
        // Each line on its own (the line feed moves with its line): the longer grows more.
        {"abcde\nab", 1.0f, TextAlign::Center, {-2, -1, 0, 1, 2, 3, -0.5f, 0.5f}},
        // A space counts as a character but draws nothing.
        {"a c", 1.0f, TextAlign::Center, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<float> got = Shift(c.text, c.spacing, c.align);
        // Stops here on a mismatch, since the loop indexes the expected shifts by the size of the
        // result.
        ASSERT_EQ(got.size(), c.shifts.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.shifts[i], 1e-3f) << "character " << i;
        }
    }
}

TEST(LineMy, RecordsCoverSixStreamVerticesACharacter) {
    const auto lines = TextSpacing::LinesOf("ab\ncd");
    ASSERT_EQ(lines.size(), 2u);
    // The end index is inclusive. "ab" and its feed are 3 characters * 6 = 18 vertices, 0 to 17;
    // "cd" has no feed and takes 2 * 6 = 12, 18 to 29.
    EXPECT_EQ(lines[0].StartVertexIndex(), 0);
    EXPECT_EQ(lines[0].EndVertexIndex(), 17);
    EXPECT_EQ(lines[1].StartVertexIndex(), 18);
    EXPECT_EQ(lines[1].EndVertexIndex(), 29);
    EXPECT_EQ(lines[1].VertexCount(), 12);
    // Three letters and the counted feed give 4 * 6 = 24.
    const auto single = TextSpacing::LinesOf("abc");
    EXPECT_EQ(single[0].VertexCount(), 24) << "a single line counts a line feed it lacks";
}

TEST_F(Behaviours, SpacingWithoutATextLogsAndChangesNothing) {
    auto& s = On<TextSpacing>("NoText");
    std::vector<engine::TextVertex> corners(4);
    engine::TextMeshBuffer buffer(corners);
    // Called directly, without a frame or a layout, so the only thing under test is the missing
    // text: it is reported in the log and the corners keep their zeros.
    s.ModifyMesh(buffer);
    EXPECT_TRUE(eng->GetLog().HasLine("Missing Text component"));
    EXPECT_EQ(corners[1].position, Vec3(0.0f));
}

// Banner, text drops, effects, layout -----------------------------------------------------------

TEST_F(Behaviours, TheBannerDropsInHoldsAndRisesAwayAndRestartsOnANewRequest) {
    // Made before the banner's first frame: the text the banner writes to is on this separate
    // object, not on the banner.
    Object* mess = eng->GetWorld().Create("LevelMess");
    auto& text = mess->AddComponent<engine::Text>();
    auto& banner = On<PlayHintLevelMess>("Banner", Vec3(5, 5, 5));
    runner.Step();
    // The text is in place before the flag asks for a run. The request has to be used up once
    // taken, or the banner would go back to its start each frame and never reach -97.
    PlayHintLevelMess::shared.String = "LEVEL 7";
    PlayHintLevelMess::shared.StartFlag = true;
    runner.Step();
    EXPECT_EQ(text.text, "LEVEL 7");
    EXPECT_EQ(banner.GetObject().Position(), Vec3(-100, -92, 210));
    // The drop takes 5 / 4.5 = 1.1 s, so at 1.5 s the banner is resting; 0.5 s later it is past
    // the 1.75 s mark.
    runner.RunFor(1.5f);
    EXPECT_EQ(banner.GetObject().Position(), Vec3(-100, -97, 210)) << "5 units at 4.5 a second";
    runner.RunFor(0.5f);
    EXPECT_GT(banner.GetObject().Position().y, -97.0f) << "rising after 1.75 s";
    PlayHintLevelMess::shared.StartFlag = true;  // while it moves: from the start again
    runner.Step();
    EXPECT_EQ(banner.GetObject().Position(), Vec3(-100, -92, 210));
    EXPECT_EQ(banner.RunStep, 1001);
    // Enough for a whole run of drop, rest and rise. Back at its start height the banner stays in
    // step 1003 until the next request.
    runner.RunFor(3.0f);
    EXPECT_EQ(banner.GetObject().Position(), Vec3(-100, -92, 210));
    EXPECT_EQ(banner.RunStep, 1003);
}

TEST_F(Behaviours, TheRecordTextDropsRestsRisesAndGoesAndTheTimeCarriesOver) {
    auto& drops = On<TextProc>("Drops");
    drops.NewRecordObj = "Text/text_newrecord";
    drops.NewRecordObjSpeed = engine::Vec2(10, -10);
    drops.NewRecordObjStartPosition = Vec3(0, 4, -8);
    drops.NewRecordObjEndPosition = Vec3(0, 0, -8);
    runner.Step();
    drops.CreateNewRecord();
    ASSERT_TRUE(drops.childNewRecordObj);
    EXPECT_TRUE(eng->GetLog().HasLine("Create new record text!\n"));
    // The checks fall at about 0.9, 2.9, 3.9 and 5.9 s after creation: landed, still resting,
    // rising, gone.
    runner.RunFor(0.9f);
    EXPECT_EQ(drops.childNewRecordObj->Position(), Vec3(0, 0, -8));
    runner.RunFor(2.0f);
    EXPECT_EQ(drops.childNewRecordObj->Position(), Vec3(0, 0, -8)) << "rests until 3 s";
    runner.RunFor(1.0f);
    EXPECT_GT(drops.childNewRecordObj->Position().y, 0.0f);
    runner.RunFor(2.0f);
    EXPECT_FALSE(drops.childNewRecordObj);
    EXPECT_GT(eng->GetLog().CountContaining("p3!"), 0);
    drops.CreateNewRecord();  // the clock was never reset: it goes at once
    runner.Step(2);
    EXPECT_FALSE(drops.childNewRecordObj);

    drops.GemaOverObj = "Text/text_gameover";
    drops.GemaOverObjStartPosition = Vec3(0, 3, 0);
    drops.GemaOverObjEndPosition = Vec3(0, 0, 0);
    drops.GemaOverObjSpeed = engine::Vec2(0, -10);
    drops.CreateGameOver();
    // A drop of 3 units at 10 a second takes 0.3 s. Unlike the record text this one is taken away
    // by an explicit call, and the step after that call completes the removal.
    runner.RunFor(0.5f);
    EXPECT_EQ(drops.childGemaOverObj->Position(), Vec3(0, 0, 0));
    drops.DestroyGameOver();
    runner.Step();
    EXPECT_FALSE(drops.childGemaOverObj);
}

TEST_F(Behaviours, TheGameOverTitleDropsToRestAtZeroHalfSeeThrough) {
    auto& drop = On<FinalProc>("Final");
    runner.Step();
    drop.CreateGameOver();
    Object* title = drop.resobj[0].Get();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Position(), Vec3(0, 7, -4.9f));
    EXPECT_EQ(title->GetComponentInChildren<engine::Text>()->color, engine::Vec4(1, 1, 1, 0.5f));
    // From 7 the title falls 5 units in 0.5 s; the tolerance is just over one frame's 0.17. The
    // whole drop takes 0.7 s, so after the next half second it must rest at exactly 0.
    runner.RunFor(0.5f);
    EXPECT_NEAR(title->Position().y, 2.0f, 0.2f) << "10 units a second";
    runner.RunFor(0.5f);
    EXPECT_EQ(title->Position(), Vec3(0, 0, -4.9f));

    drop.CreateFinalTime();
    // Compared as quaternions, because several sets of Euler angles can describe one rotation; a
    // dot product of 1 means equal.
    EXPECT_NEAR(glm::dot(drop.quatAng, engine::QuatFromEuler(Vec3(-90, 180, 0))), 1.0f, 1e-4f);
}

TEST_F(Behaviours, ASecondEffectsPlayerIsReportedAndTakesOver) {
    auto& first = On<SpecialEffectsScript>("Fx1");
    EXPECT_FALSE(eng->GetLog().HasLine("Multiple instances of SpecialEffectsHelper!"));
    // No frame is run in between: adding the behaviour is enough to log the clash and to make this
    // one the live player.
    auto& second = On<SpecialEffectsScript>("Fx2");
    EXPECT_TRUE(eng->GetLog().HasLine("Multiple instances of SpecialEffectsHelper!"));
    EXPECT_EQ(SpecialEffectsScript::Live(), &second);
    (void)first;
    Object* copy = second.Play("Particles/MyRainbowExplode2Paired", Vec3(1, 2, 3));
    ASSERT_NE(copy, nullptr);
    // The copy is removed during the run, so the raw pointer must not be used afterwards.
    const engine::ObjectRef ref = copy->Ref();
    runner.RunFor(5.0f);
    EXPECT_FALSE(ref) << "gone after its lifetime";
}

TEST_F(Behaviours, TheLayoutScriptPlacesItsTextsForTheScreenAndShowsEmptyShares) {
    // Set before the script's first frame, in which it places the texts from the screen size.
    eng->SetScreenSize(1080, 1920);
    Object* canvas = eng->GetWorld().Create("Canvas");
    for (const char* name : {"TextLevel", "TextTiles", "TextTime", "TextBest", "ProgressBar"}) {
        Object* o = eng->GetWorld().Create(name, canvas);
        o->AddComponent<engine::UiRect>();
        // The bar gets no text. The others start with a text of their own, so an empty one later
        // proves that the script wrote it.
        if (std::string(name) != "ProgressBar") {
            o->AddComponent<engine::Text>().text = "old";
        }
    }
    // A leftover from an earlier scene: it must not be shown, and the script has to clear it
    // before it fills the texts.
    UI_Script::shared.UiTextLevelStr = "stale";
    On<UI_Script>("Layout");
    runner.Step();
    Object* level = eng->FindPath("Canvas/TextLevel");
    // Screen y grows upwards, so the text's position is 60 pixels below the top edge.
    EXPECT_EQ(level->Position(), Vec3(167, 1920 - 60, 0));
    EXPECT_EQ(level->GetComponent<engine::Text>()->fontSize, 44);
    EXPECT_EQ(level->GetComponent<engine::Text>()->text, "");
    EXPECT_EQ(eng->FindPath("Canvas/ProgressBar")->LocalScale().x, 0.0f);
    EXPECT_TRUE(eng->GetLog().HasLine("Screen = 1080 1920 1 135"));
}

}  // namespace
}  // namespace game
