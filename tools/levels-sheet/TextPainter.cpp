/*
 * Renders text glyph by glyph with stb_truetype and blends each glyph's coverage into a Canvas.
 * The constructor loads the font at one fixed pixel height; if that fails, font_ stays null and
 * Draw does nothing.
 */
#include "tools/levels-sheet/TextPainter.h"

#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace levels {

// Defined here so that the header needs no stb_truetype. The destructor is defaulted in this file
// for the same reason: unique_ptr must see the complete type to delete it.
struct TextPainter::Font {
    stbtt_fontinfo info{};
};

namespace {

struct BitmapDeleter {
    void operator()(unsigned char* bitmap) const { stbtt_FreeBitmap(bitmap, nullptr); }
};
using Bitmap = std::unique_ptr<unsigned char, BitmapDeleter>;

}  // namespace

TextPainter::TextPainter(const std::filesystem::path& fontFile, float pixelHeight) {
    std::ifstream in(fontFile, std::ios::binary);
    // stbtt_fontinfo keeps a pointer into these bytes, so they must stay unchanged for as long as
    // font_ is used. A file that cannot be opened reads as empty.
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (fontData_.empty()) {
        return;
    }
    auto font = std::make_unique<Font>();
    if (stbtt_InitFont(&font->info, fontData_.data(), 0) == 0) {
        return;
    }
    scale_ = stbtt_ScaleForPixelHeight(&font->info, pixelHeight);
    font_ = std::move(font);
}

TextPainter::~TextPainter() = default;

void TextPainter::Draw(Canvas& canvas, double x, double y, std::string_view text,
                       Rgb colour) const {
    if (!font_) {
        return;
    }
    double penX = x;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is taken as one code point. The cast keeps bytes from 128 up from turning
        // negative where char is signed.
        const int codepoint = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, codepoint, &advance, &bearing);
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
        // Null for a glyph without an outline, such as a space; the loop then draws nothing but
        // the pen still advances.
        const Bitmap glyph(stbtt_GetCodepointBitmap(&font_->info, scale_, scale_, codepoint, &width,
                                                    &height, &offsetX, &offsetY));
        // Only the drawing position is rounded; penX keeps its fraction, so rounding errors do not
        // add up along the text.
        const int left = static_cast<int>(std::lround(penX)) + offsetX;
        const int top = static_cast<int>(std::lround(y)) + offsetY;
        for (int row = 0; row < height && glyph; ++row) {
            for (int col = 0; col < width; ++col) {
                const unsigned char coverage = glyph.get()[row * width + col];
                if (coverage != 0) {
                    canvas.Blend(left + col, top + row, colour, coverage);
                }
            }
        }
        penX += advance * static_cast<double>(scale_);
        // Kerning belongs to a pair, so the last character has none.
        if (i + 1 < text.size()) {
            penX += stbtt_GetCodepointKernAdvance(&font_->info, codepoint,
                                                  static_cast<unsigned char>(text[i + 1])) *
                    static_cast<double>(scale_);
        }
    }
}

}  // namespace levels
