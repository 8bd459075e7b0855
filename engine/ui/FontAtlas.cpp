/*
 * Bakes a TrueType face into one coverage image with stb_truetype and answers glyph lookups on it.
 * Load packs the same characters at each baked size, then turns the packer's Y-down boxes and rows
 * into the Y-up form used for drawing. IndexOf defines the order of the glyph tables, and Load
 * lists its characters in that same order, so the two must change together. To lay out text,
 * NextCodepoint yields characters, LevelFor picks a baked size and Find returns the box, texture
 * coordinates and advance.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <optional>

#include "engine/core/Resources.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
// Empty texels between packed glyphs, so filtered sampling at one glyph's edge doesn't pick up its
// neighbour.
constexpr int kPadding = 2;
// Interface faces are a few hundred KB; one with every script of the world is some 20 MB.
constexpr std::size_t kMaxFontBytes = 32u << 20;
}  // namespace

std::filesystem::path FontAtlas::DefaultFontPath() {
#ifdef TB_UI_FONT
    return TB_UI_FONT;
#else
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#endif
}

// Printable ASCII comes first, then kExtra: '?' (63) is 63 - 32 = 31, the 95 ASCII characters end
// at 94, and 0x2605, third in kExtra, is 97. Characters outside both give -1.
int FontAtlas::IndexOf(uint32_t codepoint) const {
    if (codepoint >= kFirst && codepoint <= kLast) {
        return static_cast<int>(codepoint - kFirst);
    }
    for (size_t i = 0; i < kExtra.size(); ++i) {
        if (kExtra[i] == codepoint) {
            return static_cast<int>(kLast - kFirst + 1 + i);
        }
    }
    return -1;
}

bool FontAtlas::Load(const std::filesystem::path& path, std::string* error) {
    // Cleared before anything can fail, so after a failed reload Find returns the empty glyph
    // instead of one from the previous face.
    loaded_ = false;
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    std::string why;
    const std::optional<std::string> file = ReadBoundedFile(path, kMaxFontBytes, why);
    if (!file) {
        return fail("cannot read " + path.string() + ": " + why);
    }
    const auto* ttf = reinterpret_cast<const unsigned char*>(file->data());
    stbtt_fontinfo info;
    // stb_truetype isn't told the buffer's length, so a file too short for the 12-byte font header
    // is turned away before it is parsed.
    if (file->size() < 12 || stbtt_InitFont(&info, ttf, 0) == 0) {
        return fail("not a font: " + path.string());
    }

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, kPadding, nullptr) ==
        0) {
        return fail("font atlas packing failed");
    }
    const int count = static_cast<int>(kLast - kFirst + 1 + kExtra.size());
    std::array<std::vector<stbtt_packedchar>, kLevels> packed;
    std::vector<int> codepoints;
    for (uint32_t c = kFirst; c <= kLast; ++c) {
        codepoints.push_back(static_cast<int>(c));
    }
    for (uint32_t c : kExtra) {
        codepoints.push_back(static_cast<int>(c));
    }
    bool ok = true;
    for (int level = 0; level < kLevels; ++level) {
        auto& chars = packed[static_cast<size_t>(level)];
        chars.resize(static_cast<size_t>(count));
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes the size mean pixels per em. The ascent and descent below use the
        // em-based scale for the same reason; a height-based one would not match the glyphs.
        range.font_size = STBTT_POINT_SIZE(kBakeSizes[static_cast<size_t>(level)]);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = count;
        range.chardata_for_range = chars.data();
        // Characters the face lacks pack as empty boxes; only a full atlas is a failure.
        ok = stbtt_PackFontRanges(&pack, ttf, 0, &range, 1) != 0 && ok;
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        const float scale =
            stbtt_ScaleForMappingEmToPixels(&info, kBakeSizes[static_cast<size_t>(level)]);
        ascent_[static_cast<size_t>(level)] = static_cast<float>(ascent) * scale;
        descent_[static_cast<size_t>(level)] = static_cast<float>(descent) * scale;
    }
    stbtt_PackEnd(&pack);
    // Tested only after stbtt_PackEnd, so the packer's working memory is released on failure too.
    if (!ok) {
        return fail("font atlas too small");
    }

    // The atlas rows run bottom to top, so a texel row r of the packed (top-down) bitmap
    // lands at height - 1 - r and v grows upward.
    const float w = static_cast<float>(kAtlasWidth);
    const float h = static_cast<float>(kAtlasHeight);
    for (int level = 0; level < kLevels; ++level) {
        auto& out = glyphs_[static_cast<size_t>(level)];
        out.assign(static_cast<size_t>(count), Glyph{});
        for (int i = 0; i < count; ++i) {
            const stbtt_packedchar& pc = packed[static_cast<size_t>(level)][static_cast<size_t>(i)];
            Glyph& g = out[static_cast<size_t>(i)];
            g.x0 = pc.xoff;
            g.x1 = pc.xoff2;
            // The packer measures down from the baseline, so top and bottom swap as the sign
            // changes: yoff -20 and yoff2 4 become y1 = 20 and y0 = -4.
            g.y0 = -pc.yoff2;
            g.y1 = -pc.yoff;
            g.u0 = static_cast<float>(pc.x0) / w;
            g.u1 = static_cast<float>(pc.x1) / w;
            g.v0 = 1.0f - static_cast<float>(pc.y1) / h;
            g.v1 = 1.0f - static_cast<float>(pc.y0) / h;
            g.advance = pc.xadvance;
            // A space has an empty box but still moves the pen, so either a box or an advance
            // makes a glyph usable.
            g.valid = pc.x1 > pc.x0 || pc.xadvance > 0.0f;
        }
    }

    image_.width = kAtlasWidth;
    image_.height = kAtlasHeight;
    image_.channels = 1;
    image_.rgba.resize(coverage.size());
    for (int y = 0; y < kAtlasHeight; ++y) {
        const auto row = coverage.begin() + static_cast<std::ptrdiff_t>(y) * kAtlasWidth;
        std::copy(
            row, row + kAtlasWidth,
            image_.rgba.begin() + static_cast<std::ptrdiff_t>(kAtlasHeight - 1 - y) * kAtlasWidth);
    }
    // The packer fills from the top-left, so the last texel of the top-down bitmap is free.
    blankUv_ = Vec2((w - 0.5f) / w, 0.5f / h);
    ++image_.version;
    loaded_ = true;
    return true;
}

// Accepts a baked size down to 85% of the wanted one: 32 px needs 27.2 and takes 28, while 34 px
// needs 28.9 and takes 56. Text too large for every level uses the largest.
int FontAtlas::LevelFor(float pixelSize) const {
    for (int level = 0; level < kLevels; ++level) {
        if (kBakeSizes[static_cast<size_t>(level)] >= pixelSize * 0.85f) {
            return level;
        }
    }
    return kLevels - 1;
}

// The reference points into the atlas's own tables, so a later Load can invalidate it. Before a
// successful Load, or for a level out of range, it is the empty glyph.
const Glyph& FontAtlas::Find(int level, uint32_t codepoint) const {
    if (!loaded_ || level < 0 || level >= kLevels) {
        return none_;
    }
    const auto& table = glyphs_[static_cast<size_t>(level)];
    int index = IndexOf(codepoint);
    if (index < 0 || !table[static_cast<size_t>(index)].valid) {
        index = IndexOf('?');
    }
    return table[static_cast<size_t>(index)];
}

// Needs i < s.size(). Each call moves i forward by at least one byte, so a loop over the string
// ends even on malformed text.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        ++i;
        return '?';
    }
    for (int k = 1; k <= extra; ++k) {
        const size_t at = i + static_cast<size_t>(k);
        if (at >= s.size() || (byte(at) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it: E2 followed by 'A'
            // gives '?' now and 'A' on the next call.
            i += static_cast<size_t>(k);
            return '?';
        }
        // Each continuation byte adds six bits: E2 98 85 goes from 0x2 to 0x98 to 0x2605.
        cp = (cp << 6) | (byte(at) & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace engine
