/*
 * Plays the game in a window until something shows in the interface, then compares the pixels
 * drawn with the rectangles and glyphs the layer laid out. One test lets a bot clear the board and
 * matches the final score's digits; the other loses a ball and counts red pixels in the life
 * icons. Both drive the game by thinking and then stepping, and only draw a picture some steps
 * after the event. Rectangles hold left, bottom, right and top, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/WindowedGame.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/TextLayout.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "tests/support/PixelMatch.h"
#include "tests/support/WindowEngine.h"
#include "tests/support/WindowedPlayTest.h"

namespace {

using render_test::Correlation;
using render_test::Picture;

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

/// The play scene's interface in a real window, read back from the screen: what the layer
/// laid out must be what the player sees there.
class InterfaceOnScreen : public render_test::WindowedPlayTest {
  protected:
    // Both lookups are dereferenced unchecked, so the play scene must be open before this is
    // called.
    game::PlayScript& Play() {
        return *game.Eng().Find("UiPanel")->GetComponent<game::PlayScript>();
    }
    // On failure this records the error and returns an empty rectangle, and the test runs on: a
    // fatal assertion cannot be used in a function that returns a value.
    Vec4 RectOf(const std::string& path) {
        Vec4 r(0.0f);
        engine::Object* o = game.Eng().FindPath(path);
        EXPECT_TRUE(o != nullptr && ui->ScreenRect(*o, r)) << path << " is not laid out";
        return r;
    }

    /// How much of the font's glyph ink the text's quads put at each pixel of `rect`, for the
    /// text laid out as `mesh` on `object`: the picture the text should make there.
    std::vector<float> Ink(const engine::Object& object,
                           const std::vector<engine::TextVertex>& mesh, const Vec4& rect) {
        const engine::CpuImage& atlas = ui->Font().Image();
        // Row 0 of the result is the bottom row of the rectangle. A rectangle without width or
        // height gives an empty picture.
        const int w = static_cast<int>(rect.z - rect.x), h = static_cast<int>(rect.w - rect.y);
        std::vector<float> ink(static_cast<size_t>(std::max(w, 0) * std::max(h, 0)), 0.0f);
        const engine::Mat4 m = object.WorldMatrix();
        // Each glyph takes four vertices. Two opposite corners are enough only while the text is
        // not rotated on screen.
        for (size_t q = 0; q + 3 < mesh.size(); q += 4) {
            // Corner 0 is the top-left, corner 2 the bottom-right of a glyph's quad.
            const Vec4 a = m * Vec4(mesh[q].position, 1.0f);
            const Vec4 b = m * Vec4(mesh[q + 2].position, 1.0f);
            if (a.x >= b.x || a.y <= b.y)
                continue;  // a space
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Sampled at the pixel's centre, half a pixel in from its corner.
                    const float px = rect.x + static_cast<float>(x) + 0.5f;
                    const float py = rect.y + static_cast<float>(y) + 0.5f;
                    if (px < a.x || px > b.x || py < b.y || py > a.y)
                        continue;
                    // Here s runs from the left edge and t from the bottom: in a quad from x 10 to
                    // 20, a pixel at 12.5 has s = 0.25. The skip of flat quads above keeps both
                    // divisions away from zero.
                    const float s = (px - a.x) / (b.x - a.x), t = (py - b.y) / (a.y - b.y);
                    const float u = mesh[q].uv.x + (mesh[q + 2].uv.x - mesh[q].uv.x) * s;
                    const float v = mesh[q + 2].uv.y + (mesh[q].uv.y - mesh[q + 2].uv.y) * t;
                    // A u of exactly 1 would give the column atlas.width, one past the last; the
                    // clamp keeps it inside.
                    const int ax = std::clamp(static_cast<int>(u * static_cast<float>(atlas.width)),
                                              0, atlas.width - 1);
                    const int ay =
                        std::clamp(static_cast<int>(v * static_cast<float>(atlas.height)), 0,
                                   atlas.height - 1);
                    // Coverage is the only channel of a one-channel atlas, else its alpha.
                    const size_t texel = static_cast<size_t>(ay * atlas.width + ax);
                    const float alpha = atlas.channels == 1 ? atlas.rgba[texel] / 255.0f
                                                            : atlas.rgba[texel * 4 + 3] / 255.0f;
                    float& cell = ink[static_cast<size_t>(y * w + x)];
                    // Where quads overlap the stronger ink wins, so a pixel never adds up to more
                    // than full coverage.
                    cell = std::max(cell, alpha);
                }
            }
        }
        return ink;
    }
};

TEST_F(InterfaceOnScreen, TheClearDialogShowsItsScoreWhereTheScoreTextIsLaidOut) {
    ASSERT_TRUE(Open(1, 540, 1170));
    engine::HeadlessRunner runner(game.Eng());
    app::AutoplayBot bot(game.Eng(), runner);
    // The limit is 36000 steps, ten minutes at 60 steps a second; the assertion after the loop
    // tells a cleared board from a timeout.
    for (int f = 0;
         f < 60 * 60 * 10 && game::PlayScript::shared.GameOverType != game::outcome::kClearDialog;
         ++f) {
        bot.Think();
        runner.Step();
    }
    ASSERT_EQ(game::PlayScript::shared.GameOverType, game::outcome::kClearDialog) << "not cleared";
    runner.Step(30);
    const Picture shot = Draw(runner);

    const std::string path = "UiPanel/FinalPanel/Canvas/TextFinal";
    engine::Object* score = game.Eng().FindPath(path);
    ASSERT_NE(score, nullptr);
    const engine::Text& text = *score->GetComponent<engine::Text>();
    ASSERT_EQ(text.text, std::to_string(Play().LevelScore));
    ASSERT_GT(Play().LevelScore, 0);
    const Vec4 rect = RectOf(path);
    const int w = static_cast<int>(rect.z - rect.x), h = static_cast<int>(rect.w - rect.y);
    ASSERT_GT(w * h, 100);

    // The dialog's own colour, beside the text inside the frame.
    const Vec4 frame = RectOf("UiPanel/FinalPanel/Canvas/Frame");
    // Sampled 30 pixels in from the frame's left edge, at the middle height of the score's
    // rectangle.
    const Vec3 background = shot.At(frame.x + 30.0f, (rect.y + rect.w) * 0.5f);
    const std::vector<float> ink = Ink(*score, text.mesh, rect);
    std::vector<float> seen(ink.size());
    int inked = 0, differs = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y * w + x);
            const Vec3 c = shot.At(rect.x + static_cast<float>(x), rect.y + static_cast<float>(y));
            const Vec3 d = glm::abs(c - background);
            // The summed difference can reach 3 while ink ends at 1. The correlation needs the two
            // only to rise and fall together, not to be equal.
            seen[i] = d.x + d.y + d.z;
            // Only well covered pixels count, since a glyph's soft edge blends into the
            // background.
            if (ink[i] > 0.6f) {
                ++inked;
                differs += seen[i] > 0.3f;
            }
        }
    }
    ASSERT_GT(inked, 50) << "the score's glyphs cover part of its rectangle";
    // With 100 inked pixels, at least 81 must stand out.
    EXPECT_GT(differs, inked * 8 / 10) << "the glyphs are drawn over the dialog there";
    const float right = Correlation(ink, seen);
    EXPECT_GT(right, 0.8f) << "the picture in the score's rectangle is the score's glyphs";

    // The same place laid out with other digits matches the picture worse: the number
    // drawn is the score's.
    std::string other = text.text;
    // Adding 5 modulo 10 changes every digit and keeps the length: 370 becomes 825. The text holds
    // digits only, as it was matched above with a score greater than zero.
    for (char& c : other)
        c = static_cast<char>('0' + (c - '0' + 5) % 10);
    engine::Text wrong;
    wrong.text = other;
    // Size, alignment and spacing are copied, so that the two layouts differ in their digits
    // alone.
    wrong.fontSize = text.fontSize;
    wrong.align = text.align;
    wrong.lineSpacing = text.lineSpacing;
    auto* layout = score->GetComponent<engine::UiRect>();
    ASSERT_NE(layout, nullptr);
    // The rectangle's lower corner seen from the pivot: a pivot of 0.5, 0.5 and a size of 200 x 40
    // give -100, -20.
    const Vec2 localMin = -layout->pivot * layout->layoutSize;
    // The length of the matrix's y column is the number of pixels to one local unit.
    const float ppu = glm::length(Vec2(score->WorldMatrix()[1]));
    std::vector<engine::TextVertex> wrongMesh;
    engine::TextLayout().Build(wrong, ui->Font(), ppu, localMin, localMin + layout->layoutSize,
                               wrongMesh);
    EXPECT_LT(Correlation(Ink(*score, wrongMesh, rect), seen), right - 0.2f)
        << "the digits " << other << " fit the picture as well as " << text.text;
}

TEST_F(InterfaceOnScreen, ALostBallEmptiesALifeIconOnScreen) {
    ASSERT_TRUE(Open(1, 540, 1170));
    engine::HeadlessRunner runner(game.Eng());
    app::AutoplayBot bot(game.Eng(), runner);
    app::MissingPlayer missing(game.Eng(), runner, bot);
    // The loops call Think on missing, not on bot, both to launch the ball and to lose it.
    for (int f = 0; f < 60 * 20 && !game::PaddleScript::shared.StartFiredFlag; ++f) {
        missing.Think();
        runner.Step();
    }
    ASSERT_TRUE(game::PaddleScript::shared.StartFiredFlag) << "the ball was not launched";
    const std::string panel = "UiPanel/MenuPanel/Canvas/";
    const int lives = Play().LifeCount;
    ASSERT_EQ(lives, 3);
    // The rectangles are taken once, before the loss, so both pictures are counted over the same
    // pixels.
    Vec4 icons[3];
    for (int i = 0; i < 3; ++i)
        icons[i] = RectOf(panel + "LifeSlot" + std::to_string(i));
    const Picture before = Draw(runner);
    for (int f = 0; f < 60 * 30 && Play().LifeCount == lives; ++f) {
        missing.Think();
        runner.Step();
    }
    ASSERT_EQ(Play().LifeCount, lives - 1) << "the ball was not lost";
    runner.Step(10);
    const Picture after = Draw(runner);

    // A heart is red; the empty slot is not. Count the red pixels of each icon's rectangle.
    auto red = [](const Picture& p, const Vec4& r) {
        int n = 0;
        for (float y = r.y; y < r.w; y += 1.0f) {
            for (float x = r.x; x < r.z; x += 1.0f) {
                const Vec3 c = p.At(x, y);
                // A colour of 0.8, 0.2, 0.2 counts as red; 0.9, 0.7, 0.7 does not, being only 0.2
                // above its green and blue.
                n += c.r > 0.55f && c.r > c.g + 0.3f && c.r > c.b + 0.3f;
            }
        }
        return n;
    };
    int emptied = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("life icon " + std::to_string(i));
        const int area = static_cast<int>((icons[i].z - icons[i].x) * (icons[i].w - icons[i].y));
        const int was = red(before, icons[i]), is = red(after, icons[i]);
        EXPECT_GT(was, area / 5) << "a full heart before the loss";
        // With 400 red pixels before, fewer than 100 means emptied and more than 300 means kept; a
        // count between the two fails the test.
        if (is < was / 4) {
            ++emptied;
        } else {
            EXPECT_GT(is, was * 3 / 4) << "the other hearts stay";
        }
    }
    // Any one of the three icons may be the one that empties.
    EXPECT_EQ(emptied, 1) << "one heart went out on screen";
}

}  // namespace
