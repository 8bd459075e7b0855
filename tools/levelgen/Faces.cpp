/*
 * Works out which face a tile shows from its glyph, its spot on the board and the design's face
 * scheme. FaceOf takes a face from BaseFace and then may shift it to gold. For suit tiles BaseFace
 * goes through SuitFace, where the band picks the suit and the number rule picks the place within
 * it. Nothing is remembered between calls, so the same inputs give the same face.
 */
#include "tools/levelgen/Faces.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace levels {
namespace {

constexpr int kWarm = 42;       // faces 42..83 repeat 0..41 in gold
constexpr int kJadeFirst = 84;  // faces 84..90 repeat winds and dragons in jade
constexpr int kJadeCount = 7;
constexpr int kEast = 27, kSouth = 28, kWest = 29, kNorth = 30;
constexpr int kRedDragon = 31;
constexpr int kFlowerFirst = 34, kSeasonFirst = 38;

// A suit fills nine consecutive faces, so base + number - 1 stays inside it: circles 9 is 18 + 8 =
// 26, just before the winds at 27.
int SuitBase(Suit suit) {
    switch (suit) {
        case Suit::Characters:
            return 0;
        case Suit::Bamboo:
            return 9;
        case Suit::Circles:
            return 18;
    }
    return 0;
}

// Four quarter pitches make a cell, and the division drops the rest. With an even number of
// columns the two middle ones lie at -2 and 2, and both count as 0 cells out; abs makes left and
// right match.
int CellsOut(int quarterPitches) {
    return std::abs(quarterPitches) / 4;
}

// The band size must be at least 1. Checker ignores it. For dx = 8, dz = -4 and size 1, Rings
// gives max(2, 1) = 2 and Diamond 2 + 1 = 3.
int BandOf(const FaceScheme& scheme, const TileSpot& spot) {
    const int size = scheme.bandSize;
    switch (scheme.pattern) {
        case BandPattern::Rows:
            return spot.row / size;
        case BandPattern::Columns:
            return spot.column / size;
        case BandPattern::RowsOut:
            return CellsOut(spot.dz) / size;
        case BandPattern::ColumnsOut:
            return CellsOut(spot.dx) / size;
        case BandPattern::Rings:
            return std::max(CellsOut(spot.dx), CellsOut(spot.dz)) / size;
        case BandPattern::Diamond:
            return (CellsOut(spot.dx) + CellsOut(spot.dz)) / size;
        case BandPattern::Layers:
            return spot.layer / size;
        case BandPattern::Checker:
            return (spot.column + spot.row) % 2;
        case BandPattern::Diagonal:
            return (spot.column + spot.row) / size;
    }
    return 0;
}

// The remainder is taken before adding 1, so the counted rules wrap from 9 back to 1: column 8
// gives 9 and column 9 gives 1. This relies on columns and rows not being negative.
int NumberOf(const FaceScheme& scheme, const TileSpot& spot, int band) {
    switch (scheme.numbers) {
        case NumberRule::Mirror:
            return 1 + CellsOut(spot.dx) % 9;
        case NumberRule::Run:
            return 1 + spot.column % 9;
        case NumberRule::Band:
            return 1 + band % 9;
        case NumberRule::Rows:
            return 1 + spot.row % 9;
        case NumberRule::Fixed:
            return scheme.fixedNumber;
    }
    return 1;
}

// A fixed suit replaces only the suit; the number still follows the scheme. Suits repeat over the
// bands: with bamboo,circles, band 3 picks index 1, circles, and under the Band rule number 4, so
// the face is 18 + 4 - 1 = 21. The suit list must not be empty.
int SuitFace(const FaceScheme& scheme, const TileSpot& spot, const Suit* fixedSuit) {
    const int band = BandOf(scheme, spot);
    const Suit suit = fixedSuit != nullptr
                          ? *fixedSuit
                          : scheme.suits[static_cast<size_t>(band) % scheme.suits.size()];
    return SuitBase(suit) + NumberOf(scheme, spot, band) - 1;
}

// One matching tint is enough, and overlapping tints do not add up, because the caller shifts the
// face once.
bool IsWarmSpot(const FaceScheme& scheme, const TileSpot& spot) {
    return std::any_of(scheme.warm.begin(), scheme.warm.end(), [&](const WarmTint& tint) {
        switch (tint.where) {
            case WarmTint::Where::All:
                return true;
            case WarmTint::Where::Layer:
                return spot.layer == tint.layer;
            case WarmTint::Where::OddLayers:
                return spot.layer % 2 == 1;
            case WarmTint::Where::OddBands:
                return BandOf(scheme, spot) % 2 == 1;
            case WarmTint::Where::Checker:
                return (spot.column + spot.row) % 2 == 1;
        }
        return false;
    });
}

/// The wind of the compass point the tile lies towards; the far end of the board is north.
int WindFace(const TileSpot& spot) {
    // Cells are deeper than wide, so raw counts would misjudge the direction. For dx = 5, dz = 4
    // the distances are 4.0 and 4.2, which makes the tile north although dx is larger.
    const double across = std::abs(spot.dx) * 0.8;  // quarter pitches to world units
    const double along = std::abs(spot.dz) * 1.05;
    // Ties go to north or south. The dz test matters only at the exact centre, where both
    // distances are 0 and the tile falls through to east.
    if (along >= across && spot.dz != 0) {
        return spot.dz > 0 ? kNorth : kSouth;
    }
    return spot.dx < 0 ? kWest : kEast;
}

// Yields 0..3, one for each of the four flowers or seasons: 0 far right, 1 far left, 2 near right,
// 3 near left. Tiles on a centre line count as right or far.
int QuadrantOf(const TileSpot& spot) {
    return (spot.dx < 0 ? 1 : 0) + (spot.dz < 0 ? 2 : 0);
}

/// Faces before the scheme's warm tint; explicit gold glyphs are already tinted.
int BaseFace(const FaceScheme& scheme, char glyph, const TileSpot& spot) {
    // Named constants because SuitFace takes a pointer, where null means that the band chooses the
    // suit.
    static constexpr Suit kCharacters = Suit::Characters, kBamboo = Suit::Bamboo,
                          kCircles = Suit::Circles;
    switch (glyph) {
        case 'o':
            return SuitFace(scheme, spot, nullptr);
        case 'O':
            return SuitFace(scheme, spot, nullptr) + kWarm;
        case 'b':
            return SuitFace(scheme, spot, &kBamboo);
        case 'B':
            return SuitFace(scheme, spot, &kBamboo) + kWarm;
        case 'k':
            return SuitFace(scheme, spot, &kCharacters);
        case 'K':
            return SuitFace(scheme, spot, &kCharacters) + kWarm;
        case 'p':
            return SuitFace(scheme, spot, &kCircles);
        case 'P':
            return SuitFace(scheme, spot, &kCircles) + kWarm;
        case 'r':
            return kRedDragon;
        case 'g':
            return kRedDragon + 1;
        case 'q':
            return kRedDragon + 2;
        case 'R':
            return kRedDragon + kWarm;
        case 'G':
            return kRedDragon + 1 + kWarm;
        case 'Q':
            return kRedDragon + 2 + kWarm;
        case 'W':
            return WindFace(spot);
        case 'D':
            // Adding the layer makes a tile differ from the one straight below it. One cell out on
            // layer 1 gives (1 + 0 + 1) % 3 = 2, face 33.
            return kRedDragon + (CellsOut(spot.dx) + CellsOut(spot.dz) + spot.layer) % 3;
        case 'F':
            return kFlowerFirst + QuadrantOf(spot);
        case 's':
            return kSeasonFirst + QuadrantOf(spot);
        case 'C':
            // Jade is kept for the removable tiles so a player tells them apart at a glance.
            return kJadeFirst + (CellsOut(spot.dx) + CellsOut(spot.dz)) % kJadeCount;
        default:
            return kBlockFace;
    }
}

}  // namespace

GlyphKind KindOfGlyph(char glyph) {
    // Has to match the tile cases of BaseFace. A glyph added only there stays Unknown here, and
    // one added only here would show the block face.
    static constexpr std::string_view kTiles = "oObBkKpPrgqRGQWDFs";
    if (glyph == '.' || glyph == ' ') {
        return GlyphKind::Empty;
    }
    if (glyph == 'C') {
        return GlyphKind::RemovableTile;
    }
    if (glyph == '#' || glyph == '|') {
        return GlyphKind::Block;
    }
    return kTiles.find(glyph) == std::string_view::npos ? GlyphKind::Unknown
                                                        : GlyphKind::CountingTile;
}

int FaceOf(const FaceScheme& scheme, char glyph, const TileSpot& spot) {
    const int face = BaseFace(scheme, glyph, spot);
    // Faces from 42 up are left alone: a second shift would turn gold 42 into 84, a jade face.
    // Blocks need their own test because their face, 33, lies below 42.
    const bool tintable = face < kWarm && glyph != 'C' && KindOfGlyph(glyph) != GlyphKind::Block;
    return tintable && IsWarmSpot(scheme, spot) ? face + kWarm : face;
}

}  // namespace levels
