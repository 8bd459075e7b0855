/*
 * Checks boards of tiles and blocks for layout faults, measures how alike two boards are, and
 * turns the results into text. CheckBoard gives each object a world box and a kind, runs its
 * checks over both lists and gathers the faults in one report. The comparison reduces a board to
 * sorted tile places in whole hundredths and looks for the shift in X and Z that lays the most
 * places of one board on another. The Format functions work on finished results and decide nothing
 * about a board.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <map>
#include <unordered_map>

namespace levels {
namespace {

// Field numbers from docs/play-field.md.
constexpr float kWallLeft = 72.0f, kWallRight = 128.0f, kWallTop = 102.0f;
constexpr float kFieldBack = -3.0f;  // where the floor ends behind the paddle
constexpr float kPaddleZoneEnd = 28.0f;
// Limits for a tile's centre, not for its box, which may reach beyond them.
constexpr float kTileMinX = 74.0f, kTileMaxX = 126.0f, kTileMinZ = 30.0f, kTileMaxZ = 95.0f;
// Half extents, so scale 100 gives 1.5, 1 and 2 to either side of the centre.
constexpr glm::vec3 kHalfBoxPerUnit{0.015f, 0.01f, 0.02f};  // a 3 x 2 x 4 box at scale 100
// Least clear distance in X or in Z between two boxes that share height.
constexpr float kGap = 0.2f;
constexpr float kBallRadius = 0.75f;
// X and Z: the second component is a Z value, although glm calls it y.
constexpr glm::vec2 kBallStart{100.0f, 5.0f};
// Positions come in hundredths through floats: anything closer than this is equal.
constexpr float kEps = 0.01f;
// How far inside the edge of its supports an object's centre has to lie.
constexpr float kSupportMargin = 0.05f;
// Side of a grid cell. The field of 56 by 105 units becomes 224 by 420 cells; halving this value
// makes four times as many.
constexpr float kReachCell = 0.25f;
constexpr size_t kNamesPerFault = 5;

enum class Kind { CountingTile, RemovableTile, Block, Unknown };

// Goes by the first letter alone, and capitals matter. An empty name reads as '?' and so becomes
// Unknown.
Kind KindOf(const std::string& name) {
    switch (name.empty() ? '?' : name[0]) {
        case 'S':
            return Kind::CountingTile;
        case 'C':
            return Kind::RemovableTile;
        case 'B':
            return Kind::Block;
        default:
            return Kind::Unknown;
    }
}

bool IsTile(Kind kind) {
    return kind == Kind::CountingTile || kind == Kind::RemovableTile;
}

struct Box {
    glm::vec3 min{}, max{};
    // The y of the result holds Z.
    glm::vec2 CentreXZ() const { return {(min.x + max.x) * 0.5f, (min.z + max.z) * 0.5f}; }
};

/// The world box around an object, turned by its Euler angles (applied Z, then X, then Y).
Box BoxOf(const BoardObject& object) {
    const glm::vec3 radians = glm::radians(object.euler);
    // The rightmost factor acts first, so the turn about Z comes before X and Y; another order
    // gives another box once two angles are not zero.
    const glm::quat turn = glm::angleAxis(radians.y, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(radians.x, glm::vec3(1, 0, 0)) *
                           glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    const glm::mat3 r = glm::mat3_cast(turn);
    // A negative scale mirrors an object but must not turn its box inside out, hence the absolute
    // value.
    const glm::vec3 half = glm::abs(object.scale) * kHalfBoxPerUnit;
    glm::vec3 extent{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // glm stores matrices by column, so r[col][row] is the share of a local axis in a
            // world axis. Absolute values add up the farthest corner: half sizes 1.5 and 2 in X
            // and Z become 2 and 1.5 after a quarter turn about Y, and about 2.47 each after 45
            // degrees.
            extent[row] += std::abs(r[col][row]) * half[col];
        }
    }
    return {object.position - extent, object.position + extent};
}

// Positive is the clear distance, zero means touching, negative means the ranges overlap. Ranges
// 0..3 and 3.2..6.2 give 0.2; 0..3 and 2..5 give -1.
float GapAlong(const Box& a, const Box& b, int axis) {
    return std::max(b.min[axis] - a.max[axis], a.min[axis] - b.max[axis]);
}

/// Collects the faults of one kind, naming the first few objects and counting the rest.
class FaultList {
  public:
    explicit FaultList(std::string what) : what_(std::move(what)) {}
    void Add(const std::string& detail) {
        if (details_.size() < kNamesPerFault) {
            details_.push_back(detail);
        }
        // Counts the unnamed ones too: with seven faults, five are listed and AppendTo adds "2
        // more".
        ++count_;
    }
    void AppendTo(std::vector<std::string>& faults) const {
        for (const std::string& detail : details_) {
            faults.push_back(what_ + ": " + detail);
        }
        if (count_ > details_.size()) {
            faults.push_back(what_ + ": " + std::to_string(count_ - details_.size()) + " more");
        }
    }

  private:
    std::string what_;
    std::vector<std::string> details_;
    size_t count_ = 0;
};

/// Where the ball's centre can get to from the paddle, on a grid over the field.
class ReachMap {
  public:
    explicit ReachMap(const std::vector<Box>& blocks)
        : nx_(static_cast<int>(std::ceil((kWallRight - kWallLeft) / kReachCell))),
          nz_(static_cast<int>(std::ceil((kWallTop - kFieldBack) / kReachCell))),
          cells_(static_cast<size_t>(nx_ * nz_), kFree) {
        // Walls and blocks have to be marked before the fill, which enters free cells only.
        MarkWalls();
        for (const Box& block : blocks) {
            // Growing a block by the ball's radius lets the ball be treated as a point. The grown
            // corners stay square, so a diagonal passage counts as slightly narrower than it is
            // for a round ball.
            MarkBlocked(block.min.x - kBallRadius, block.max.x + kBallRadius,
                        block.min.z - kBallRadius, block.max.z + kBallRadius);
        }
        Fill(CellX(kBallStart.x), CellZ(kBallStart.y));
    }

    /// Whether the ball's centre gets within its radius of the box (one cell more allows for
    /// the grid).
    bool Touches(const Box& box) const {
        const float reach = kBallRadius + kReachCell;
        // Clamping keeps the indices inside the grid; a box wholly beyond it leaves an empty
        // range, and the answer is false.
        const int x0 = std::max(0, CellX(box.min.x - reach));
        const int x1 = std::min(nx_ - 1, CellX(box.max.x + reach));
        const int z0 = std::max(0, CellZ(box.min.z - reach));
        const int z1 = std::min(nz_ - 1, CellZ(box.max.z + reach));
        for (int iz = z0; iz <= z1; ++iz) {
            for (int ix = x0; ix <= x1; ++ix) {
                if (At(ix, iz) == kReached) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    static constexpr char kFree = 0, kBlocked = 1, kReached = 2;

    // Rounds down rather than towards zero, so x = 71.9 gives cell -1, outside the grid, and not
    // cell 0.
    int CellX(float x) const { return static_cast<int>(std::floor((x - kWallLeft) / kReachCell)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - kFieldBack) / kReachCell)); }
    float CentreX(int ix) const { return kWallLeft + (static_cast<float>(ix) + 0.5f) * kReachCell; }
    float CentreZ(int iz) const {
        return kFieldBack + (static_cast<float>(iz) + 0.5f) * kReachCell;
    }
    // Cells are stored row by row along X and the indices are not checked, so callers clamp or
    // test them first.
    char& At(int ix, int iz) { return cells_[static_cast<size_t>(iz * nx_ + ix)]; }
    char At(int ix, int iz) const { return cells_[static_cast<size_t>(iz * nx_ + ix)]; }

    // The rectangles reach one unit past the field so that the border cells lie strictly inside
    // them. On the left, centres below 72.75 are blocked, which is cells 0 to 2; cell 3 at 72.875
    // is the first free one. The back edge gets no wall, and there the fill just stops at the end
    // of the grid.
    void MarkWalls() {
        MarkBlocked(kWallLeft - 1.0f, kWallLeft + kBallRadius, kFieldBack - 1.0f, kWallTop + 1.0f);
        MarkBlocked(kWallRight - kBallRadius, kWallRight + 1.0f, kFieldBack - 1.0f,
                    kWallTop + 1.0f);
        MarkBlocked(kWallLeft - 1.0f, kWallRight + 1.0f, kWallTop - kBallRadius, kWallTop + 1.0f);
    }

    /// Blocks every cell whose centre lies strictly inside the rectangle.
    void MarkBlocked(float x0, float x1, float z0, float z1) {
        for (int iz = std::max(0, CellZ(z0)); iz <= std::min(nz_ - 1, CellZ(z1)); ++iz) {
            for (int ix = std::max(0, CellX(x0)); ix <= std::min(nx_ - 1, CellX(x1)); ++ix) {
                const float cx = CentreX(ix), cz = CentreZ(iz);
                // The index range may include cells that are only partly covered; the centre
                // decides about those.
                if (cx > x0 && cx < x1 && cz > z0 && cz < z1) {
                    At(ix, iz) = kBlocked;
                }
            }
        }
    }

    // Spreads breadth first from the start cell, which must lie in the grid. If a block covers
    // that cell nothing is reached, and every tile of the board is then reported as walled in.
    void Fill(int startX, int startZ) {
        if (At(startX, startZ) != kFree) {
            return;
        }
        std::deque<std::pair<int, int>> open{{startX, startZ}};
        At(startX, startZ) = kReached;
        while (!open.empty()) {
            const auto [ix, iz] = open.front();
            open.pop_front();
            // Four neighbours and no diagonals, so the fill cannot slip between two blocked cells
            // that meet at a corner.
            for (const auto& [sx, sz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int jx = ix + sx, jz = iz + sz;
                if (jx >= 0 && jz >= 0 && jx < nx_ && jz < nz_ && At(jx, jz) == kFree) {
                    // Marked when queued, not when taken out, so that no cell enters the queue
                    // twice.
                    At(jx, jz) = kReached;
                    open.emplace_back(jx, jz);
                }
            }
        }
    }

    // Must stay declared before cells_, whose size is computed from both.
    int nx_, nz_;
    std::vector<char> cells_;
};

// Holds a reference to the caller's objects, which must outlive the checker. boxes_ and kinds_ run
// parallel to them, so one index names the same object in all three lists.
class BoardChecker {
  public:
    BoardChecker(const std::vector<BoardObject>& objects) : objects_(objects) {
        for (const BoardObject& object : objects) {
            boxes_.push_back(BoxOf(object));
            kinds_.push_back(KindOf(object.name));
        }
    }

    LevelReport Run(int skippedRecords) {
        LevelReport report;
        report.skipped = skippedRecords;
        Count(report);
        FaultList kinds("unknown kind"), rotations("rotation not 0"), outside("outside the field"),
            paddle("in the paddle area (Z < 28)"),
            tileArea("centre outside the tile area (X 74..126, Z 30..95)"), overlaps("overlap"),
            unsupported("unsupported"), walledIn("walled in by blocks");
        CheckEach(kinds, rotations, outside, paddle, tileArea);
        CheckOverlaps(overlaps);
        CheckSupport(unsupported);
        CheckReach(walledIn);
        // The order here is the order of the faults in the report.
        for (const FaultList* list : {&kinds, &rotations, &outside, &paddle, &tileArea, &overlaps,
                                      &unsupported, &walledIn}) {
            list->AppendTo(report.faults);
        }
        if (skippedRecords > 0) {
            report.faults.push_back("record skipped: " + std::to_string(skippedRecords));
        }
        if (report.tilesS == 0) {
            report.faults.push_back("no S tile");
        }
        return report;
    }

  private:
    void Count(LevelReport& report) const {
        for (size_t i = 0; i < objects_.size(); ++i) {
            report.tilesS += kinds_[i] == Kind::CountingTile ? 1 : 0;
            report.tilesC += kinds_[i] == Kind::RemovableTile ? 1 : 0;
            report.blocksB += kinds_[i] == Kind::Block ? 1 : 0;
            // Layers are two units high and counted from the box's bottom: a bottom at 2 is layer
            // 1 and makes the count 2. The count follows the highest layer, so an empty layer
            // below is included.
            const int layer = static_cast<int>(std::lround(boxes_[i].min.y / 2.0f));
            report.layers = std::max(report.layers, layer + 1);
            // The first object sets the bounds, since starting from zero would pull the origin
            // into them.
            report.boxMin = i == 0 ? boxes_[i].min : glm::min(report.boxMin, boxes_[i].min);
            report.boxMax = i == 0 ? boxes_[i].max : glm::max(report.boxMax, boxes_[i].max);
        }
    }

    void CheckEach(FaultList& kinds, FaultList& rotations, FaultList& outside, FaultList& paddle,
                   FaultList& tileArea) const {
        for (size_t i = 0; i < objects_.size(); ++i) {
            const BoardObject& object = objects_[i];
            const Box& box = boxes_[i];
            if (kinds_[i] == Kind::Unknown) {
                kinds.Add(object.name);
            }
            for (int axis = 0; axis < 3; ++axis) {
                const float turned = std::fmod(std::abs(object.euler[axis]), 360.0f);
                // Measures the distance to the nearest full turn, so 359.995 passes with 0.005
                // while 90 and 180 are faults. The break names an object once even if several axes
                // are turned.
                if (std::min(turned, 360.0f - turned) > kEps) {
                    rotations.Add(object.name);
                    break;
                }
            }
            // An object outside the field is not also listed for the paddle area. There is no
            // upper limit in Y.
            if (box.min.x < kWallLeft - kEps || box.max.x > kWallRight + kEps ||
                box.max.z > kWallTop + kEps || box.min.z < kFieldBack - kEps || box.min.y < -kEps) {
                outside.Add(object.name);
            } else if (box.min.z < kPaddleZoneEnd - kEps) {
                paddle.Add(object.name);
            }
            const glm::vec3& p = object.position;
            // Blocks are exempt: their centres may lie anywhere the checks above allow.
            if (IsTile(kinds_[i]) && (p.x < kTileMinX - kEps || p.x > kTileMaxX + kEps ||
                                      p.z < kTileMinZ - kEps || p.z > kTileMaxZ + kEps)) {
                tileArea.Add(object.name);
            }
        }
    }

    /// Boxes that share height must keep the gap in X or in Z; boxes of different layers only
    /// touch in Y.
    void CheckOverlaps(FaultList& overlaps) const {
        for (size_t i = 0; i < boxes_.size(); ++i) {
            // Starting at i + 1 looks at each pair once and never pairs a box with itself.
            for (size_t j = i + 1; j < boxes_.size(); ++j) {
                const Box &a = boxes_[i], &b = boxes_[j];
                // A stacked box touches the one below with a Y gap of 0 and is left out. Of two
                // boxes at the same height that overlap in Z, an X gap of 0.15 is a fault and 0.2
                // is not.
                if (GapAlong(a, b, 1) < -kEps && GapAlong(a, b, 0) < kGap - kEps &&
                    GapAlong(a, b, 2) < kGap - kEps) {
                    overlaps.Add(objects_[i].name + " and " + objects_[j].name);
                }
            }
        }
    }

    /// A raised object rests on the tiles whose tops meet its bottom under its footprint; its
    /// centre has to lie inside the area they cover, not on one tile's edge.
    void CheckSupport(FaultList& unsupported) const {
        for (size_t i = 0; i < boxes_.size(); ++i) {
            const Box& box = boxes_[i];
            // What stands on the floor needs no support.
            if (box.min.y <= kEps) {
                continue;
            }
            bool any = false;
            Box hull;
            for (size_t j = 0; j < boxes_.size(); ++j) {
                const Box& below = boxes_[j];
                // Blocks do not count as support, and neither do tiles that merely touch the
                // footprint's edge.
                if (j == i || !IsTile(kinds_[j]) || std::abs(below.max.y - box.min.y) > 0.05f ||
                    GapAlong(box, below, 0) > -kEps || GapAlong(box, below, 2) > -kEps) {
                    continue;
                }
                // The hull is one rectangle around all supports, gaps included. Over tiles at X
                // 0..3 and 3.2..6.2, a centre at 3.1 is above neither, yet it counts as supported
                // between 0 and 6.2.
                hull =
                    any ? Box{glm::min(hull.min, below.min), glm::max(hull.max, below.max)} : below;
                any = true;
            }
            const glm::vec2 c = box.CentreXZ();
            // With no support found, `any` is false and the unset hull is not looked at. c.y is
            // the centre's Z.
            const bool inside =
                any && c.x > hull.min.x + kSupportMargin && c.x < hull.max.x - kSupportMargin &&
                c.y > hull.min.z + kSupportMargin && c.y < hull.max.z - kSupportMargin;
            if (!inside) {
                unsupported.Add(objects_[i].name);
            }
        }
    }

    /// Marks every tile the ball cannot touch with only the walls and the blocks in its way
    /// (tiles leave when hit; raised tiles drop into their own footprint).
    void CheckReach(FaultList& walledIn) const {
        std::vector<Box> blocks;
        for (size_t i = 0; i < boxes_.size(); ++i) {
            // A block whose bottom is at 1.5, the ball's diameter, or higher leaves room to roll
            // beneath, so one on the second layer bars nothing.
            if (kinds_[i] == Kind::Block && boxes_[i].min.y < 2.0f * kBallRadius) {
                blocks.push_back(boxes_[i]);
            }
        }
        // Built once for the board and shared by its tiles, as the fill is the costly step.
        const ReachMap reach(blocks);
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (IsTile(kinds_[i]) && !reach.Touches(boxes_[i])) {
                walledIn.Add(objects_[i].name);
            }
        }
    }

    const std::vector<BoardObject>& objects_;
    std::vector<Box> boxes_;
    std::vector<Kind> kinds_;
};

}  // namespace

// Skipped records do not change the checks; a count above zero adds one fault to the report.
LevelReport CheckBoard(const std::vector<BoardObject>& objects, int skippedRecords) {
    return BoardChecker(objects).Run(skippedRecords);
}

namespace {

/// A tile's place in hundredths of a unit, height first so that a layer is one run.
struct Place {
    // The defaulted comparison follows this order of fields. BestMatchOf depends on y being first,
    // and whole numbers make equal places compare equal exactly.
    long y = 0, x = 0, z = 0;
    friend auto operator<=>(const Place&, const Place&) = default;
};

// Counting and removable tiles are treated alike, and blocks are left out. Two tiles in the same
// place count once; the sort must come first, because unique drops only neighbouring duplicates.
std::vector<Place> TilePlaces(const std::vector<BoardObject>& objects) {
    std::vector<Place> places;
    for (const BoardObject& o : objects) {
        if (IsTile(KindOf(o.name))) {
            places.push_back({std::lround(o.position.y * 100.0f),
                              std::lround(o.position.x * 100.0f),
                              std::lround(o.position.z * 100.0f)});
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

/// The most places any one shift can share: per layer the smaller count.
size_t SharedAtMost(const std::vector<Place>& a, const std::vector<Place>& b) {
    // Counts for `a` and `b` at each height. With 10 and 4 tiles against 8 and 6, the bound is 8 +
    // 4 = 12.
    std::map<long, std::pair<size_t, size_t>> perLayer;
    for (const Place& p : a) {
        ++perLayer[p.y].first;
    }
    for (const Place& p : b) {
        ++perLayer[p.y].second;
    }
    size_t shared = 0;
    for (const auto& [y, counts] : perLayer) {
        shared += std::min(counts.first, counts.second);
    }
    return shared;
}

// Shared places divided by the places in either board: 8 shared by two boards of 10 give 8 / 12,
// about 0.67. Two boards without tiles count as fully alike, which also avoids dividing zero by
// zero.
double Share(size_t shared, size_t a, size_t b) {
    if (a + b == 0) {
        return 1.0;
    }
    return static_cast<double>(shared) / static_cast<double>(a + b - shared);
}

/// Every pair of same-layer places votes for the shift that lays one on the other; the shift
/// with the most votes shares the most places (each place of `b` meets at most one of `a`).
Match BestMatchOf(const std::vector<Place>& a, const std::vector<Place>& b) {
    // One tally for the whole board, so a shift gathers votes from every layer. Only X and Z may
    // shift; heights have to agree.
    std::unordered_map<long long, size_t> votes;
    size_t best = 0;
    glm::vec2 shift{};
    for (auto i = a.begin(); i != a.end();) {
        const long y = i->y;
        const auto ie = std::find_if(i, a.end(), [y](const Place& p) { return p.y != y; });
        // The smallest possible place at this height, so the search finds the layer's first entry
        // in `b`, or a higher one if `b` has no such layer. Both lists must be sorted.
        const auto jb = std::lower_bound(b.begin(), b.end(), Place{y, LONG_MIN, LONG_MIN});
        for (auto j = jb; j != b.end() && j->y == y; ++j) {
            for (auto k = i; k != ie; ++k) {
                // Taken as a minus b, so the shift moves the second board onto the first.
                const long dx = k->x - j->x, dz = k->z - j->z;
                // Packs both differences into one key. Keys stay distinct while dz is within about
                // two million hundredths, or 20,000 units, either way. The LL suffix keeps the
                // product in 64 bits where long has only 32.
                const size_t n = ++votes[dx * 4'000'003LL + dz];
                // Strictly greater, so among equal shifts the first to reach the count stays.
                // Without any vote the shift remains zero.
                if (n > best) {
                    best = n;
                    shift = {static_cast<float>(dx) / 100.0f, static_cast<float>(dz) / 100.0f};
                }
            }
        }
        i = ie;
    }
    return {Share(best, a.size(), b.size()), shift};
}

}  // namespace

Match BestMatch(const std::vector<BoardObject>& a, const std::vector<BoardObject>& b) {
    return BestMatchOf(TilePlaces(a), TilePlaces(b));
}

double Likeness(const std::vector<BoardObject>& a, const std::vector<BoardObject>& b) {
    return BestMatch(a, b).share;
}

DesignComparison CompareDesigns(const std::map<std::string, std::vector<BoardObject>>& boards,
                                double limit) {
    // The names are pointers to the map's keys, valid as long as `boards` is unchanged.
    std::vector<std::pair<const std::string*, std::vector<Place>>> places;
    for (const auto& [name, objects] : boards) {
        places.emplace_back(&name, TilePlaces(objects));
    }
    // Most pairs differ too much in size or layers to come near the limit: look at the pairs in
    // the order of the most they could share, and stop where that falls below both the limit and
    // the best found.
    struct Candidate {
        double atMost;
        size_t i, j;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t j = i + 1; j < places.size(); ++j) {
            const auto& a = places[i].second;
            const auto& b = places[j].second;
            // With both sizes fixed the share grows with the shared count, so this is a true upper
            // bound for the pair and far cheaper than the vote.
            candidates.push_back({Share(SharedAtMost(a, b), a.size(), b.size()), i, j});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& l, const Candidate& r) { return l.atMost > r.atMost; });
    DesignComparison result;
    for (const Candidate& c : candidates) {
        // Candidates come in falling order, so once one can change neither result, no later one
        // can. With limit 0.9 and a best of 0.8, a bound of 0.85 is still examined and 0.75 ends
        // the loop.
        if (c.atMost < limit && result.most && c.atMost <= result.most->match.share) {
            break;
        }
        AlikePair pair{*places[c.i].first, *places[c.j].first,
                       BestMatchOf(places[c.i].second, places[c.j].second)};
        if (pair.match.share >= limit) {
            result.tooAlike.push_back(pair);
        }
        if (!result.most || pair.match.share > result.most->match.share) {
            result.most = pair;
        }
    }
    // The pairs were found in the order of their upper bounds, which need not be the order of
    // their real shares.
    std::stable_sort(
        result.tooAlike.begin(), result.tooAlike.end(),
        [](const AlikePair& l, const AlikePair& r) { return l.match.share > r.match.share; });
    return result;
}

std::string FormatAlikePair(const AlikePair& pair) {
    char line[200];
    // snprintf cuts the line at 199 characters, so very long names shorten the text rather than
    // overrun the buffer.
    std::snprintf(line, sizeof line, "alike: %s and %s, %.1f%% (%s moved X %.2f Z %.2f)",
                  pair.first.c_str(), pair.second.c_str(), pair.match.share * 100.0,
                  pair.second.c_str(), static_cast<double>(pair.match.shift.x),
                  static_cast<double>(pair.match.shift.y));
    return line;
}

// The pair count comes from the comparison, so `limit` has to be the one given to CompareDesigns
// for the sentence to be true.
std::string FormatMostAlike(const DesignComparison& comparison, double limit) {
    if (!comparison.most) {
        return "most alike designs: none, fewer than two designs";
    }
    const AlikePair& most = *comparison.most;
    char line[240];
    std::snprintf(line, sizeof line,
                  "most alike designs: %s and %s, %.1f%% of tile places shared (%s moved X %.2f "
                  "Z %.2f); %zu pairs at %.0f%% or more",
                  most.first.c_str(), most.second.c_str(), most.match.share * 100.0,
                  most.second.c_str(), static_cast<double>(most.match.shift.x),
                  static_cast<double>(most.match.shift.y), comparison.tooAlike.size(),
                  limit * 100.0);
    return line;
}

// Looks at neighbours that both lie in the half-open range from begin to end, and `end` may exceed
// the list. The larger count is divided by the smaller, so 40 to 50 and 50 to 40 are both steps of
// 1.25.
TileStep LargestTileStep(const std::vector<int>& tiles, size_t begin, size_t end) {
    TileStep best;
    end = std::min(end, tiles.size());
    // Written as i + 1 < end because end - 1 would wrap around for an empty range.
    for (size_t i = begin; i + 1 < end; ++i) {
        const int a = tiles[i];
        const int b = tiles[i + 1];
        // A count of zero or less has no meaningful ratio and would put a zero or a negative
        // number below the line.
        if (a <= 0 || b <= 0) {
            continue;
        }
        const double ratio = static_cast<double>(std::max(a, b)) / std::min(a, b);
        if (ratio > best.ratio) {
            best = {i, a, b, ratio};
        }
    }
    return best;
}

std::string FormatTileStep(const TileStep& step, std::string_view where) {
    char line[200];
    // `where` need not end in a null character, so its length is passed along. step.first counts
    // from zero while the text counts levels from one: index 4 prints as levels 5 and 6.
    std::snprintf(line, sizeof line,
                  "largest tile step%.*s: levels %zu and %zu, %d to %d tiles, %.2fx",
                  static_cast<int>(where.size()), where.data(), step.first + 1, step.first + 2,
                  step.from, step.to, step.ratio);
    return line;
}

std::string FormatReportLine(int index, const std::string& name, const LevelReport& report) {
    char head[160];
    // Fixed column widths keep the lines of many levels aligned; a name longer than 11 characters
    // pushes the rest to the right.
    std::snprintf(head, sizeof head,
                  "%3d %-11s S %3d  C %2d  B %2d  layers %d  X %6.2f..%6.2f  Z %6.2f..%6.2f  ",
                  index, name.c_str(), report.tilesS, report.tilesC, report.blocksB, report.layers,
                  static_cast<double>(report.boxMin.x), static_cast<double>(report.boxMax.x),
                  static_cast<double>(report.boxMin.z), static_cast<double>(report.boxMax.z));
    std::string line = head;
    if (report.faults.empty()) {
        return line + "ok";
    }
    line += "FAULT";
    for (size_t i = 0; i < report.faults.size(); ++i) {
        // Gives, for example, "FAULT record skipped: 2; no S tile".
        line += (i == 0 ? " " : "; ") + report.faults[i];
    }
    return line;
}

}  // namespace levels
