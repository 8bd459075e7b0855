#pragma once

#include <compare>
#include <vector>

#include "tools/levelgen/Design.h"

namespace levels {

enum class PieceKind { CountingTile, RemovableTile, Block };

/// One object of a design on the half-pitch lattice of its art: hx counts half pitches (1.6)
/// to the right of the art's left column, hz half pitches (2.1) down from its top row.
struct Piece {
    PieceKind kind = PieceKind::CountingTile;
    char glyph = 'o';
    int layer = 0;
    int hx = 0;
    int hz = 0;
    int cellsX = 1;  // a block's length in cells; tiles are one cell
    int cellsZ = 1;
};

/// Every piece of a design, layer by layer: art read, derived layers grown, and checked for
/// overlaps, support and the claimed symmetry. Throws DesignError.
std::vector<Piece> BuildPieces(const Design& design);

/// A record to write: positions in hundredths of a world unit, scales in whole units.
struct PlacedObject {
    PieceKind kind = PieceKind::CountingTile;
    int face = 0;
    int x = 0;
    int y = 0;
    int z = 0;
    int scaleX = 100;
    int scaleZ = 100;

    friend auto operator<=>(const PlacedObject&, const PlacedObject&) = default;
};

/// The design centred on the field, with faces, in the order the records are written: layer by
/// layer, far rows first, left to right. Throws DesignError when it leaves the tile area.
std::vector<PlacedObject> PlaceBoard(const Design& design);

}  // namespace levels
