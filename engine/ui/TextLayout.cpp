/*
 * Turns a text into a mesh in two passes over its characters. Build first measures every line in
 * the units of the chosen baked font size, which settles one scale for the whole text, then walks
 * the text again and writes a quad per character from the baseline down. It also records where
 * each line's quads end and how far they drew, and Realign reads that record after mesh effects
 * have moved the vertices. Realign must therefore follow the Build of the same text, before the
 * layout is used for another one.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace engine {

namespace {

void Mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

// Hashes the exact bit pattern, so even the smallest change of a size gives different input to the
// key.
uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Corners run top-left, top-right, bottom-right, bottom-left. The index pattern 0 1 2, 2 3 0 used
// for drawing relies on this order, and so does the test for an empty quad, which compares corners
// 0 and 2.
void Quad(std::vector<TextVertex>& out, Vec2 min, Vec2 max, Vec4 uv) {
    TextVertex v;
    v.color = Vec4(1.0f);
    v.position = Vec3(min.x, max.y, 0.0f);
    v.uv = Vec2(uv.x, uv.w);
    out.push_back(v);
    v.position = Vec3(max.x, max.y, 0.0f);
    v.uv = Vec2(uv.z, uv.w);
    out.push_back(v);
    v.position = Vec3(max.x, min.y, 0.0f);
    v.uv = Vec2(uv.z, uv.y);
    out.push_back(v);
    v.position = Vec3(min.x, min.y, 0.0f);
    v.uv = Vec2(uv.x, uv.y);
    out.push_back(v);
}

}  // namespace

// Colour, outline and shadow are left out because they are applied when the quads are drawn.
// Anything new that moves a vertex in Build has to be mixed in here, or the old mesh stays.
uint64_t TextGeometryKey(const Text& text, int fontLevel, Vec2 rectSize) {
    uint64_t h = std::hash<std::string_view>{}(text.text);
    Mix(h, static_cast<uint64_t>(text.fontSize));
    Mix(h, static_cast<uint64_t>(text.align));
    Mix(h, static_cast<uint64_t>(fontLevel));
    Mix(h, Bits(rectSize.x));
    Mix(h, Bits(rectSize.y));
    Mix(h, Bits(text.lineSpacing));
    return h;
}

void TextLayout::Build(const Text& text, const FontAtlas& font, float pixelsPerUnit, Vec2 rectMin,
                       Vec2 rectMax, std::vector<TextVertex>& out) {
    out.clear();
    lines_.clear();
    // Leaves both the mesh and the line record empty, so a following Realign has nothing to move.
    // It also keeps a zero font size out of the division below.
    if (!font.Loaded() || text.fontSize <= 0) {
        return;
    }
    const float fontSize = static_cast<float>(text.fontSize);
    const int level = font.LevelFor(fontSize * pixelsPerUnit);
    // From baked units to local units: font size 40 on a level baked at 80 gives 0.5.
    float k = fontSize / font.BakeSize(level);

    lineWidths_.clear();
    float width = 0.0f;
    for (size_t i = 0; i < text.text.size();) {
        const uint32_t cp = NextCodepoint(text.text, i);
        if (cp == '\n') {
            lineWidths_.push_back(width);
            width = 0.0f;
            continue;
        }
        width += font.Find(level, cp).advance;
    }
    // The last line has no line feed to close it. This also gives an empty text one line, so
    // max_element has something to point at.
    lineWidths_.push_back(width);
    const float widest = *std::max_element(lineWidths_.begin(), lineWidths_.end()) * k;
    const float room = rectMax.x - rectMin.x;
    // One scale for all lines, set by the widest: 400 units in a room of 200 halves k. A rectangle
    // without width, as 3D texts pass, never shrinks the text.
    if (room > 0.0f && widest > room) {
        k *= room / widest;
    }

    const float ascent = font.Ascent(level) * k;
    const float descent = font.Descent(level) * k;
    // The bracket is the shrink factor alone, 1 when the text fitted. With size 40, bake 80 and k
    // shrunk from 0.5 to 0.25 it is 0.5, so the lines close up with the letters.
    const float lineHeight = fontSize * text.lineSpacing * (k * font.BakeSize(level) / fontSize);
    const float lines = static_cast<float>(lineWidths_.size());
    const float blockHeight = (lines - 1.0f) * lineHeight + (ascent - descent);
    const float centreY = (rectMin.y + rectMax.y) * 0.5f;
    // With centre 0, line height 40, ascent 30 and descent -10, two lines make a block of 80; the
    // baselines fall at 10 and -30, and the block spans 40 to -40.
    float baseline = centreY + blockHeight * 0.5f - ascent;

    const auto lineStart = [&](size_t line) {
        const float w = lineWidths_[line] * k;
        switch (text.align) {
            case TextAlign::Left:
                return rectMin.x;
            case TextAlign::Right:
                return rectMax.x - w;
            case TextAlign::Center:
                break;
        }
        return (rectMin.x + rectMax.x) * 0.5f - w * 0.5f;
    };

    const Vec2 blank = font.BlankUv();
    const Vec4 blankUv(blank.x, blank.y, blank.x, blank.y);
    const auto endLine = [&](const std::vector<TextVertex>& mesh) {
        Line l;
        // Counts the line feed's quad too: "ab\nc" ends its lines at 3 and 4.
        l.endQuad = mesh.size() / 4;
        const size_t first = lines_.empty() ? 0 : lines_.back().endQuad;
        l.drawn = Extent(mesh, first, l.endQuad, l.left, l.right);
        lines_.push_back(l);
    };
    size_t line = 0;
    float x = lineStart(0);
    for (size_t i = 0; i < text.text.size();) {
        const uint32_t cp = NextCodepoint(text.text, i);
        if (cp == '\n') {
            Quad(out, Vec2(x, baseline), Vec2(x, baseline), blankUv);
            endLine(out);
            ++line;
            baseline -= lineHeight;
            x = lineStart(line);
            continue;
        }
        const Glyph& g = font.Find(level, cp);
        if (g.x1 > g.x0) {
            Quad(out, Vec2(x + g.x0 * k, baseline + g.y0 * k),
                 Vec2(x + g.x1 * k, baseline + g.y1 * k), Vec4(g.u0, g.v0, g.u1, g.v1));
        } else {
            Quad(out, Vec2(x, baseline), Vec2(x, baseline), blankUv);
        }
        x += g.advance * k;
    }
    endLine(out);
}

bool TextLayout::Extent(const std::vector<TextVertex>& mesh, size_t first, size_t end, float& left,
                        float& right) {
    bool any = false;
    // Effects run between Build and Realign, so the second test keeps the reads inside a mesh
    // shorter than the recorded ends.
    for (size_t q = first; q < end && q * 4 + 3 < mesh.size(); ++q) {
        const TextVertex* c = &mesh[q * 4];
        if (c[0].position == c[2].position) {
            continue;  // a space or a line feed
        }
        for (int k = 0; k < 4; ++k) {
            const float x = c[k].position.x;
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
    }
    return any;
}

void TextLayout::Realign(const Text& text, std::vector<TextVertex>& mesh) const {
    if (text.align == TextAlign::Left) {
        return;
    }
    size_t first = 0;
    for (const Line& l : lines_) {
        float left = 0.0f, right = 0.0f;
        if (l.drawn && Extent(mesh, first, l.endQuad, left, right)) {
            // Right alignment restores the old right edge, centring the old middle. A centred line
            // laid out from -50 to 50 and widened to 70 shifts by -10 and ends up from -60 to 60.
            const float shift = text.align == TextAlign::Right
                                    ? l.right - right
                                    : (l.left + l.right - left - right) * 0.5f;
            for (size_t v = first * 4; v < l.endQuad * 4 && v < mesh.size(); ++v) {
                mesh[v].position.x += shift;
            }
        }
        // Moves on even past a line that drew nothing, or the next line would start at the wrong
        // quad.
        first = l.endQuad;
    }
}

}  // namespace engine
