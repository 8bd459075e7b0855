/*
 * Draws text as textured quads from a font image built once in the constructor. Line turns a
 * string into one panel quad and one quad per visible character, and Quad appends them to the draw
 * list, which grows until Begin clears it. Panel and letters share the one image, so a whole
 * overlay can go out as a single draw command. The commands point at the font image inside the
 * object, so the overlay must stay in place and alive while its list is in use.
 */
#include "engine/render/DebugOverlay.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr int kGlyphW = 5, kGlyphH = 7;
// A character's position here is also its index in kGlyphs, so both must keep the same order and
// length.
constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.:/-% ";
// Seven rows of five pixels per glyph, '#' set.
constexpr std::array<std::string_view, 42> kGlyphs = {
    " ### #   ##  ### # ##   ##   # ### ", "  #   ##    #    #    #    #   ### ",
    " ### #   #    #   #   #   #   #####", " ### #   #    #  ##     ##   # ### ",
    "   #   ##  # # #  # #####   #    # ", "######    ####     #    ##   # ### ",
    " ### #    #    #### #   ##   # ### ", "#####    #   #   #   #    #    #   ",
    " ### #   ##   # ### #   ##   # ### ", " ### #   ##   # ####    #    # ### ",
    " ### #   ##   #######   ##   ##   #", "#### #   ##   ##### #   ##   ##### ",
    " ### #   ##    #    #    #   # ### ", "#### #   ##   ##   ##   ##   ##### ",
    "######    #    #### #    #    #####", "######    #    #### #    #    #    ",
    " ### #   ##    # ####   ##   # ### ", "#   ##   ##   #######   ##   ##   #",
    " ###   #    #    #    #    #   ### ", "  ###   #    #    # #  # #  #  ##  ",
    "#   ##  # # #  ##   # #  #  # #   #", "#    #    #    #    #    #    #####",
    "#   ### ### # ##   ##   ##   ##   #", "#   ###  ## # ##  ###   ##   ##   #",
    " ### #   ##   ##   ##   ##   # ### ", "#### #   ##   ##### #    #    #    ",
    " ### #   ##   ##   ## # ##  #  ## #", "#### #   ##   ##### # #  #  # #   #",
    " #####    #     ###     #    ##### ", "#####  #    #    #    #    #    #  ",
    "#   ##   ##   ##   ##   ##   # ### ", "#   ##   ##   ##   # # #  # #   #  ",
    "#   ##   ##   ## # ## # ## # # # # ", "#   ##   # # #   #   # # #   ##   #",
    "#   ##   # # #   #    #    #    #  ", "#####    #   #   #   #   #    #####",
    "                              ##   ", "      ##   ##         ##   ##      ",
    "    #    #   #   #   #    #        ", "               #####               ",
    "##  ###  #   #   #   #   #  ###  ##", "                                   "
};

}  // namespace

DebugOverlay::DebugOverlay() {
    // One row of glyphs plus a solid white cell for the backing panel.
    const int glyphs = static_cast<int>(kChars.size());
    // Each cell is one column wider than its glyph, which keeps neighbours apart. The 42
    // characters and the solid cell give 43 * 6 = 258 pixels.
    font_.width = (glyphs + 1) * (kGlyphW + 1);
    font_.height = kGlyphH;
    font_.rgba.assign(static_cast<size_t>(font_.width * font_.height * 4), 0);
    for (int g = 0; g <= glyphs; ++g) {
        for (int y = 0; y < kGlyphH; ++y) {
            for (int x = 0; x < kGlyphW; ++x) {
                // The solid cell is tested first, as its index lies one past the end of kGlyphs.
                const bool on = g == glyphs ||
                                kGlyphs[static_cast<size_t>(g)][static_cast<size_t>(y * kGlyphW + x)] == '#';
                // Rows are stored bottom to top.
                const size_t i = static_cast<size_t>(((kGlyphH - 1 - y) * font_.width + g * (kGlyphW + 1) + x) * 4);
                // Set pixels are opaque white, so the vertex colour they are multiplied with comes
                // out unchanged.
                for (int c = 0; c < 4; ++c) font_.rgba[i + static_cast<size_t>(c)] = on ? 255 : 0;
            }
        }
    }
    font_.version = 1;
}

void DebugOverlay::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, uint32_t rgba, const CpuImage* image) {
    // Indices count from the vertices already in the list: a second quad starts at 4 and adds 4,
    // 5, 6, 4, 6, 7.
    const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
    list_.vertices.push_back({{x0, y0}, {u0, v0}, rgba});
    list_.vertices.push_back({{x1, y0}, {u1, v0}, rgba});
    list_.vertices.push_back({{x1, y1}, {u1, v1}, rgba});
    list_.vertices.push_back({{x0, y1}, {u0, v1}, rgba});
    const uint32_t first = static_cast<uint32_t>(list_.indices.size());
    list_.indices.insert(list_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // New indices always land at the end, so the last command can simply grow when the image
    // matches. The clip need not be compared, as every command made here has the same one.
    if (!list_.commands.empty() && list_.commands.back().image == image) {
        list_.commands.back().indexCount += 6;
    } else {
        list_.commands.push_back({image, first, 6, {0.0f, 0.0f, 1e9f, 1e9f}});
    }
}

void DebugOverlay::Line(float x, float top, std::string_view text, int scale, uint32_t rgba) {
    const float s = static_cast<float>(scale);
    const float advance = (kGlyphW + 1) * s;
    const float fw = static_cast<float>(font_.width);
    const int solid = static_cast<int>(kChars.size());
    // Aims inside the solid cell, at (42 * 6 + 2) / 258, about 0.984, where the neighbouring
    // texels are white too.
    const float su = (static_cast<float>(solid * (kGlyphW + 1)) + 2.0f) / fw;
    // The panel comes first so that the letters blend over it. For three characters at x = 10, top
    // = 100 and scale 2 it spans x 6 to 48 and y 82 to 102.
    Quad(x - 2 * s, top - (kGlyphH + 2) * s, x + advance * static_cast<float>(text.size()) + s, top + s,
         su, 0.5f, su, 0.5f, 0xb0000000u, &font_);
    float pen = x;
    for (char ch : text) {
        // The cast to unsigned char is required, since toupper is undefined for negative values.
        // Lower-case letters share the capitals' glyphs.
        const size_t g = kChars.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (g != std::string_view::npos && kChars[g] != ' ') {
            const float u0 = static_cast<float>(g * (kGlyphW + 1)) / fw;
            const float u1 = static_cast<float>(g * (kGlyphW + 1) + kGlyphW) / fw;
            Quad(pen, top - kGlyphH * s, pen + kGlyphW * s, top, u0, 0.0f, u1, 1.0f, rgba, &font_);
        }
        // Spaces and characters outside the font draw nothing but still take up a cell, so columns
        // stay aligned.
        pen += advance;
    }
}

}  // namespace engine
