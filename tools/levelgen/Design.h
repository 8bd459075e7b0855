#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

/// How a layer's tiles are found: drawn as art, or derived from the layer below.
enum class LayerSource {
    Art,
    Pyramid,  // on every 2 x 2 group below, offset half a pitch in X and Z
    Stack,    // straight on every tile below
    Inner,    // straight on every tile below whose four neighbours are there too
    RidgeX,   // on every pair of neighbours below along X
    RidgeZ,   // on every pair of neighbours below along Z
};

/// The symmetry a design claims; the generator verifies it.
enum class Symmetry { None, MirrorX, MirrorZ, MirrorXZ, Turn };

enum class Suit { Characters, Bamboo, Circles };

/// Which band a plain suit tile belongs to; the band picks the suit.
enum class BandPattern {
    Rows,        // rows from the far end of the board
    Columns,     // columns from the left
    RowsOut,     // rows counted out from the middle row, both ways
    ColumnsOut,  // columns counted out from the middle column, both ways
    Rings,       // square rings around the centre
    Diamond,     // diamond rings around the centre
    Layers,      // one band per layer
    Checker,     // alternating cells
    Diagonal,    // diagonal stripes
};

/// How the number (1..9) of a suit tile is chosen.
enum class NumberRule {
    Mirror,  // 1 in the middle column, rising outwards
    Run,     // 1..9 from the left, repeating
    Band,    // the band's number: every tile of a band alike
    Rows,    // 1..9 from the far row, repeating
    Fixed,   // one number everywhere
};

struct WarmTint {
    enum class Where { All, Layer, OddLayers, OddBands, Checker };
    Where where = Where::All;
    int layer = 0;
};

struct FaceScheme {
    BandPattern pattern = BandPattern::Rows;
    int bandSize = 1;
    std::vector<Suit> suits{Suit::Bamboo};
    NumberRule numbers = NumberRule::Mirror;
    int fixedNumber = 1;
    std::vector<WarmTint> warm;
};

struct LayerSpec {
    int index = 0;
    bool offsetX = false;  // half a pitch to the right of layer 0's lattice
    bool offsetZ = false;  // half a pitch towards the paddle
    LayerSource source = LayerSource::Art;
    char glyph = 'o';              // the tile glyph of a derived layer
    std::vector<std::string> art;  // top row is the far end of the board
    std::vector<int> artLines;     // the file line of each art row
    int line = 0;
};

struct Design {
    std::string name;
    std::string title;
    Symmetry symmetry = Symmetry::None;
    FaceScheme faces;
    std::vector<LayerSpec> layers;
    std::string file;
    int line = 0;
};

/// A design that cannot be built, with the file and line to fix.
class DesignError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reads every "level ... end" block of one design file.
std::vector<Design> ParseDesigns(std::string_view text, const std::string& fileName);

}  // namespace levels
