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
        EXPECT_LE(s->uv.z, 1.0f) << name;
        EXPECT_LE(s->uv.w, 1.0f) << name;
    }
    EXPECT_EQ(atlas.FindPressed("button"), atlas.Find("buttonPressed"));
    EXPECT_EQ(atlas.FindPressed("life"), nullptr);
    // Pictures do not overlap.
    const auto& all = atlas.Sprites();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Vec4 a = all[i].uv, b = all[j].uv;
            EXPECT_TRUE(a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y)
                << all[i].name << " overlaps " << all[j].name;
        }
    }
}

struct DrawTest : UiFixture {
    /// Bounds of the vertices of the commands drawn with `image`.
    Vec4 Bounds(const engine::CpuImage* image) const {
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
    const uint32_t gold = drawList.vertices.back().rgba;
    EXPECT_EQ(gold & 0xffu, 255u);
    EXPECT_EQ((gold >> 8) & 0xffu, 204u);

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
    EXPECT_NEAR(pressedUv.x, ui.Atlas().Find("buttonPressed")->uv.x, 1e-6f);
}

TEST_F(DrawTest, RotatedAndShrunkObjectsDrawAsTheirTransformSays) {
    Object* o = Widget("Spin", {200, 200}, {0, 0, 0});
    o->AddComponent<engine::Image>().sprite = "star";
    o->SetLocalScale(Vec3(0.5f));
    Frame();
    const Vec4 r = Rect(*o);
    EXPECT_NEAR(r.z - r.x, 100.0f, 0.01f);
    o->SetLocalEulerAngles(Vec3(0, 0, 45));
    Frame();
    const Vec4 turned = Rect(*o);
    EXPECT_NEAR(turned.z - turned.x, 100.0f * 1.41421f, 0.05f);
}

}  // namespace
}  // namespace uitest
