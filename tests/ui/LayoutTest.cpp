/*
 * Checks where the layout puts anchored objects, in screen pixels with y growing upwards. A test
 * sets the screen size, creates objects through the fixture, runs a frame and compares the
 * resulting rectangles with values worked out by hand. Sizes and offsets are given in canvas
 * units, so the expected values multiply them by the canvas scale. The later tests cover insets, a
 * change of screen size, nested anchors and hidden objects.
 */
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

struct Screen {
    int w, h;
    // The canvas scale expected on a screen of w by h pixels.
    float scale;
};

class LayoutOnScreens : public UiFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(LayoutOnScreens, TheCanvasScalesFromTheReferenceWidthAndAnchorsFollowTheEdges) {
    const Screen s = GetParam();
    width = s.w;
    height = s.h;
    Object* top = Widget("Top", {200, 100}, {0, -100, 0}, "top");
    Object* bottom = Widget("Bottom", {300, 120}, {0, 90, 0}, "bottom");
    // The negative width is added to the anchor span, so the bar is 40 units narrower than the
    // screen. On the 540 pixel screen at scale 0.5 it runs from 10 to 530.
    Object* bar = Widget("Bar", {-40, 80}, {0, -50, 0}, "stretch-top");
    Frame();

    EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->scale, s.scale, 1e-3f);
    const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
    const Vec4 t = Rect(*top);
    EXPECT_NEAR(Centre(t).x, W / 2, 0.5f);
    EXPECT_NEAR(Centre(t).y, H - 100 * s.scale, 0.5f);
    EXPECT_NEAR(t.z - t.x, 200 * s.scale, 0.5f);
    const Vec4 b = Rect(*bottom);
    EXPECT_NEAR(Centre(b).y, 90 * s.scale, 0.5f);
    EXPECT_NEAR(b.w - b.y, 120 * s.scale, 0.5f);
    const Vec4 r = Rect(*bar);
    EXPECT_NEAR(r.x, 20 * s.scale, 0.5f) << "stretched across the screen less 20 units a side";
    EXPECT_NEAR(r.z, W - 20 * s.scale, 0.5f);
}

// The landscape screen expects 800 / 1400, about 0.571, so its height sets the scale there; its
// width would give 1280 / 1080, about 1.185.
INSTANTIATE_TEST_SUITE_P(Phones, LayoutOnScreens,
                         ::testing::Values(Screen{540, 1170, 0.5f}, Screen{1080, 2436, 1.0f},
                                           Screen{1280, 800, 800.0f / 1400.0f}));

// A TEST_F has no parameter even on this fixture, so GetParam() must not be called here; the test
// sets the screen size itself.
TEST_F(LayoutOnScreens, TheSafeAreaKeepsAnchoredObjectsClearOfTheInsets) {
    width = 1080;
    height = 2436;
    // The expectations below read y as the bottom inset and w as the top one: the centres land at
    // 2436 - 120 - 50 = 2266 and 60 + 50 = 110.
    ui.SetSafeArea({0, 60, 0, 120});
    Object* top = Widget("Top", {200, 100}, {0, -50, 0}, "top");
    Object* bottom = Widget("Bottom", {200, 100}, {0, 50, 0}, "bottom");
    Object* free = Widget("Free", {200, 100}, {0, 50, 0}, "bottom");
    free->GetComponent<engine::UiRect>()->safeArea = false;
    Frame();
    EXPECT_NEAR(Centre(Rect(*top)).y, 2436 - 120 - 50, 0.5f);
    EXPECT_NEAR(Centre(Rect(*bottom)).y, 60 + 50, 0.5f);
    EXPECT_NEAR(Centre(Rect(*free)).y, 50, 0.5f) << "a full-screen object ignores the insets";
}

TEST_F(LayoutOnScreens, AScreenChangeMovesAnchorsButKeepsWhatScriptsMoved) {
    Object* top = Widget("Top", {200, 100}, {0, -100, 0}, "top");
    Frame();
    // The first screen has scale 1, so 30 and 45 pixels are also units. At scale 0.5 the centre is
    // then expected at 270 + 15 = 285 and 1170 - 72.5 = 1097.5.
    top->SetPosition(top->Position() + Vec3(30, -45, 0));  // a script nudges it, in pixels
    width = 540;
    height = 1170;
    Frame();
    const Vec4 t = Rect(*top);
    EXPECT_NEAR(Centre(t).x, 270 + 30 * 0.5f, 0.5f);
    EXPECT_NEAR(Centre(t).y, 1170 - (100 + 45) * 0.5f, 0.5f);
    Frame();
    EXPECT_NEAR(Centre(Rect(*top)).y, Centre(t).y, 1e-3f) << "and a steady screen moves nothing";
}

TEST_F(LayoutOnScreens, ChildrenAnchorInsideTheirParentAndHiddenObjectsAreNotLaidOut) {
    Object* panel = Widget("Panel", {600, 400}, {0, 0, 0}, "center");
    Object* corner = Widget("Corner", {100, 100}, {-50, -50, 0}, "center", panel);
    auto& rect = *corner->GetComponent<engine::UiRect>();
    // Both anchors sit on the parent's top-right corner. The centre lies 50 units in from it and
    // the child is 100 wide and high, so their right and top edges coincide.
    rect.anchorMin = rect.anchorMax = Vec2(1.0f, 1.0f);
    Object* hidden = Widget("Hidden", {100, 100}, {0, 0, 0}, "center", panel);
    hidden->AddComponent<engine::Image>().sprite = "panel";
    panel->AddComponent<engine::Image>().sprite = "panel";
    corner->AddComponent<engine::Image>().sprite = "lock";
    hidden->SetActive(false);
    Frame();
    const Vec4 p = Rect(*panel);
    const Vec4 c = Rect(*corner);
    EXPECT_NEAR(c.z, p.z, 0.5f) << "the child sits in the parent's top-right corner";
    EXPECT_NEAR(c.w, p.w, 0.5f);
    Vec4 none;
    EXPECT_FALSE(ui.ScreenRect(*hidden, none));
    // The corner object stays active itself; just its parent is switched off.
    panel->SetActive(false);
    Frame();
    EXPECT_FALSE(ui.ScreenRect(*corner, none)) << "hiding a parent hides its subtree";
}

}  // namespace
}  // namespace uitest
