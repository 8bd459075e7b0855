#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

/// One object of a built board: its name ("S01,006,000": the kind is the first letter), world
/// position, Euler angles in degrees and scale in whole units (100 is the standard tile).
struct BoardObject {
    std::string name;
    glm::vec3 position{};
    glm::vec3 euler{};
    glm::vec3 scale{100.0f};
};

struct LevelReport {
    int tilesS = 0, tilesC = 0, blocksB = 0, layers = 0;
    glm::vec3 boxMin{}, boxMax{};  // around every object's box
    int skipped = 0;               // records the reader could not use
    std::vector<std::string> faults;
};

/// Checks a board against docs/play-field.md: every box inside the walled field and out of the
/// paddle area, tile centres inside the tile area, no two boxes of a layer closer than the 0.2
/// gap, every raised object resting on tiles with its centre inside their footprint, rotations
/// 0, at least one S tile, no skipped record, and every tile within reach of a ball coming from
/// the paddle once the tiles in its way are gone (blocks stay).
LevelReport CheckBoard(const std::vector<BoardObject>& objects, int skippedRecords);

/// How two boards line up at best: the share of tile places (S and C, in 3D, to a hundredth of a
/// unit) they have in common out of the places either has, with `b` moved as a whole across the
/// field (layers stay) to where it matches `a` most. A board and its copy moved by half a tile
/// play as the same level, so where a board happens to sit must not hide the likeness.
struct Match {
    double share = 0.0;  ///< 1 for the same board anywhere, 0 for boards without a common layer
    glm::vec2 shift{};   ///< the X and Z that move `b` onto `a`
};
Match BestMatch(const std::vector<BoardObject>& a, const std::vector<BoardObject>& b);

/// BestMatch's share.
double Likeness(const std::vector<BoardObject>& a, const std::vector<BoardObject>& b);

struct AlikePair {
    std::string first, second;
    Match match;
};

struct DesignComparison {
    std::vector<AlikePair> tooAlike;  ///< at or above the limit, most alike first
    std::optional<AlikePair> most;    ///< the most alike pair; none with fewer than two boards
};

/// Compares every pair of boards, by name.
DesignComparison CompareDesigns(const std::map<std::string, std::vector<BoardObject>>& boards,
                                double limit);

/// "alike: A and B, 62% (B moved X 1.60 Z 0.00)".
std::string FormatAlikePair(const AlikePair& pair);

/// The summary line of a comparison: the most alike pair and how many reach the limit.
std::string FormatMostAlike(const DesignComparison& comparison, double limit);

/// The biggest jump in tile count between two neighbouring levels of a run.
struct TileStep {
    size_t first = 0;  ///< index of the first of the two levels in the run
    int from = 0, to = 0;
    double ratio = 1.0;  ///< the larger count over the smaller, at least 1
};

/// Over `tiles[begin, end)`; levels without tiles are left out of the comparison.
TileStep LargestTileStep(const std::vector<int>& tiles, size_t begin, size_t end);

/// "largest tile step<where>: levels 30 and 31, 53 to 24 tiles, 2.21x" (level numbers from 1).
std::string FormatTileStep(const TileStep& step, std::string_view where);

/// One line: index, name, counts, the board's extent, then "ok" or the faults.
std::string FormatReportLine(int index, const std::string& name, const LevelReport& report);

}  // namespace levels
