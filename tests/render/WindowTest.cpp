#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "app/WindowedGame.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TileAtlasLayout.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PlayScript.h"
#include "tests/support/PixelMatch.h"
#include "tests/support/WindowEngine.h"
#include "tests/support/WindowedPlayTest.h"

namespace {

using render_test::Correlation;
using render_test::Picture;

using engine::Vec3;
using engine::Vec4;

class WindowFrames : public render_test::WindowedPlayTest {
  protected:
    /// Where a world point lands in the picture, from the top-left corner.
    engine::Vec2 Project(const Vec3& world, const Picture& p) {
        const Vec4 clip = game.Gl().LastFrame().viewProjection * Vec4(world, 1.0f);
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(p.width);
        const float y = (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(p.height);
        return {x, y};
    }
};

/// The atlas brightness at a point of a face, as the tile shader samples it.
float AtlasLuma(const Picture& atlas, int face, float u, float v) {
    const auto r = engine::TileAtlasLayout::FaceRect(face);
    const float x = (r.u0 + (r.u1 - r.u0) * u) * static_cast<float>(atlas.width);
    const float y = (r.v1 + (r.v0 - r.v1) * v) * static_cast<float>(atlas.height);
    const int xi = std::clamp(static_cast<int>(x), 0, atlas.width - 1);
    const int yi = std::clamp(static_cast<int>(y), 0, atlas.height - 1);
    const uint8_t* px = &atlas.rgba[static_cast<size_t>((yi * atlas.width + xi) * 4)];
    const float a = px[3] / 255.0f;
    const float art = (0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2]) / 255.0f;
    return art * a + 0.94f * (1.0f - a);
}

TEST_F(WindowFrames, TilesShowTheirOwnFaceArtWhereTheyAreOnScreen) {
    ASSERT_TRUE(Open(30, 1080, 2340, false));
    engine::HeadlessRunner runner(game.Eng());
    runner.Step(90);  // the board is built and has settled
    const Picture shot = Draw(runner);
    Picture atlas;
    ASSERT_TRUE(engine::ReadPng(TB_TILE_ATLAS, atlas.width, atlas.height, atlas.rgba));

    const auto& tiles = game.Gl().LastFrame().opaque[static_cast<size_t>(engine::MeshKind::Tile)];
    int checked = 0;
    float ownSum = 0.0f, otherSum = 0.0f;
    for (const engine::MeshInstance& t : tiles) {
        const int face = static_cast<int>(t.params.x);
        if (face < 0 ||
            static_cast<int>(t.params.y) != static_cast<int>(engine::SurfaceStyle::Tile))
            continue;
        // The rails hide part of the tiles beside them from this camera.
        if (std::abs(t.model[3].x - 100.0f) > 22.0f)
            continue;
        std::vector<float> seen, own, other;
        const int otherFace = (face % 42 + 9) % 42;  // another suit, same place in it
        for (int j = 0; j < 9; ++j) {
            for (int i = 0; i < 7; ++i) {
                const float u = (static_cast<float>(i) + 0.5f) / 7.0f;
                const float v = (static_cast<float>(j) + 0.5f) / 9.0f;
                const Vec3 local(-1.22f + 2.44f * u, 1.0f, -1.72f + 3.44f * v);
                const engine::Vec2 px = Project(Vec3(t.model * Vec4(local, 1.0f)), shot);
                seen.push_back(shot.Luma(px.x, px.y));
                own.push_back(AtlasLuma(atlas, face % 42, u, v));
                other.push_back(AtlasLuma(atlas, otherFace, u, v));
            }
        }
        const auto [lo, hi] = std::minmax_element(own.begin(), own.end());
        if (*hi - *lo < 0.3f)
            continue;  // a plain face says nothing about where art lands
        const float r = Correlation(seen, own);
        EXPECT_GT(r, 0.5f) << "face " << face << " at " << t.model[3].x << ", " << t.model[3].z;
        ownSum += r;
        otherSum += Correlation(seen, other);
        if (++checked == 12)
            break;
    }
    ASSERT_GE(checked, 6);
    const float n = static_cast<float>(checked);
    EXPECT_GT(ownSum / n, otherSum / n + 0.3f);
}

TEST_F(WindowFrames, TheShadowDarkensTheFloorBesideTheBoard) {
    ASSERT_TRUE(Open(1, 540, 1170, false));
    engine::HeadlessRunner runner(game.Eng());
    runner.Step(90);
    const Picture lit = Draw(runner);
    const engine::FrameData frame = game.Gl().LastFrame();
    engine::Light* light = game.Eng().Find("Light")->GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    light->shadows = false;
    const Picture flat = Draw(runner);

    const auto& tiles = frame.opaque[static_cast<size_t>(engine::MeshKind::Tile)];
    ASSERT_FALSE(tiles.empty());
    const Vec3 l = frame.lightDirection;
    int darker = 0, points = 0;
    for (const engine::MeshInstance& t : tiles) {
        // Just past the tile's edge on the side the light goes to: the tile's shadow.
        const Vec3 centre = Vec3(t.model[3]);
        const engine::Vec2 away = glm::normalize(engine::Vec2(l.x, l.z));
        const float reach = 1.0f / std::max(std::abs(away.x) / 1.6f, std::abs(away.y) / 2.1f);
        const Vec3 floor(centre.x + away.x * (reach + 1.1f), 0.01f,
                         centre.z + away.y * (reach + 1.1f));
        bool covered = false;
        for (const engine::MeshInstance& o : tiles) {
            covered |=
                std::abs(o.model[3].x - floor.x) < 1.9f && std::abs(o.model[3].z - floor.z) < 2.4f;
        }
        if (covered)
            continue;
        const engine::Vec2 px = Project(floor, lit);
        ++points;
        darker += lit.Luma(px.x, px.y) < flat.Luma(px.x, px.y) * 0.85f ? 1 : 0;
    }
    ASSERT_GE(points, 3);
    EXPECT_GE(darker * 4, points * 3) << darker << " of " << points << " floor points in shadow";
}

TEST_F(WindowFrames, AResizeReachesThePlaySceneAndItsFieldOfView) {
    ASSERT_TRUE(Open(1, 540, 1170, true));
    for (int i = 0; i < 5; ++i)
        game.Tick();
    EXPECT_FLOAT_EQ(game.Eng().MainCamera()->fieldOfView, 112.0f);  // tall
    game.Window().Resize(900, 900);
    for (int i = 0; i < 5; ++i)
        game.Tick();
    EXPECT_EQ(game.Eng().ScreenWidth(), game.Window().PixelWidth());
    EXPECT_EQ(game.Eng().ScreenHeight(), game.Window().PixelHeight());
    EXPECT_FLOAT_EQ(game.Eng().MainCamera()->fieldOfView, 101.0f);  // square
    const float f = game.Gl().LastFrame().projection[1][1];
    EXPECT_NEAR(f, 1.0f / std::tan(glm::radians(101.0f) * 0.5f), 1e-4f);
    game.Window().Resize(600, 900);  // 0.67: the ordinary phone shape
    for (int i = 0; i < 5; ++i)
        game.Tick();
    EXPECT_FLOAT_EQ(game.Eng().MainCamera()->fieldOfView, 102.0f);
}

/// Pixels inside a rectangle (x0, y0, x1, y1 from the top-left corner) whose colour differs
/// between two pictures by more than `step` (summed over red, green and blue, 0-765).
int ChangedPixels(const Picture& a, const Picture& b, float x0, float y0, float x1, float y1,
                  int step = 90) {
    int n = 0;
    const int xs = std::max(static_cast<int>(x0), 0), xe = std::min(static_cast<int>(x1), a.width);
    const int ys = std::max(static_cast<int>(y0), 0), ye = std::min(static_cast<int>(y1), a.height);
    for (int y = ys; y < ye; ++y) {
        for (int x = xs; x < xe; ++x) {
            const size_t i = static_cast<size_t>((y * a.width + x) * 4);
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
            n += d > step ? 1 : 0;
        }
    }
    return n;
}

TEST_F(WindowFrames, A3DTextIsDrawnWhereItsObjectStandsAndHidesBehindTheField) {
    ASSERT_TRUE(Open(1, 540, 1170, false));
    engine::HeadlessRunner runner(game.Eng());
    runner.Step(30);
    engine::Engine& eng = game.Eng();
    // A popup standing over the middle of the field, turned to face the camera.
    engine::Object* popup = eng.GetWorld().Create("Popup");
    const engine::Quat facing = eng.MainCamera()->GetObject().Rotation();
    popup->SetRotation(facing);
    popup->SetLocalScale(Vec3(0.06f));
    auto& text = popup->AddComponent<engine::Text>();
    text.text = "888";
    text.fontSize = 100;
    text.color = Vec4(1.0f, 0.1f, 0.1f, 1.0f);
    text.is3D = true;
    const Vec3 above(100.0f, 8.0f, 40.0f);
    popup->SetPosition(above);
    const Picture shown = Draw(runner);
    text.color.a = 0.0f;
    const Picture bare = Draw(runner);

    const engine::Vec2 at = Project(above, shown);
    // The three glyphs are about 6 world units high and wide: well inside 70 pixels of it.
    const int near = ChangedPixels(shown, bare, at.x - 70, at.y - 70, at.x + 70, at.y + 70);
    // The same square lower on the field: only felt (the banner and the aim move elsewhere).
    const int below = ChangedPixels(shown, bare, at.x - 70, at.y + 90, at.x + 70, at.y + 230);
    EXPECT_GT(near, 400) << "glyph pixels where the popup projects";
    EXPECT_LT(below, 10) << "and not elsewhere";
    // Where the glyphs are, they are the text's own red.
    text.color = Vec4(0.1f, 0.1f, 1.0f, 1.0f);
    const Picture blue = Draw(runner);
    EXPECT_GT(ChangedPixels(shown, blue, at.x - 70, at.y - 70, at.x + 70, at.y + 70, 300),
              near / 2);

    // Under the felt the field hides it.
    text.color = Vec4(1.0f, 0.1f, 0.1f, 1.0f);
    popup->SetPosition(Vec3(100.0f, -3.0f, 40.0f));
    const Picture buried = Draw(runner);
    const engine::Vec2 under = Project(Vec3(100.0f, -3.0f, 40.0f), buried);
    EXPECT_LT(ChangedPixels(buried, bare, under.x - 70, under.y - 70, under.x + 70, under.y + 70),
              near / 50);
}

TEST_F(WindowFrames, TheHudTextsAreDrawnInsideTheirLaidOutRectanglesAndFollowTheirValues) {
    ASSERT_TRUE(Open(1, 540, 1170, false));
    engine::HeadlessRunner runner(game.Eng());
    runner.Step(300);  // the level banner has come and gone
    engine::Engine& eng = game.Eng();
    game::PlayScript& play = *eng.Find("UiPanel")->GetComponent<game::PlayScript>();
    const char* paths[] = {"TextLevel", "TextTiles", "TextTime", "TextScore"};
    std::vector<engine::Text*> texts;
    std::vector<Vec4> rects;  // x0, y0, x1, y1 from the top-left corner of the picture
    const float h = static_cast<float>(game.Window().PixelHeight());
    for (const char* name : paths) {
        engine::Object* o = eng.FindPath(std::string("UiPanel/MenuPanel/Canvas/") + name);
        ASSERT_NE(o, nullptr) << name;
        texts.push_back(o->GetComponent<engine::Text>());
        Vec4 r;
        ASSERT_TRUE(ui->ScreenRect(*o, r)) << name;
        rects.emplace_back(r.x, h - r.w, r.z, h - r.y);
    }
    // The clock runs by itself; the other values are set as play would set them.
    auto values = [&](int level, int tilesLeft, int score) {
        texts[0]->text = std::to_string(level);
        play.StartRunFlag = true;
        game::MakeCube::shared.CardAmount = tilesLeft;
        play.CurrentScoreo = score;
    };
    auto shown = [&](bool on) {
        for (engine::Text* t : texts)
            t->color.a = on ? 1.0f : 0.0f;
    };
    values(7, 3, 1234);
    const Picture first = Draw(runner);
    const std::string firstTime = texts[2]->text;
    shown(false);
    const Picture bare = Draw(runner);
    shown(true);
    runner.Step(65);
    values(240, 1, 98765);
    const Picture second = Draw(runner);
    EXPECT_NE(texts[2]->text, firstTime);

    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const Vec4& r = rects[i];
        const float area = (r.z - r.x) * (r.w - r.y);
        const int inside = ChangedPixels(first, bare, r.x, r.y, r.z, r.w);
        EXPECT_GT(inside, 60) << "glyphs inside the rectangle";
        EXPECT_LT(static_cast<float>(inside), area * 0.6f) << "glyphs, not a filled box";
        // A band around the rectangle, clear of the text's soft shadow: untouched.
        const float m = 6.0f, band = 24.0f;
        const int around = ChangedPixels(first, bare, r.x - band, r.y - band, r.z + band, r.y - m) +
                           ChangedPixels(first, bare, r.x - band, r.w + m, r.z + band, r.w + band) +
                           ChangedPixels(first, bare, r.x - band, r.y, r.x - m, r.w) +
                           ChangedPixels(first, bare, r.z + m, r.y, r.z + band, r.w);
        EXPECT_LE(around, 2) << "nothing of the text outside its rectangle";
        EXPECT_GT(ChangedPixels(first, second, r.x, r.y, r.z, r.w), 30) << "a new value";
    }
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST_F(WindowFrames, FocusLossPausesGameTimeAndFocusGainResumesWithoutAJump) {
    ASSERT_TRUE(Open(1, 540, 1170, true));
    for (int i = 0; i < 10; ++i)
        game.Tick();
    PushWindowEvent(game.Window().Raw(), SDL_WINDOWEVENT_FOCUS_LOST);
    game.Tick();
    EXPECT_TRUE(game.Eng().Paused());
    const double stopped = game.Eng().GetTime().time;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i)
        game.Tick();
    EXPECT_EQ(game.Eng().GetTime().time, stopped);

    PushWindowEvent(game.Window().Raw(), SDL_WINDOWEVENT_FOCUS_GAINED);
    game.Tick();  // the event arrives
    game.Tick();
    EXPECT_FALSE(game.Eng().Paused());
    game.Tick();
    // A few ordinary frames later, not the 0.3 s spent away.
    EXPECT_GT(game.Eng().GetTime().time, stopped);
    EXPECT_LT(game.Eng().GetTime().time - stopped, 0.15);
}

}  // namespace

namespace {

TEST_F(WindowFrames, EveryShaderAlsoBuildsAsGlslEs300) {
    // Phones run OpenGL ES 3.0: the same sources with the ES header must compile and link
    // (Mesa takes ES 3.00 shaders in a desktop context).
    ASSERT_TRUE(Open(1, 200, 400, false));
    for (const engine::shaders::ProgramSource& p : engine::shaders::Programs()) {
        std::string error;
        EXPECT_NE(engine::GlRenderer::CompileProgram(p.vertex, p.fragment,
                                                     engine::shaders::Dialect::Es300, error),
                  0u)
            << p.name << ": " << error;
    }
}

}  // namespace
