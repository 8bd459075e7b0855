/*
 * Checks what the interface would draw by reading the generated vertices, indices and commands
 * instead of pixels. Apart from the atlas test, which needs no scene, the tests build a few
 * objects through the fixture, call Frame() and inspect drawList, which then describes that frame
 * alone. Flat widgets land in the list itself, while 3D text goes to its separate world list.
 * Index counts follow from six indices a quad, so they tell how many glyphs or pieces were drawn.
 */
#include <algorithm>

#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

TEST(InterfaceAtlas, HoldsEveryPictureTheInterfaceNames) {
    engine::InterfaceAtlas atlas;
    for (const char* name :
         {"white",        "panel",        "dialog",        "button",    "buttonPressed",
          "round",        "roundPressed", "life",          "lifeEmpty", "iconSoundOn",
          "iconSoundOff", "iconHint",     "iconReshuffle", "iconAgain", "iconNext",
          "iconPlay",     "iconExit",     "iconTarget",    "iconSave",  "iconLoad",
          "lock",         "star",         "cell",          "bar",       "barBack"}) {
        const engine::Sprite* s = atlas.Find(name);
        ASSERT_NE(s, nullptr) << name;
        // uv holds left, top, right and bottom as fractions of the atlas, so z and w at most 1
        // keep the picture inside it.
        EXPECT_LE(s->uv.z, 1.0f) << name;
        EXPECT_LE(s->uv.w, 1.0f) << name;
    }
    EXPECT_EQ(atlas.FindPressed("button"), atlas.Find("buttonPressed"));
    // FindPressed gives null for a picture without a pressed partner: "life" has none, unlike
    // "button".
    EXPECT_EQ(atlas.FindPressed("life"), nullptr);
    // Pictures do not overlap.
    const auto& all = atlas.Sprites();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Vec4 a = all[i].uv, b = all[j].uv;
            // Two rectangles are apart if one ends before the other begins on either axis. Shared
            // edges are allowed.
            EXPECT_TRUE(a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y)
                << all[i].name << " overlaps " << all[j].name;
        }
    }
}

struct DrawTest : UiFixture {
    /// Bounds of the vertices of the commands drawn with `image`.
    Vec4 Bounds(const engine::CpuImage* image) const {
        // Starts inside out so that the first vertex sets all four sides. If no command uses the
        // image it is returned like this, so a caller should also check that something was drawn.
        Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& cmd : drawList.commands) {
            if (cmd.image != image) {
                continue;
            }
            for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
                const Vec2 p = drawList.vertices[drawList.indices[i]].position;
                b = Vec4(std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x),
                         std::max(b.w, p.y));
            }
        }
        return b;
    }
};

TEST_F(DrawTest, AFramedImageFillsItsRectangleWithNinePieces) {
    Object* panel = Widget("Panel", {800, 500}, {0, 0, 0});
    panel->AddComponent<engine::Image>().sprite = "panel";
    Frame();
    const Vec4 r = Rect(*panel);
    const Vec4 b = Bounds(&ui.Atlas().Image());
    EXPECT_NEAR(b.x, r.x, 0.01f);
    EXPECT_NEAR(b.w, r.w, 0.01f);
    // Nine pieces share a grid of 4 by 4 corners, hence 16 vertices, and 9 quads of 6 indices make
    // 54.
    EXPECT_EQ(drawList.vertices.size(), 16u);
    EXPECT_EQ(drawList.indices.size(), 54u);
    ASSERT_EQ(drawList.commands.size(), 1u);
}

TEST_F(DrawTest, TextIsDrawnInsideItsObjectWithItsShadowAndSharesCommands) {
    Object* label = Widget("Score", {400, 100}, {0, 300, 0});
    auto& text = label->AddComponent<engine::Text>();
    text.text = "1234";
    text.fontSize = 60;
    text.color = Vec4(1.0f, 0.8f, 0.2f, 1.0f);
    Frame();
    const Vec4 r = Rect(*label);
    const Vec4 b = Bounds(&ui.Font().Image());
    EXPECT_GT(b.x, r.x);
    EXPECT_LT(b.z, r.z);
    EXPECT_GT(b.y, r.y - 10);
    EXPECT_LT(b.w, r.w + 10);
    EXPECT_EQ(drawList.commands.size(), 1u) << "shadow and text in one run";
    EXPECT_EQ(drawList.indices.size(), 2u * 4u * 6u) << "shadow pass and text pass";
    // The text pass comes after the shadow pass, so the last vertex carries the text's own colour.
    // Red sits in the lowest byte and green in the next: 0.8 * 255 = 204.
    const uint32_t gold = drawList.vertices.back().rgba;
    EXPECT_EQ(gold & 0xffu, 255u);
    EXPECT_EQ((gold >> 8) & 0xffu, 204u);

    // The shadow is switched off as well, so that the empty list speaks for the text pass alone.
    text.shadow = false;
    text.color.a = 0.0f;
    Frame();
    EXPECT_TRUE(drawList.indices.empty()) << "a transparent text draws nothing";
}

