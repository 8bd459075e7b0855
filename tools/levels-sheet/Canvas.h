#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace levels {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

/// An RGB picture drawn in software, saved as PNG.
class Canvas {
  public:
    Canvas(int width, int height, Rgb background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Fills the pixels whose centres lie inside [x0, x1) x [y0, y1); clipped to the canvas.
    void FillRect(double x0, double y0, double x1, double y1, Rgb colour);
    /// A one-pixel frame just inside the rectangle.
    void FrameRect(double x0, double y0, double x1, double y1, Rgb colour);
    /// Mixes `colour` into one pixel by `coverage` (0..255).
    void Blend(int x, int y, Rgb colour, std::uint8_t coverage);

    bool SavePng(const std::filesystem::path& path) const;

  private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace levels
