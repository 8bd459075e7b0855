/*
 * Checks on six screen shapes that text and buttons of the consent form, the banner and the level
 * selection page neither overlap nor leave their area. Two ways of measuring feed the same Extent
 * type. For ad panels, Paint has the ads painter fill a draw list and Letters collects the
 * vertices of one text colour. For game screens, Laid turns an object's laid-out rectangle into
 * screen pixels. The screen size is set before a scene loads, and the painter gets the same size,
 * so both agree with the panels' rectangles.
 */
#include <algorithm>
#include <limits>

#include "engine/ads/system/AdsPainter.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Widgets.h"
#include "tests/boot/BootFixture.h"

namespace game::boottest {
namespace {

using engine::ads::AdsMode;

// Packs red into the lowest byte and full alpha into the highest, the form in which vertex colours
// are compared: kInk becomes 0xFF242120.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16) | (255u << 24);
}
// These have to equal the painter's own text colours exactly. With another shade Letters would
// find nothing, and the tests would stop at their check for an empty extent.
constexpr uint32_t kInk = Rgba(32, 33, 36);    // titles
constexpr uint32_t kGrey = Rgba(95, 99, 104);  // the lines under them

/// Screen pixels, Y up.
struct Extent {
    // Starts inside out, so the first point added replaces all four limits. Until then x1 is below
    // x0, which is what Empty tests.
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    bool Empty() const { return x1 < x0; }
    void Add(engine::Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Allows half a pixel of overhang on each side: a rectangle from 10 to 110 accepts 9.5 to
    // 110.5. An empty extent passes too, so check Empty first.
    bool Inside(const engine::ads::Rect& r) const {
        return x0 >= r.x - 0.5f && x1 <= r.x + r.w + 0.5f && y0 >= r.y - 0.5f &&
               y1 <= r.y + r.h + 0.5f;
    }
};

/// Where the SDK's painter put the letters of one colour, those left of `fromX` left out.
Extent Letters(const engine::DrawList2D& list, uint32_t rgba, float fromX = -1e9f) {
    Extent e;
    for (const auto& c : list.commands) {
        if (c.image == nullptr) {
            continue;  // plain colour, no letters
        }
        // A command covers a run of indices, which lead to the shared vertices. Colour and fromX
        // are tested for each vertex, so a letter that straddles fromX counts only with its right
        // part.
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            const engine::Vertex2D& v = list.vertices[list.indices[i]];
            if (v.rgba == rgba && v.position.x >= fromX) {
                e.Add(v.position);
            }
        }
    }
    return e;
}

struct Shape {
    int width, height;
};

/// The boot screens on the shapes players hold: phones of two proportions, 3:4 and 4:3
/// tablets, a landscape window.
class ScreenShapes : public BootFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    // Done in the constructor, before a test loads its scene, so the first layout already uses
    // this shape.
    ScreenShapes() : BootFixture(Outcomes(AdsMode::Fill)) {
        Eng().SetScreenSize(GetParam().width, GetParam().height);
    }
    engine::DrawList2D Paint() {
        engine::DrawList2D list;
        painter_.Draw(Sdk(), GetParam().width, GetParam().height, list);
        return list;
    }
    /// A laid-out object's rectangle in screen pixels.
    Extent Laid(const std::string& path) {
        Extent e;
        engine::Object* o = Eng().FindPath(path);
        const auto* rect = o != nullptr ? o->GetComponent<engine::UiRect>() : nullptr;
        // A failure here does not end the test. Without a rectangle the extent stays inside out,
        // and merging it into a group stretches that group to the float limits, so the comparisons
        // fail as well.
        EXPECT_TRUE(rect != nullptr && rect->hasApplied) << path;
        if (rect == nullptr) {
            return e;
        }
        // Corners are measured from the pivot. With pivot (0.5, 0.5) and size 200 by 100 they are
        // (-100, -50) and (100, 50) before the world matrix moves them to the screen. Two opposite
        // corners are enough as long as the object is not rotated.
        for (const engine::Vec2 corner : {-rect->pivot, engine::Vec2(1.0f) - rect->pivot}) {
            const engine::Vec4 p =
                o->WorldMatrix() * engine::Vec4(corner * rect->layoutSize, 0.0f, 1.0f);
            e.Add({p.x, p.y});
        }
        return e;
    }

