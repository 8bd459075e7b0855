/*
 * Turns a level design into placed objects: glyph art and derived layers become pieces on a
 * half-cell grid, and the checked pieces are then centred on the field in hundredths of a world
 * unit. Layers are built in the order the design lists them, and a derived layer reads the pieces
 * already collected for the layer below, so lower layers must come first. Overlap, support and
 * symmetry are judged on the integer grid, the field limits only once world positions are known.
 * The first broken rule throws a DesignError, so a caller gets a complete board or none.
 */
#include "tools/levelgen/Board.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "tools/levelgen/Faces.h"

namespace levels {
namespace {

// Field numbers from docs/play-field.md, in hundredths of a world unit.
constexpr int kCentreX = 10000;
constexpr int kCentreZ = 6300;
constexpr int kQuarterPitchX = 80;   // a quarter of the 3.2 pitch
constexpr int kQuarterPitchZ = 105;  // a quarter of the 4.2 pitch
// Layer 0 sits at Y 1.00 and each layer 2.00 higher, so layer 2 is at 5.00.
constexpr int kLayerY0 = 100;
constexpr int kLayerStepY = 200;
// These limit tile centres, while the walls and the paddle zone below limit the outer edges of
// blocks.
constexpr int kTileMinX = 7400, kTileMaxX = 12600, kTileMinZ = 3000, kTileMaxZ = 9500;
constexpr int kWallLeft = 7200, kWallRight = 12800, kWallTop = 10200, kPaddleZoneEnd = 2800;
constexpr int kHalfTileX = 150, kHalfTileZ = 200;  // half the 3.0 x 4.0 box per cell
constexpr int kMaxBlockCells = 9;

// Being noreturn lets callers such as the unknown-glyph case end here without a return or a
// fall-through.
[[noreturn]] void Fail(const Design& design, int line, const std::string& message) {
    throw DesignError(design.file + ":" + std::to_string(line) + ": " + design.name + ": " +
                      message);
}

// Half steps are printed as cells counted from 0: hx 5 reads as column 2.5. For a block this names
// its centre, not its first cell.
std::string Where(const Piece& piece) {
    auto half = [](int h) { return std::to_string(h / 2) + (h % 2 != 0 ? ".5" : ""); };
    return "layer " + std::to_string(piece.layer) + " row " + half(piece.hz) + " column " +
           half(piece.hx);
}

using Spot = std::pair<int, int>;  // (hx, hz)

// Reads one art layer in row order, left to right. It keeps references to the design and the
// layer, so both must outlive it, and Read empties the collected pieces, so a reader serves once.
class ArtReader {
  public:
    ArtReader(const Design& design, const LayerSpec& layer) : design_(design), layer_(layer) {}

    std::vector<Piece> Read() {
        for (size_t r = 0; r < layer_.art.size(); ++r) {
            for (size_t c = 0; c < layer_.art[r].size(); ++c) {
                ReadCell(r, c);
            }
        }
        return std::move(pieces_);
    }

  private:
    // Anything outside the art reads as '.', so rows may differ in length and a block run ends at
    // the edge without a bounds check of its own.
    char At(size_t r, size_t c) const {
        return r < layer_.art.size() && c < layer_.art[r].size() ? layer_.art[r][c] : '.';
    }
    // A cell is two half steps wide, so column 3 has its centre at 6, or at 7 when the layer is
    // shifted by half a cell. This keeps straddling tiles on whole numbers.
    int Hx(size_t c) const { return 2 * static_cast<int>(c) + (layer_.offsetX ? 1 : 0); }
    int Hz(size_t r) const { return 2 * static_cast<int>(r) + (layer_.offsetZ ? 1 : 0); }
    // Needs one entry in artLines for each art row.
    int Line(size_t r) const { return layer_.artLines[r]; }

    void ReadCell(size_t r, size_t c) {
        const char glyph = At(r, c);
        switch (KindOfGlyph(glyph)) {
            case GlyphKind::Empty:
                return;
            case GlyphKind::Unknown:
                Fail(design_, Line(r), std::string("unknown glyph '") + glyph + "'");
            case GlyphKind::CountingTile:
            case GlyphKind::RemovableTile:
                pieces_.push_back(Tile(glyph, r, c));
                return;
            case GlyphKind::Block:
                ReadBlock(glyph, r, c);
                return;
        }
    }

