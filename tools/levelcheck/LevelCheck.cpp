#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <iterator>

namespace levels {
namespace {

// Field numbers from docs/play-field.md.
constexpr float kWallLeft = 72.0f, kWallRight = 128.0f, kWallTop = 102.0f;
constexpr float kFieldBack = -3.0f;  // where the floor ends behind the paddle
constexpr float kPaddleZoneEnd = 28.0f;
constexpr float kTileMinX = 74.0f, kTileMaxX = 126.0f, kTileMinZ = 30.0f, kTileMaxZ = 95.0f;
constexpr glm::vec3 kHalfBoxPerUnit{0.015f, 0.01f, 0.02f};  // a 3 x 2 x 4 box at scale 100
constexpr float kGap = 0.2f;
constexpr float kBallRadius = 0.75f;
constexpr glm::vec2 kBallStart{100.0f, 5.0f};
// Positions come in hundredths through floats: anything closer than this is equal.
constexpr float kEps = 0.01f;
constexpr float kSupportMargin = 0.05f;
constexpr float kReachCell = 0.25f;
constexpr size_t kNamesPerFault = 5;

enum class Kind { CountingTile, RemovableTile, Block, Unknown };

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
    glm::vec2 CentreXZ() const { return {(min.x + max.x) * 0.5f, (min.z + max.z) * 0.5f}; }
};

/// The world box around an object, turned by its Euler angles (applied Z, then X, then Y).
Box BoxOf(const BoardObject& object) {
    const glm::vec3 radians = glm::radians(object.euler);
    const glm::quat turn = glm::angleAxis(radians.y, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(radians.x, glm::vec3(1, 0, 0)) *
                           glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    const glm::mat3 r = glm::mat3_cast(turn);
    const glm::vec3 half = glm::abs(object.scale) * kHalfBoxPerUnit;
    glm::vec3 extent{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            extent[row] += std::abs(r[col][row]) * half[col];
        }
    }
    return {object.position - extent, object.position + extent};
}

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
        MarkWalls();
        for (const Box& block : blocks) {
            MarkBlocked(block.min.x - kBallRadius, block.max.x + kBallRadius,
                        block.min.z - kBallRadius, block.max.z + kBallRadius);
        }
        Fill(CellX(kBallStart.x), CellZ(kBallStart.y));
    }

    /// Whether the ball's centre gets within its radius of the box (one cell more allows for
    /// the grid).
    bool Touches(const Box& box) const {
        const float reach = kBallRadius + kReachCell;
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

    int CellX(float x) const { return static_cast<int>(std::floor((x - kWallLeft) / kReachCell)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - kFieldBack) / kReachCell)); }
    float CentreX(int ix) const { return kWallLeft + (static_cast<float>(ix) + 0.5f) * kReachCell; }
    float CentreZ(int iz) const {
        return kFieldBack + (static_cast<float>(iz) + 0.5f) * kReachCell;
    }
    char& At(int ix, int iz) { return cells_[static_cast<size_t>(iz * nx_ + ix)]; }
    char At(int ix, int iz) const { return cells_[static_cast<size_t>(iz * nx_ + ix)]; }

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
                if (cx > x0 && cx < x1 && cz > z0 && cz < z1) {
                    At(ix, iz) = kBlocked;
                }
            }
        }
    }

    void Fill(int startX, int startZ) {
        if (At(startX, startZ) != kFree) {
            return;
        }
        std::deque<std::pair<int, int>> open{{startX, startZ}};
        At(startX, startZ) = kReached;
        while (!open.empty()) {
            const auto [ix, iz] = open.front();
            open.pop_front();
            for (const auto& [sx, sz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int jx = ix + sx, jz = iz + sz;
                if (jx >= 0 && jz >= 0 && jx < nx_ && jz < nz_ && At(jx, jz) == kFree) {
                    At(jx, jz) = kReached;
                    open.emplace_back(jx, jz);
                }
            }
        }
    }

    int nx_, nz_;
    std::vector<char> cells_;
};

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
            const int layer = static_cast<int>(std::lround(boxes_[i].min.y / 2.0f));
            report.layers = std::max(report.layers, layer + 1);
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
                if (std::min(turned, 360.0f - turned) > kEps) {
                    rotations.Add(object.name);
                    break;
                }
            }
            if (box.min.x < kWallLeft - kEps || box.max.x > kWallRight + kEps ||
                box.max.z > kWallTop + kEps || box.min.z < kFieldBack - kEps || box.min.y < -kEps) {
                outside.Add(object.name);
            } else if (box.min.z < kPaddleZoneEnd - kEps) {
                paddle.Add(object.name);
            }
            const glm::vec3& p = object.position;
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
            for (size_t j = i + 1; j < boxes_.size(); ++j) {
                const Box &a = boxes_[i], &b = boxes_[j];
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
            if (box.min.y <= kEps) {
                continue;
            }
            bool any = false;
            Box hull;
            for (size_t j = 0; j < boxes_.size(); ++j) {
                const Box& below = boxes_[j];
                if (j == i || !IsTile(kinds_[j]) || std::abs(below.max.y - box.min.y) > 0.05f ||
                    GapAlong(box, below, 0) > -kEps || GapAlong(box, below, 2) > -kEps) {
                    continue;
                }
                hull =
                    any ? Box{glm::min(hull.min, below.min), glm::max(hull.max, below.max)} : below;
                any = true;
            }
            const glm::vec2 c = box.CentreXZ();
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
            if (kinds_[i] == Kind::Block && boxes_[i].min.y < 2.0f * kBallRadius) {
                blocks.push_back(boxes_[i]);
            }
        }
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

LevelReport CheckBoard(const std::vector<BoardObject>& objects, int skippedRecords) {
    return BoardChecker(objects).Run(skippedRecords);
}

double Likeness(const std::vector<BoardObject>& a, const std::vector<BoardObject>& b) {
    auto places = [](const std::vector<BoardObject>& objects) {
        std::vector<std::array<long, 3>> out;
        for (const BoardObject& o : objects) {
            if (!o.name.empty() && (o.name[0] == 'S' || o.name[0] == 'C')) {
                out.push_back({std::lround(o.position.x * 10.0f), std::lround(o.position.y * 10.0f),
                               std::lround(o.position.z * 10.0f)});
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    const auto pa = places(a);
    const auto pb = places(b);
    if (pa.empty() && pb.empty()) {
        return 1.0;
    }
    std::vector<std::array<long, 3>> shared;
    std::set_intersection(pa.begin(), pa.end(), pb.begin(), pb.end(), std::back_inserter(shared));
    const size_t either = pa.size() + pb.size() - shared.size();
    return static_cast<double>(shared.size()) / static_cast<double>(either);
}

TileStep LargestTileStep(const std::vector<int>& tiles, size_t begin, size_t end) {
    TileStep best;
    end = std::min(end, tiles.size());
    for (size_t i = begin; i + 1 < end; ++i) {
        const int a = tiles[i];
        const int b = tiles[i + 1];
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

std::string FormatReportLine(int index, const std::string& name, const LevelReport& report) {
    char head[160];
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
        line += (i == 0 ? " " : "; ") + report.faults[i];
    }
    return line;
}

}  // namespace levels
