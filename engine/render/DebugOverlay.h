#pragma once

#include <string_view>

#include "engine/render/DrawList2D.h"

namespace engine {

/// The developer overlay's text: a small built-in pixel font drawn into a DrawList2D on a dark
/// backing panel, so the figures stay readable over any scene and need no font files.
class DebugOverlay {
  public:
    DebugOverlay();

    void Begin() { list_.Clear(); }
    /// One line of text with its top-left corner at (x, top) in pixels (Y up), each font pixel
    /// drawn as `scale` screen pixels.
    void Line(float x, float top, std::string_view text, int scale, uint32_t rgba = 0xffffffffu);
    const DrawList2D& List() const { return list_; }

  private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              uint32_t rgba, const CpuImage* image);

    CpuImage font_;
    DrawList2D list_;
};

}  // namespace engine
