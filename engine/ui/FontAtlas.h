#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/DrawList2D.h"

namespace engine {

/// One character of a baked size: its box relative to the pen on the baseline (pixels of the
/// baked size, Y up) and where it sits in the atlas.
struct Glyph {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    float advance = 0.0f;
    bool valid = false;
};

/// A TrueType face baked into one atlas at a few pixel sizes, so text stays sharp from small
/// phone labels to large dialog titles. A one-channel image of coverage, drawn as white glyphs
/// that the draw colour tints.
class FontAtlas {
  public:
    static constexpr int kLevels = 3;
    static constexpr std::array<float, kLevels> kBakeSizes = {28.0f, 56.0f, 112.0f};

    /// The face the interface uses when nothing else is set.
    static std::filesystem::path DefaultFontPath();

    /// Bakes the face at `path`; false (and an empty atlas) when the file cannot be read or
    /// is not a font.
    bool Load(const std::filesystem::path& path, std::string* error = nullptr);
    bool Loaded() const { return loaded_; }

    const CpuImage& Image() const { return image_; }
    /// The baked size to draw text of `pixelSize` with: the smallest that is not much smaller.
    int LevelFor(float pixelSize) const;
    float BakeSize(int level) const { return kBakeSizes[static_cast<size_t>(level)]; }
    /// Ascent and descent (negative) of a baked size, in its pixels.
    float Ascent(int level) const { return ascent_[static_cast<size_t>(level)]; }
    float Descent(int level) const { return descent_[static_cast<size_t>(level)]; }
    /// The glyph of a code point at a baked size; characters the atlas lacks read as '?'.
    const Glyph& Find(int level, uint32_t codepoint) const;
    /// A texel of the atlas that is fully transparent (for quads that must draw nothing).
    Vec2 BlankUv() const { return blankUv_; }

  private:
    static constexpr uint32_t kFirst = 32;
    static constexpr uint32_t kLast = 126;
    static constexpr std::array<uint32_t, 4> kExtra = {0x00D7, 0x2022, 0x2605, 0x2606};

    int IndexOf(uint32_t codepoint) const;

    CpuImage image_;
    bool loaded_ = false;
    std::array<std::vector<Glyph>, kLevels> glyphs_;
    std::array<float, kLevels> ascent_{};
    std::array<float, kLevels> descent_{};
    Vec2 blankUv_{0.0f};
    Glyph none_;
};

/// Decodes one UTF-8 code point at `i` and moves `i` past it; a malformed byte reads as '?'.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace engine