TEST_F(DrawTest, APressedButtonDrawsItsPressedPicture) {
    Object* o = Widget("Button", {300, 120}, {0, 0, 0});
    o->AddComponent<engine::Image>().sprite = "button";
    int clicks = 0;
    MakeButton(o, &clicks);
    Frame();
    const Vec2 normalUv = drawList.vertices.front().uv;
    Pointer(Centre(Rect(*o)), true);
    const Vec2 pressedUv = drawList.vertices.front().uv;
    EXPECT_NE(normalUv, pressedUv);
    // The first vertex is a left corner of the picture, so its u equals the left side of the
    // sprite's uv.
    EXPECT_NEAR(pressedUv.x, ui.Atlas().Find("buttonPressed")->uv.x, 1e-6f);
}

TEST_F(DrawTest, RotatedAndShrunkObjectsDrawAsTheirTransformSays) {
    Object* o = Widget("Spin", {200, 200}, {0, 0, 0});
    o->AddComponent<engine::Image>().sprite = "star";
    o->SetLocalScale(Vec3(0.5f));
    Frame();
    const Vec4 r = Rect(*o);
    // 200 units at half scale are 100. Turned by 45 degrees, the square's bounding box widens by
    // the root of 2, to about 141.4.
    EXPECT_NEAR(r.z - r.x, 100.0f, 0.01f);
    o->SetLocalEulerAngles(Vec3(0, 0, 45));
    Frame();
    const Vec4 turned = Rect(*o);
    EXPECT_NEAR(turned.z - turned.x, 100.0f * 1.41421f, 0.05f);
}

// Bounds of a world list's vertices.
struct Box {
    // Inside out until a vertex is added, so the sizes of an empty box are negative and fail the
    // checks for a minimum height or width.
    Vec3 lo{1e9f}, hi{-1e9f};
    Vec3 Centre() const { return (lo + hi) * 0.5f; }
};
Box WorldBounds(const engine::WorldDrawList& list) {
    Box b;
    for (const auto& cmd : list.commands) {
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            b.lo = glm::min(b.lo, list.vertices[list.indices[i]].position);
            b.hi = glm::max(b.hi, list.vertices[list.indices[i]].position);
        }
    }
    return b;
}

TEST_F(DrawTest, A3DTextStandsWhereItsObjectIsInTheWorldAndNotOnTheScreen) {
    // A popup over the board: 0.01 world units a unit, so a 100-unit text is a unit tall.
    Object* board = world.Create("Board");
    board->SetLocalPosition(Vec3(100.0f, 0.0f, 50.0f));
    Object* popup = world.Create("Popup", board);
    popup->SetLocalPosition(Vec3(0.0f, 4.0f, 0.0f));
    popup->SetLocalScale(Vec3(0.01f));
    auto& text = popup->AddComponent<engine::Text>();
    text.text = "+30";
    text.fontSize = 100;
    text.is3D = true;
    // Text marked 3D but placed on the canvas is drawn in neither list: the screen list stays
    // empty and the world list holds only the popup's run.
    Object* inCanvas = Widget("Flat3D", {300, 100}, {0, 0, 0});
    auto& flat = inCanvas->AddComponent<engine::Text>();
    flat.text = "X";
    flat.is3D = true;
    Frame();

    EXPECT_TRUE(drawList.commands.empty()) << "neither text is drawn on the screen";
    ASSERT_EQ(drawList.world.commands.size(), 1u) << "shadow and text in one run";
    EXPECT_EQ(drawList.world.commands[0].image, &ui.Font().Image());
    EXPECT_EQ(drawList.world.indices.size(), 2u * 3u * 6u) << "3 characters, shadow and text";
    const Box b = WorldBounds(drawList.world);
    // The parent's (100, 0, 50) plus the popup's own (0, 4, 0) puts the text around (100, 4, 50).
    EXPECT_NEAR(b.Centre().x, 100.0f, 0.1f);
    EXPECT_NEAR(b.Centre().y, 4.0f, 0.2f);
    EXPECT_NEAR(b.Centre().z, 50.0f, 1e-4f) << "flat in its object's plane";
    EXPECT_GT(b.hi.y - b.lo.y, 0.5f);
    EXPECT_LT(b.hi.y - b.lo.y, 1.3f);
    EXPECT_GT(b.hi.x - b.lo.x, 1.0f) << "three characters side by side";

    // Turned a quarter about Y, the line runs along Z; moved, it goes along.
    popup->SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    // Only the parent moves; the popup has to follow it. After the quarter turn the text is flat
    // in X, which is why the centre can be checked so closely, and its former width now shows up
    // along Z.
    board->SetLocalPosition(Vec3(80.0f, 0.0f, 50.0f));
    Frame();
    const Box turned = WorldBounds(drawList.world);
    EXPECT_NEAR(turned.Centre().x, 80.0f, 1e-3f);
    EXPECT_NEAR(turned.hi.z - turned.lo.z, b.hi.x - b.lo.x, 0.01f);

    text.text = "+100";
    Frame();
    // The fourth character takes the count from 36 to 48, so the earlier layout was not reused.
    EXPECT_EQ(drawList.world.indices.size(), 2u * 4u * 6u) << "a new value is rebuilt";

    board->SetActive(false);
    Frame();
    EXPECT_TRUE(drawList.world.indices.empty()) << "hidden with its parent";
    // Shown again first, so that the empty list below can only come from the removal and not from
    // the hidden parent.
    board->SetActive(true);
    world.ScheduleRemoval(*popup);
    world.FlushRemovals(0.0);
    Frame();
    EXPECT_TRUE(drawList.world.indices.empty()) << "gone with its object";
}

}  // namespace
}  // namespace uitest
