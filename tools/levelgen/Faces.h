#pragma once

#include "tools/levelgen/Design.h"

namespace levels {

/// Where a tile sits on its board, as the face scheme sees it.
struct TileSpot {
    int layer = 0;
    int dx = 0;      // quarter pitches right of the board's centre line
    int dz = 0;      // quarter pitches from the board's middle row towards the far end
    int column = 0;  // whole cells from the board's left edge
    int row = 0;     // whole cells from the board's far edge
};

enum class GlyphKind { Empty, CountingTile, RemovableTile, Block, Unknown };

/// What an art character stands for (the glyph table is in designs/README.md).
GlyphKind KindOfGlyph(char glyph);

/// The face number (0..90) of a tile drawn with `glyph` at `spot`.
int FaceOf(const FaceScheme& scheme, char glyph, const TileSpot& spot);

/// Blocks show the white dragon, a plain face.
inline constexpr int kBlockFace = 33;

}  // namespace levels
