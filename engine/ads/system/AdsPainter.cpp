/*
 * Turns the overlay panels of the simulated SDK into quads appended to a 2D draw list, in panel
 * order, so later panels cover earlier ones. Draw picks a layout by panel kind; each layout places
 * its parts by fractions of the panel's rectangle and by a scale unit. Everything ends in Solid or
 * Label, which push four vertices per quad and then call Indices to extend or open a draw command.
 * The font is loaded on the first Draw that has a panel to show, and without it nothing is
 * painted.
 */
#include "engine/ads/system/AdsPainter.h"

#include <algorithm>

namespace engine::ads {

namespace {

// Red sits in the lowest byte and alpha in the highest: Rgba(26, 115, 232) gives 0xFFE8731A.
// Channels are not masked, so a value above 255 would spill into its neighbour.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

constexpr uint32_t kInk = Rgba(32, 33, 36);
constexpr uint32_t kGrey = Rgba(95, 99, 104);
constexpr uint32_t kBlue = Rgba(26, 115, 232);
constexpr uint32_t kWhite = Rgba(255, 255, 255);
constexpr uint32_t kBadge = Rgba(251, 188, 4);

// Splits a quad into triangles 0-1-2 and 2-3-0. The caller takes `base` before pushing its four
// vertices, which must go round the outline in order.
void Indices(DrawList2D& out, const CpuImage* image, uint32_t base) {
    const auto first = static_cast<uint32_t>(out.indices.size());
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) {
        out.indices.push_back(base + i);
    }
    // Only the last command may grow, and only if it has the same image and ends where the new
    // indices start; this keeps the painting order. Five glyphs in a row thus share one command of
    // 30 indices, while a solid quad between two labels starts a new one.
    if (!out.commands.empty() && out.commands.back().image == image &&
        out.commands.back().firstIndex + out.commands.back().indexCount == first) {
        out.commands.back().indexCount += 6;
        return;
    }
    out.commands.push_back(DrawCommand2D{image, first, 6, Vec4(0.0f, 0.0f, 1e9f, 1e9f)});
}

}  // namespace

bool AdsPainter::Load() {
    // Set even when the load fails, so that Draw does not try to read the font again on every
    // frame.
    tried_ = true;
    loaded_ = font_.Load(FontAtlas::DefaultFontPath());
    return loaded_;
}

// Y points up, so the first two vertices are the lower edge and take `bottom`; differing colours
// give a vertical gradient. The null image marks the quad as untextured.
void AdsPainter::Solid(DrawList2D& out, const Rect& r, uint32_t top, uint32_t bottom) {
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back(Vertex2D{Vec2(r.x, r.y), Vec2(0.0f), bottom});
    out.vertices.push_back(Vertex2D{Vec2(r.x + r.w, r.y), Vec2(0.0f), bottom});
    out.vertices.push_back(Vertex2D{Vec2(r.x + r.w, r.y + r.h), Vec2(0.0f), top});
    out.vertices.push_back(Vertex2D{Vec2(r.x, r.y + r.h), Vec2(0.0f), top});
    Indices(out, nullptr, base);
}

float AdsPainter::TextWidth(const std::string& text, float pixels) const {
    const int level = font_.LevelFor(pixels);
    const float k = pixels / font_.BakeSize(level);
    float w = 0.0f;
    // NextCodepoint moves `i` past the character it reads, which is why the loop has no step of
    // its own.
    for (size_t i = 0; i < text.size();) {
        w += font_.Find(level, NextCodepoint(text, i)).advance * k;
    }
    return w;
}