  private:
    engine::ads::AdsPainter painter_;
};

TEST_P(ScreenShapes, TheConsentFormsTextStaysAboveItsButtonsInsideTheCard) {
    LoadNow("Launch");
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 10.0));
    const engine::ads::OverlayPanel& form = *Sdk().FindPanel(PanelKind::ConsentForm);
    const engine::DrawList2D list = Paint();
    ASSERT_FALSE(list.commands.empty()) << "no font to draw with";
    // Y points up, so rect.y is the bottom edge. Starting there, the loop raises the value to the
    // top of the highest button, which the lowest letter must clear.
    float buttonsTop = form.rect.y;
    for (const auto& b : form.buttons) {
        EXPECT_GE(b.rect.y, form.rect.y) << b.id;
        EXPECT_LE(b.rect.x + b.rect.w, form.rect.x + form.rect.w) << b.id;
        buttonsTop = std::max(buttonsTop, b.rect.y + b.rect.h);
    }
    EXPECT_LE(form.rect.y + form.rect.h, static_cast<float>(GetParam().height));
    for (const uint32_t colour : {kInk, kGrey}) {
        const Extent text = Letters(list, colour);
        ASSERT_FALSE(text.Empty());
        EXPECT_TRUE(text.Inside(form.rect)) << "text outside the card";
        EXPECT_GT(text.y0, buttonsTop) << "text under the buttons";
    }
}

TEST_P(ScreenShapes, TheBannersTwoLinesDoNotTouchAndStayInTheStrip) {
    LoadNow("Launch");
    ASSERT_TRUE(WaitForPanel(PanelKind::ConsentForm, 10.0));
    // The banner is only waited for once the form has been answered, as the form comes first in
    // the boot.
    ASSERT_TRUE(Tap(PanelKind::ConsentForm, "consent"));
    ASSERT_TRUE(WaitForPanel(PanelKind::Banner, 10.0));
    const engine::ads::OverlayPanel& banner = *Sdk().FindPanel(PanelKind::Banner);
    const engine::DrawList2D list = Paint();
    // The badge's own letters are ink as well; the title starts right of the badge.
    const Extent title = Letters(list, kInk, banner.rect.x + banner.rect.h);
    const Extent line = Letters(list, kGrey);
    ASSERT_FALSE(title.Empty() || line.Empty());
    EXPECT_TRUE(title.Inside(banner.rect));
    EXPECT_TRUE(line.Inside(banner.rect));
    EXPECT_LT(line.y1, title.y0) << "the second line runs into the title";
}

TEST_P(ScreenShapes, TheSelectionPageFitsBetweenItsTitleAndItsPageButtons) {
    LoadNow("LevelChallenge");
    RunFor(0.3);
    const Extent title = Laid("UiPanel/Canvas/Title");
    const Extent home = Laid("UiPanel/Canvas/BtnHome");
    // One extent around all twenty cells, so a single comparison with the title, the home button
    // or the page buttons covers the whole grid.
    Extent cells;
    for (int i = 0; i < 20; ++i) {
        const Extent c = Laid("UiPanel/Canvas/LvCell" + std::to_string(i));
        cells.Add({c.x0, c.y0});
        cells.Add({c.x1, c.y1});
    }
    Extent pages;
    for (const char* b : {"BtnFastLeft", "BtnLeft", "BtnRight", "BtnFastRight"}) {
        const Extent e = Laid(std::string("UiPanel/Canvas/") + b);
        pages.Add({e.x0, e.y0});
        pages.Add({e.x1, e.y1});
    }
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    EXPECT_LT(cells.y1, title.y0) << "cells over the title";
    EXPECT_LT(cells.y1, home.y0) << "cells over the home button";
    EXPECT_GT(cells.y0, pages.y1) << "page buttons over the cells";
    EXPECT_GE(cells.x0, 0.0f);
    EXPECT_LE(cells.x1, w);
    EXPECT_GE(pages.y0, 0.0f);
    EXPECT_LE(title.y1, h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         ::testing::Values(Shape{540, 1170}, Shape{1080, 1920}, Shape{1200, 1600},
                                           Shape{1536, 2048}, Shape{2048, 1536}, Shape{1280, 720}),
                         [](const auto& shape) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // hence the x between the sizes, as in 540x1170.
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

}  // namespace
}  // namespace game::boottest