    Piece Tile(char glyph, size_t r, size_t c) const {
        Piece piece;
        piece.kind = KindOfGlyph(glyph) == GlyphKind::RemovableTile ? PieceKind::RemovableTile
                                                                    : PieceKind::CountingTile;
        piece.glyph = glyph;
        piece.layer = layer_.index;
        piece.hx = Hx(c);
        piece.hz = Hz(r);
        return piece;
    }

    /// '#' runs along a row and '|' runs down a column each make one scaled block; only the
    /// first cell of a run starts it.
    void ReadBlock(char glyph, size_t r, size_t c) {
        const bool alongX = glyph == '#';
        // A cell whose predecessor in the run's direction has the same glyph was already counted
        // by the run's first cell.
        if (alongX ? (c > 0 && At(r, c - 1) == glyph) : (r > 0 && At(r - 1, c) == glyph)) {
            return;
        }
        if (layer_.index != 0) {
            Fail(design_, Line(r), "blocks stand on the floor (layer 0)");
        }
        int cells = 1;
        while (alongX ? At(r, c + cells) == glyph : At(r + cells, c) == glyph) {
            ++cells;
        }
        if (cells > kMaxBlockCells) {
            Fail(design_, Line(r), "a block is at most 9 cells long");
        }
        // Borrows the layer and the first cell's position from Tile; the kind and glyph it sets
        // are replaced right after.
        Piece block = Tile('o', r, c);
        block.kind = PieceKind::Block;
        // The position moves from the first cell to the middle of the run: three cells from column
        // 4 start at hx 8 and get hx 10, the centre of column 5.
        block.glyph = glyph;
        (alongX ? block.cellsX : block.cellsZ) = cells;
        (alongX ? block.hx : block.hz) += cells - 1;
        pieces_.push_back(block);
    }

    const Design& design_;
    const LayerSpec& layer_;
    std::vector<Piece> pieces_;
};

// Blocks are left out, so they neither seed a derived layer nor count as support.
std::set<Spot> TileSpots(const std::vector<Piece>& pieces, int layer) {
    std::set<Spot> spots;
    for (const Piece& p : pieces) {
        if (p.layer == layer && p.kind != PieceKind::Block) {
            spots.emplace(p.hx, p.hz);
        }
    }
    return spots;
}

// Each lower tile gives at most one spot at a fixed shift, so no spot comes twice. Every rule also
// yields spots that IsSupported accepts.
std::vector<Spot> DeriveSpots(LayerSource source, const std::set<Spot>& below) {
    auto has = [&](int x, int z) { return below.contains({x, z}); };
    std::vector<Spot> spots;
    for (const auto& [x, z] : below) {
        switch (source) {
            case LayerSource::Pyramid:
                // Each tile is tried as the low corner of a 2 x 2 group, and the new tile lands on
                // the group's middle: a full 4 x 3 field gives 3 x 2.
                if (has(x + 2, z) && has(x, z + 2) && has(x + 2, z + 2)) {
                    spots.emplace_back(x + 1, z + 1);
                }
                break;
            case LayerSource::Stack:
                spots.emplace_back(x, z);
                break;
            case LayerSource::Inner:
                // Keeps only tiles with a neighbour on all four sides, so a full 5 x 4 field
                // shrinks to 3 x 2.
                if (has(x - 2, z) && has(x + 2, z) && has(x, z - 2) && has(x, z + 2)) {
                    spots.emplace_back(x, z);
                }
                break;
            case LayerSource::RidgeX:
                // One tile over each joint between neighbours, so an unbroken row of five carries
                // four.
                if (has(x + 2, z)) {
                    spots.emplace_back(x + 1, z);
                }
                break;
            case LayerSource::RidgeZ:
                if (has(x, z + 2)) {
                    spots.emplace_back(x, z + 1);
                }
                break;
            case LayerSource::Art:
                break;
        }
    }
    return spots;
}

void AddDerivedLayer(const Design& design, const LayerSpec& layer, std::vector<Piece>& pieces) {
    if (KindOfGlyph(layer.glyph) != GlyphKind::CountingTile &&
        KindOfGlyph(layer.glyph) != GlyphKind::RemovableTile) {
        Fail(design, layer.line, "a derived layer is made of tiles");
    }
    // A derived layer 0 finds nothing beneath it and fails as empty.
    const auto spots = DeriveSpots(layer.source, TileSpots(pieces, layer.index - 1));
    if (spots.empty()) {
        Fail(design, layer.line, "the derived layer is empty");
    }
    for (const auto& [x, z] : spots) {
        Piece piece;
        piece.kind = layer.glyph == 'C' ? PieceKind::RemovableTile : PieceKind::CountingTile;
        piece.glyph = layer.glyph;
        piece.layer = layer.index;
        piece.hx = x;
        piece.hz = z;
        pieces.push_back(piece);
    }
}

// A piece reaches as many half steps from its centre as it has cells. Two one-cell tiles at hx 0
// and 2 only adjoin, since 2 < 1 + 1 is false, while at 0 and 1 they collide.
bool Overlaps(const Piece& a, const Piece& b) {
    return a.layer == b.layer && std::abs(a.hx - b.hx) < a.cellsX + b.cellsX &&
           std::abs(a.hz - b.hz) < a.cellsZ + b.cellsZ;
}

void CheckOverlaps(const Design& design, const std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (Overlaps(pieces[i], pieces[j])) {
                Fail(design, design.line,
                     "pieces overlap at " + Where(pieces[i]) + " and " + Where(pieces[j]));
            }
        }
    }
}