// With `left` set, `centre.x` is the left edge of the text, while `centre.y` remains its vertical
// middle. Text is neither wrapped nor shortened to fit.
void AdsPainter::Label(DrawList2D& out, const std::string& text, Vec2 centre, float pixels,
                       uint32_t rgba, bool left) {
    const int level = font_.LevelFor(pixels);
    const float k = pixels / font_.BakeSize(level);
    float x = left ? centre.x : centre.x - TextWidth(text, pixels) * 0.5f;
    // Centred on the middle of the capitals, not of the whole line box.
    const float baseline = centre.y - (font_.Ascent(level) + font_.Descent(level)) * 0.5f * k;
    for (size_t i = 0; i < text.size();) {
        const Glyph& g = font_.Find(level, NextCodepoint(text, i));
        // A glyph without width, such as a space, adds no quad but still moves the pen by its
        // advance.
        if (g.x1 > g.x0) {
            const auto base = static_cast<uint32_t>(out.vertices.size());
            const float x0 = x + g.x0 * k, x1 = x + g.x1 * k;
            const float y0 = baseline + g.y0 * k, y1 = baseline + g.y1 * k;
            out.vertices.push_back(Vertex2D{Vec2(x0, y0), Vec2(g.u0, g.v0), rgba});
            out.vertices.push_back(Vertex2D{Vec2(x1, y0), Vec2(g.u1, g.v0), rgba});
            out.vertices.push_back(Vertex2D{Vec2(x1, y1), Vec2(g.u1, g.v1), rgba});
            out.vertices.push_back(Vertex2D{Vec2(x0, y1), Vec2(g.u0, g.v1), rgba});
            Indices(out, &font_.Image(), base);
        }
        x += g.advance * k;
    }
}

void AdsPainter::Button(DrawList2D& out, const OverlayButton& b, float unit, bool round) {
    const Rect& r = b.rect;
    // The round style ignores `primary` and has no shadow.
    if (round) {
        Solid(out, r, Rgba(60, 64, 67, 230), Rgba(40, 42, 45, 230));
        Label(out, b.label, r.Centre(), 30.0f * unit, kWhite);
        return;
    }
    const uint32_t fill = b.primary ? kBlue : Rgba(241, 243, 244);
    const uint32_t fillLow = b.primary ? Rgba(21, 101, 210) : Rgba(226, 229, 232);
    // Drawn before the face and 3 units lower, so only a thin strip shows under the button.
    Solid(out, Rect{r.x, r.y - 3.0f * unit, r.w, r.h}, Rgba(0, 0, 0, 40), Rgba(0, 0, 0, 40));
    Solid(out, r, fill, fillLow);
    Label(out, b.label, r.Centre(), 28.0f * unit, b.primary ? kWhite : kBlue);
}

void AdsPainter::Banner(DrawList2D& out, const OverlayPanel& p, float unit) {
    const Rect& r = p.rect;
    // A banner's height stops growing on large screens (adaptive sizes are capped) while the
    // screen's unit goes on: its contents are sized by the strip itself, 60 pixels high on a
    // 540-pixel phone.
    const float u = r.h / 60.0f;
    // This shadow lies just above the strip, outside the panel's own rectangle.
    Solid(out, Rect{r.x, r.y + r.h, r.w, 2.0f * unit}, Rgba(0, 0, 0, 60), Rgba(0, 0, 0, 60));
    Solid(out, r, Rgba(255, 255, 255), Rgba(236, 239, 241));
    // The "Ad" badge: a player must always see that this is an ad.
    const float bh = std::min(r.h * 0.42f, 24.0f * u);
    // On a strip 60 pixels high `u` is 1 and the badge is 24 high: it spans 30 to 54 above the
    // strip's bottom and 10 to 44 from its left, so the text starts at 58.
    const Rect badge{r.x + 10.0f * u, r.y + r.h - bh - 6.0f * u, 34.0f * u, bh};
    Solid(out, badge, kBadge, kBadge);
    Label(out, p.badge, badge.Centre(), bh * 0.75f, kInk);
    const float textX = badge.x + badge.w + 14.0f * u;
    Label(out, p.title, Vec2(textX, r.y + r.h * 0.64f), 22.0f * u, kInk, true);
    if (!p.lines.empty()) {
        Label(out, p.lines[0], Vec2(textX, r.y + r.h * 0.28f), 17.0f * u, kGrey, true);
    }
    // This box is fixed decoration: `p.buttons` is not read for a banner, so changing the buttons
    // there leaves the picture as it is.
    const Rect open{r.x + r.w - 110.0f * u, r.y + r.h * 0.2f, 96.0f * u, r.h * 0.6f};
    Solid(out, open, kBlue, Rgba(21, 101, 210));
    Label(out, "Open", open.Centre(), 20.0f * u, kWhite);
}

