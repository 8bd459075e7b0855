/*
 * Software drawing into a byte buffer of three bytes per pixel, row by row from the top, which
 * SavePng hands to stb_image_write. FillRect and FrameRect end in Blend, the one place that
 * changes pixels after construction.
 */
#include "tools/levels-sheet/Canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace levels {
namespace {

// Pixel i has its centre at i + 0.5, so this gives the first pixel centred at or past the edge:
// 2.5 gives 2, 2.6 gives 3. Rectangles sharing an edge neither overlap nor leave a gap.
int PixelFrom(double edge) {
    return static_cast<int>(std::ceil(edge - 0.5));
}

}  // namespace

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

void Canvas::FillRect(double x0, double y0, double x1, double y1, Rgb colour) {
    const int left = std::max(0, PixelFrom(x0)), right = std::min(width_, PixelFrom(x1));
    const int top = std::max(0, PixelFrom(y0)), bottom = std::min(height_, PixelFrom(y1));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Blend(x, y, colour, 255);
        }
    }
}

// Corners are painted twice, which changes nothing at full coverage.
void Canvas::FrameRect(double x0, double y0, double x1, double y1, Rgb colour) {
    FillRect(x0, y0, x1, y0 + 1.0, colour);
    FillRect(x0, y1 - 1.0, x1, y1, colour);
    FillRect(x0, y0, x0 + 1.0, y1, colour);
    FillRect(x1 - 1.0, y0, x1, y1, colour);
}

void Canvas::Blend(int x, int y, Rgb colour, std::uint8_t coverage) {
    // Lets callers such as TextPainter draw glyphs that hang over the border.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    auto mix = [coverage](std::uint8_t under, std::uint8_t over) {
        // Coverage 255 gives exactly `over`, 0 keeps `under`; 100 under 200 at 128 gives 150.
        return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage) / 255);
    };
    p[0] = mix(p[0], colour.r);
    p[1] = mix(p[1], colour.g);
    p[2] = mix(p[2], colour.b);
}

bool Canvas::SavePng(const std::filesystem::path& path) const {
    return stbi_write_png(path.string().c_str(), width_, height_, 3, pixels_.data(), width_ * 3) !=
           0;
}

}  // namespace levels