/// An upper tile rests straight on one tile, or straddles two neighbours (along X or Z) or a
/// 2 x 2 group; anything else would tip or hang on an edge.
bool IsSupported(const Piece& tile, const std::set<Spot>& below) {
    auto has = [&](int dx, int dz) { return below.contains({tile.hx + dx, tile.hz + dz}); };
    // Offsets are half cells: a tile at hx 5 needs tiles at both 4 and 6, and one of them alone is
    // not enough.
    return has(0, 0) || (has(-1, 0) && has(1, 0)) || (has(0, -1) && has(0, 1)) ||
           (has(-1, -1) && has(1, -1) && has(-1, 1) && has(1, 1));
}

void CheckSupport(const Design& design, const std::vector<Piece>& pieces) {
    for (const Piece& tile : pieces) {
        if (tile.layer == 0) {
            continue;
        }
        const auto below = TileSpots(pieces, tile.layer - 1);
        for (const Piece& other : pieces) {
            if (other.kind == PieceKind::Block && other.layer == tile.layer - 1) {
                // Overlaps compares pieces of one layer only, so the block is lifted to the tile's
                // layer for the test. Doing this before the support test lets the message name the
                // block as the cause.
                Piece raised = other;
                raised.layer = tile.layer;
                if (Overlaps(raised, tile)) {
                    Fail(design, design.line, "a tile rests on a block at " + Where(tile));
                }
            }
        }
        if (!IsSupported(tile, below)) {
            Fail(design, design.line, "unsupported tile at " + Where(tile));
        }
    }
}

struct Bounds {
    int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    int SumX() const { return minX + maxX; }
    int SumZ() const { return minZ + maxZ; }
};

// Spans the centres of the outermost cells, not their edges; a three-cell block at hx 10 covers 8
// to 12. The list must not be empty.
Bounds BoundsOf(const std::vector<Piece>& pieces) {
    Bounds b{pieces.front().hx, pieces.front().hx, pieces.front().hz, pieces.front().hz};
    for (const Piece& p : pieces) {
        b.minX = std::min(b.minX, p.hx - (p.cellsX - 1));
        b.maxX = std::max(b.maxX, p.hx + (p.cellsX - 1));
        b.minZ = std::min(b.minZ, p.hz - (p.cellsZ - 1));
        b.maxZ = std::max(b.maxZ, p.hz + (p.cellsZ - 1));
    }
    return b;
}

void CheckSymmetry(const Design& design, const std::vector<Piece>& pieces) {
    if (design.symmetry == Symmetry::None) {
        return;
    }
    const Bounds b = BoundsOf(pieces);
    using Key = std::tuple<int, int, int, PieceKind, int, int>;
    std::set<Key> shape;
    for (const Piece& p : pieces) {
        // Doubling the position and subtracting min + max puts the board's centre at 0 without
        // fractions: with hx from 0 to 5 the ends become -5 and 5. Mirroring is then a change of
        // sign. The glyph is not part of the key, so mirrored tiles may show different glyphs of
        // the same kind.
        shape.emplace(p.layer, 2 * p.hx - b.SumX(), 2 * p.hz - b.SumZ(), p.kind, p.cellsX,
                      p.cellsZ);
    }
    // A value that is neither a single mirror nor MirrorXZ flips both signs at once, which is a
    // half turn about the centre.
    const bool flipX = design.symmetry != Symmetry::MirrorZ;
    const bool flipZ = design.symmetry != Symmetry::MirrorX;
    auto mirrored = [&](const Key& k) {
        const auto& [layer, dx, dz, kind, cx, cz] = k;
        return Key{layer, flipX ? -dx : dx, flipZ ? -dz : dz, kind, cx, cz};
    };
    const bool both = design.symmetry == Symmetry::MirrorXZ;
    for (const Key& k : shape) {
        const auto& [layer, dx, dz, kind, cx, cz] = k;
        // MirrorXZ tests each mirror on its own, because a board that only survives both flips
        // together has a half turn but no mirror line.
        const bool ok = both ? shape.contains(Key{layer, -dx, dz, kind, cx, cz}) &&
                                   shape.contains(Key{layer, dx, -dz, kind, cx, cz})
                             : shape.contains(mirrored(k));
        if (!ok) {
            Fail(design, design.line, "the board does not have the symmetry it claims");
        }
    }
}

