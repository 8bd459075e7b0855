#pragma once

#include <vector>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/Widgets.h"

namespace engine {

/// Lays a text widget's characters out as quads in its local units: one quad of four corners
/// per character, line feeds and spaces included (as empty quads), so that mesh effects can
/// count characters from the text. Lines are aligned inside [rectMin, rectMax] horizontally
/// and the block is centred vertically; a text wider than a non-empty rectangle shrinks.
class TextLayout {
  public:
    /// `pixelsPerUnit` picks the baked font size that draws sharp on the screen.
    void Build(const Text& text, const FontAtlas& font, float pixelsPerUnit, Vec2 rectMin,
               Vec2 rectMax, std::vector<TextVertex>& out);

  private:
    std::vector<float> lineWidths_;
};

/// What a text's geometry depends on; a change of it rebuilds the mesh.
uint64_t TextGeometryKey(const Text& text, int fontLevel, Vec2 rectSize);

}  // namespace engine
