/*
 * Drives buttons and a toggle with a simulated finger and counts what their callbacks report.
 * SetUp places a 300 by 120 button in the middle of the screen and keeps its pixel rectangle, from
 * which the tests pick points inside and outside. Each pointer sample runs one interface frame, so
 * presses, drags and releases are seen in the order in which they are fed.
 */
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

struct PointerTest : UiFixture {
    int clicks = 0;
    Object* button = nullptr;
    // Taken once after the first layout, so tests can still aim at the button after hiding it,
    // when Rect() would fail its own check.
    Vec4 rect{0.0f};

    void SetUp() override {
        button = Widget("Button", {300, 120}, {0, 0, 0});
        MakeButton(button, &clicks);
        Frame();
        rect = Rect(*button);
    }
    // Takes three frames: press at `down`, move to `up` while still held, then release there. The
    // held move lets the interface see a drag before the finger lifts.
    void Tap(Vec2 down, Vec2 up) {
        Pointer(down, true);
        Pointer(up, true);
        Pointer(up, false);
    }
};

TEST_F(PointerTest, APressAndReleaseInsideIsOneClick) {
    Tap(Centre(rect), Centre(rect) + Vec2(10, 5));
    EXPECT_EQ(clicks, 1);
    Pointer(Centre(rect), false);
    EXPECT_EQ(clicks, 1) << "a finger resting up does not click again";
}

TEST_F(PointerTest, PressesOutsideOrDragsThatLeaveDoNothing) {
    const Vec2 inside = Centre(rect);
    // Five pixels to the right of the button's right edge, at the same height as its centre.
    const Vec2 outside(rect.z + 5, inside.y);
    Tap(outside, outside);
    Tap(outside, inside);  // slid onto it
    Tap(inside, outside);  // slid off
    Pointer(inside, true);
    Pointer(outside, true);
    Pointer(inside, true);  // and back again: the press was already cancelled
    Pointer(inside, false);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui.PointerCaptured());
}

TEST_F(PointerTest, TheButtonLooksPressedOnlyWhileHeldInside) {
    auto* b = button->GetComponent<engine::Button>();
    Pointer(Centre(rect), true);
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(ui.PointerCaptured());
    Pointer(Centre(rect), false);
    EXPECT_FALSE(b->pressed);
}

TEST_F(PointerTest, HiddenOrDisabledButtonsTakeNoPressAndTheTopOneWins) {
    button->SetActive(false);
    Frame();
    Tap(Centre(rect), Centre(rect));
    EXPECT_EQ(clicks, 0) << "hidden";
    button->SetActive(true);
    button->GetComponent<engine::Button>()->interactable = false;
    Frame();
    Tap(Centre(rect), Centre(rect));
    EXPECT_EQ(clicks, 0) << "not interactable";
    button->GetComponent<engine::Button>()->interactable = true;

    int overClicks = 0;
    // This one is 100 by 100 over the middle of the 300 by 120 button, so the point 5 pixels in
    // from the lower button's corner, tapped below, stays uncovered.
    Object* over = Widget("Over", {100, 100}, {0, 0, 0});  // drawn later: on top
    MakeButton(over, &overClicks);
    Frame();
    Tap(Centre(rect), Centre(rect));
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(clicks, 0);
    Tap(Vec2(rect.x + 5, rect.y + 5), Vec2(rect.x + 5, rect.y + 5));
    EXPECT_EQ(clicks, 1) << "the part of the lower button that nothing covers still works";
}

TEST_F(PointerTest, AButtonThatHidesItselfOnClickIsNotClickedTwice) {
    // Added after the counting callback from SetUp, so the first tap both counts and hides; the
    // second tap then finds no visible button.
    button->GetComponent<engine::Button>()->onClick.push_back([this] { button->SetActive(false); });
    Tap(Centre(rect), Centre(rect));
    Tap(Centre(rect), Centre(rect));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, AToggleFlipsOnEachClickAndReportsTheNewValue) {
    // Placed 400 units above the centre, clear of the fixture's button, which reaches 60 units up.
    Object* t = Widget("Toggle", {100, 100}, {0, 400, 0});
    auto& toggle = t->AddComponent<engine::Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.push_back([&seen](bool on) { seen.push_back(on); });
    Frame();
    const Vec2 at = Centre(Rect(*t));
    Tap(at, at);
    Tap(at, at);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace uitest