[[noreturn]] void FailOutside(const Design& design, const Piece& piece) {
    Fail(design, design.line, "outside the tile area at " + Where(piece));
}

PlacedObject Place(const Design& design, const Piece& piece, const Bounds& b) {
    const int dx = 2 * piece.hx - b.SumX();
    // Rows count downwards while world Z grows upwards, hence the reversed sign: the first row
    // gets the largest Z.
    const int dz = b.SumZ() - 2 * piece.hz;
    PlacedObject object;
    object.kind = piece.kind;
    // With columns 0 to 5 the sum is 10, so the first column has dx -10 and lands at 92.00, the
    // last at 108.00. Centred tiles fit up to 17 columns and 16 rows.
    object.x = kCentreX + kQuarterPitchX * dx;
    object.z = kCentreZ + kQuarterPitchZ * dz;
    object.y = kLayerY0 + kLayerStepY * piece.layer;
    object.scaleX = 100 * piece.cellsX;
    object.scaleZ = 100 * piece.cellsZ;
    // Column and row count from the board's own low edge, and a half-cell remainder is dropped:
    // one half step in is still column 0.
    const TileSpot spot{piece.layer, dx, dz, (piece.hx - b.minX) / 2, (piece.hz - b.minZ) / 2};
    object.face =
        piece.kind == PieceKind::Block ? kBlockFace : FaceOf(design.faces, piece.glyph, spot);
    if (piece.kind == PieceKind::Block) {
        // A block's size grows with its cell count, so its edges are checked rather than its
        // centre.
        const int halfX = kHalfTileX * piece.cellsX, halfZ = kHalfTileZ * piece.cellsZ;
        if (object.x - halfX < kWallLeft || object.x + halfX > kWallRight ||
            object.z - halfZ < kPaddleZoneEnd || object.z + halfZ > kWallTop) {
            FailOutside(design, piece);
        }
    } else if (object.x < kTileMinX || object.x > kTileMaxX || object.z < kTileMinZ ||
               object.z > kTileMaxZ) {
        FailOutside(design, piece);
    }
    return object;
}

}  // namespace

std::vector<Piece> BuildPieces(const Design& design) {
    std::vector<Piece> pieces;
    for (const LayerSpec& layer : design.layers) {
        if (layer.source == LayerSource::Art) {
            auto art = ArtReader(design, layer).Read();
            pieces.insert(pieces.end(), art.begin(), art.end());
        } else {
            AddDerivedLayer(design, layer, pieces);
        }
    }
    // This also guarantees a non-empty list, which BoundsOf relies on in CheckSymmetry and
    // PlaceBoard.
    if (std::none_of(pieces.begin(), pieces.end(),
                     [](const Piece& p) { return p.kind == PieceKind::CountingTile; })) {
        Fail(design, design.line, "the board has no counting tile");
    }
    CheckOverlaps(design, pieces);
    CheckSupport(design, pieces);
    CheckSymmetry(design, pieces);
    return pieces;
}

std::vector<PlacedObject> PlaceBoard(const Design& design) {
    const auto pieces = BuildPieces(design);
    // All pieces share one set of bounds, so the board is centred as a whole and layers keep their
    // places relative to each other.
    const Bounds bounds = BoundsOf(pieces);
    std::vector<PlacedObject> objects;
    objects.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        objects.push_back(Place(design, piece, bounds));
    }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PlacedObject& a, const PlacedObject& b) {
                         // Floor layer first, then from the largest Z down, then by rising X.
                         return std::tuple(a.y, -a.z, a.x) < std::tuple(b.y, -b.z, b.x);
                     });
    return objects;
}

}  // namespace levels
