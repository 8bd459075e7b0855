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
    /// Puts centred and right-aligned lines of the last built text back in place after mesh
    /// effects moved their characters (letter spacing widens a line to the right only), so a
    /// spaced title stays centred. Left-aligned lines keep what the effects made of them.
    void Realign(const Text& text, std::vector<TextVertex>& mesh) const;

  private:
    struct Line {
        size_t endQuad = 0;         ///< one past the line's last quad, its line feed included
        float left = 0, right = 0;  ///< drawn extent as laid out, before any effect
        bool drawn = false;         ///< false for a line of spaces or an empty one
    };
    /// The drawn extent of quads [first, end); false when none of them draws anything.
    static bool Extent(const std::vector<TextVertex>& mesh, size_t first, size_t end, float& left,
                       float& right);

    std::vector<float> lineWidths_;
    std::vector<Line> lines_;
};

/// What a text's geometry depends on; a change of it rebuilds the mesh.
uint64_t TextGeometryKey(const Text& text, int fontLevel, Vec2 rectSize);

}  // namespace engine
