#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/levels-sheet/Canvas.h"

namespace levels {

/// Draws labels with a TrueType font.
class TextPainter {
  public:
    /// Check Loaded() after construction: the font file may be missing or broken.
    TextPainter(const std::filesystem::path& fontFile, float pixelHeight);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool Loaded() const { return font_ != nullptr; }

    /// Draws `text` with its baseline at y, starting at x.
    void Draw(Canvas& canvas, double x, double y, std::string_view text, Rgb colour) const;

  private:
    struct Font;
    std::vector<unsigned char> fontData_;
    std::unique_ptr<Font> font_;
    float scale_ = 0.0f;
};

}  // namespace levels