// The first line of text goes inside the card and the second near the bottom of the panel; further
// lines are not drawn.
void AdsPainter::FullScreen(DrawList2D& out, const OverlayPanel& p, float unit) {
    const Rect& r = p.rect;
    Solid(out, r, Rgba(48, 63, 159), Rgba(18, 24, 60));
    // The "creative": a card with the advertiser's picture.
    const Rect card{r.x + r.w * 0.1f, r.y + r.h * 0.34f, r.w * 0.8f, r.h * 0.36f};
    Solid(out, card, Rgba(255, 255, 255, 245), Rgba(232, 234, 246, 245));
    const Rect picture{card.x + card.w * 0.08f, card.y + card.h * 0.34f, card.w * 0.84f,
                       card.h * 0.56f};
    Solid(out, picture, Rgba(121, 134, 203), Rgba(63, 81, 181));
    Label(out, "Test ad", picture.Centre(), 44.0f * unit, Rgba(255, 255, 255, 230));
    Label(out, p.title, Vec2(card.x + card.w * 0.5f, card.y + card.h * 0.22f), 28.0f * unit, kInk);
    Label(out, p.lines.empty() ? "" : p.lines[0],
          Vec2(card.x + card.w * 0.5f, card.y + card.h * 0.1f), 18.0f * unit, kGrey);
    const Rect badge{r.x + 20.0f * unit, r.y + r.h - 72.0f * unit, 92.0f * unit, 30.0f * unit};
    Solid(out, badge, kBadge, kBadge);
    Label(out, p.badge, badge.Centre(), 20.0f * unit, kInk);
    for (const OverlayButton& b : p.buttons) {
        Button(out, b, unit, b.id == "close");
    }
    if (p.lines.size() > 1) {
        Label(out, p.lines[1], Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.12f), 18.0f * unit,
              Rgba(255, 255, 255, 200));
    }
}

void AdsPainter::Dialog(DrawList2D& out, const OverlayPanel& p, float unit, int width, int height) {
    // Dims the whole screen, not just the panel, including panels painted earlier in the same
    // pass.
    Solid(out, Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
          Rgba(0, 0, 0, 150), Rgba(0, 0, 0, 150));
    const Rect& r = p.rect;
    Solid(out, Rect{r.x + 4.0f * unit, r.y - 6.0f * unit, r.w, r.h}, Rgba(0, 0, 0, 70),
          Rgba(0, 0, 0, 70));
    Solid(out, r, kWhite, Rgba(248, 249, 250));
    float y = r.y + r.h - 56.0f * unit;
    const float cx = r.x + r.w * 0.5f;
    Label(out, p.title, Vec2(cx, y), 32.0f * unit, kInk);
    y -= 56.0f * unit;
    // Lines start 112 units below the card's top and step down by 29, so a fifth line sits at 228.
    // Nothing stops them from reaching the buttons: the panel's rectangle must be tall enough.
    for (const std::string& line : p.lines) {
        Label(out, line, Vec2(cx, y), 18.0f * unit, kGrey);
        y -= 29.0f * unit;
    }
    for (const OverlayButton& b : p.buttons) {
        Button(out, b, unit, false);
    }
}

void AdsPainter::Draw(const SimulatedAds& sdk, int width, int height, DrawList2D& out) {
    if (sdk.Panels().empty()) {
        return;
    }
    if (!tried_) {
        Load();
    }
    if (!loaded_) {
        return;
    }
    // The shorter side sets the scale in either orientation: 1080 by 1920 gives 2.
    const float unit = static_cast<float>(std::min(width, height)) / 540.0f;
    for (const OverlayPanel& p : sdk.Panels()) {
        switch (p.kind) {
            case PanelKind::Banner:
                Banner(out, p, unit);
                break;
            case PanelKind::ConsentForm:
            case PanelKind::PrivacyOptions:
            case PanelKind::AdInspector:
                // Dialogs use their own unit, which is also limited by the screen's height.
                Dialog(out, p, DialogUnit(width, height), width, height);
                break;
            // Takes the four full-screen ad kinds; a new PanelKind would also land here unless it
            // gets a case.
            default:
                FullScreen(out, p, unit);
                break;
        }
    }
}

}  // namespace engine::ads
