#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList2D.h"

namespace engine {

/// A picture of the interface atlas: where it sits (texture coordinates, v up) and, for
/// frames, how many pixels on each side keep their size when the picture is stretched.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    Vec4 uv{0.0f};      ///< u0, v0, u1, v1
    Vec4 border{0.0f};  ///< left, bottom, right, top in pixels of the picture
};

/// The interface's own pictures, painted in code at start-up (shapes with smooth edges): the
/// panels and dialog frame, buttons with a normal and a pressed look, the life heart, the
/// sound, hint, reshuffle, again, next, exit and editor icons, the lock, the cell frame, the
/// bars. Buttons and frames are light grey so that a widget colour tints them.
class InterfaceAtlas {
  public:
    InterfaceAtlas();

    const CpuImage& Image() const { return image_; }
    /// The picture with this name; null for none.
    const Sprite* Find(std::string_view name) const;
    /// The pressed look of a picture ("button" -> "buttonPressed"); null when it has none.
    const Sprite* FindPressed(std::string_view name) const;
    const std::vector<Sprite>& Sprites() const { return sprites_; }

  private:
    CpuImage image_;
    std::vector<Sprite> sprites_;
};

}  // namespace engine
