// One physics step of a large four-layer board with eight balls in flight, played the way the
// game plays it: a tile a ball touches is removed 0.4 s later, and balls keep a constant speed
// along the floor. The tuned world (gaps between tiles, the engine's settings) runs beside a naive
// one (tiles touching, Bullet's own settings) on the same layout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine::physics;

constexpr float kStep = 1.0f / 120.0f;
constexpr int kMeasuredSteps = 1200;  // ten seconds of play
constexpr int kRemovalDelaySteps = 48;
constexpr int kBallCount = 8;
constexpr float kBallSpeed = 30.0f;
constexpr float kBallRadius = 0.75f;
constexpr glm::vec3 kTileHalf{1.5f, 1.0f, 2.0f};
constexpr float kFirstColumnX = 74.0f;  // after the layout's root offset of 25
constexpr float kFirstRowZ = 30.0f;
constexpr uint64_t kBallUserBase = 1u << 20;

struct BoardLayout {
    float pitchX;
    float pitchZ;
    WorldSettings settings;
};

/// A pyramid of four layers over a 17 x 16 grid with corridors: 308 tiles.
bool HasTile(int layer, int column, int row) {
    static constexpr int kInset[4][2] = {{0, 0}, {2, 2}, {4, 4}, {5, 5}};
    const int insetColumn = kInset[layer][0];
    const int insetRow = kInset[layer][1];
    const bool inside = column >= insetColumn && column <= 16 - insetColumn && row >= insetRow &&
                        row <= 15 - insetRow;
    return inside && column % 4 != 3 && row % 4 != 3;
}

ShapeDef BoxShape(glm::vec3 half) {
    ShapeDef shape;
    shape.kind = ShapeKind::Box;
    shape.halfExtents = half;
    return shape;
}

BodyDef Static(glm::vec3 centre) {
    BodyDef def;
    def.kind = BodyKind::Static;
    def.mass = 0.0f;
    def.position = centre;
    return def;
}

class BoardScene {
  public:
    BoardScene(const BoardLayout& layout, int ballCount)
        : world_(glm::vec3(0, -9.81f, 0), layout.settings) {
        BuildField();
        BuildBoard(layout);
        // The board settles and falls asleep before play starts.
        for (int i = 0; i < 120 * 6 && world_.AwakeCount() > 0; ++i) {
            world_.Step(kStep);
        }
        awakeAtStart_ = world_.AwakeCount();
        LaunchBalls(ballCount);
        pending_.reserve(tiles_.size());
    }

    void Step() {
        world_.Step(kStep);
        ++stepIndex_;
        for (const ContactEvent& contact : world_.Contacts()) {
            OnContact(contact.userA, contact.userB);
            OnContact(contact.userB, contact.userA);
        }
        RemoveDueTiles();
        KeepBallSpeed();
    }

    size_t AwakeCount() const { return world_.AwakeCount(); }
    size_t TileCount() const { return tiles_.size(); }
    size_t RemovedCount() const { return removed_; }
    size_t AwakeAtStart() const { return awakeAtStart_; }

  private:
    struct Pending {
        int dueStep;
        uint64_t tile;
    };

    void BuildField() {
        const ShapeDef floor[] = {BoxShape({40, 1, 55})};
        world_.CreateBody(Static({100, -1, 55}), floor);
        const ShapeDef sideWall[] = {BoxShape({1, 5, 55})};
        world_.CreateBody(Static({71, 5, 55}), sideWall);
        world_.CreateBody(Static({129, 5, 55}), sideWall);
        const ShapeDef endWall[] = {BoxShape({30, 5, 1})};
        world_.CreateBody(Static({100, 5, 103}), endWall);
        // Stands in for the paddle, so that every ball stays in play.
        world_.CreateBody(Static({100, 5, 15}), endWall);
    }

    void BuildBoard(const BoardLayout& layout) {
        const ShapeDef tile[] = {BoxShape(kTileHalf)};
        for (int layer = 0; layer < 4; ++layer) {
            for (int row = 0; row < 16; ++row) {
                for (int column = 0; column < 17; ++column) {
                    if (!HasTile(layer, column, row)) {
                        continue;
                    }
                    BodyDef def;
                    def.mass = 10.0f;
                    def.position = {kFirstColumnX + layout.pitchX * static_cast<float>(column),
                                    1.0f + 2.0f * static_cast<float>(layer),
                                    kFirstRowZ + layout.pitchZ * static_cast<float>(row)};
                    def.user = tiles_.size() + 1;
                    tiles_.push_back(world_.CreateBody(def, tile));
                }
            }
        }
    }

    void LaunchBalls(int ballCount) {
        ShapeDef sphere;
        sphere.kind = ShapeKind::Sphere;
        sphere.radius = kBallRadius;
        for (int i = 0; i < ballCount; ++i) {
            BodyDef def;
            def.mass = 1.0f;
            def.position = {76.0f + 6.5f * static_cast<float>(i), 1.0f,
                            19.0f + static_cast<float>(i % 3) * 3.0f};
            def.useGravity = false;
            def.friction = 0.0f;
            def.restitution = 1.0f;
            def.angularDamping = 0.0f;
            def.canSleep = false;
            def.user = kBallUserBase + static_cast<uint64_t>(i);
            const BodyId ball = world_.CreateBody(def, {&sphere, 1});
            const float sideways = (i % 2 == 0) ? 0.6f : -0.6f;
            world_.SetLinearVelocity(ball, glm::vec3(sideways, 0, 0.8f) * kBallSpeed);
            balls_.push_back(ball);
        }
    }

    static bool IsBall(uint64_t user) { return user >= kBallUserBase; }
    static bool IsTile(uint64_t user) { return user != 0 && user < kBallUserBase; }

    void OnContact(uint64_t self, uint64_t other) {
        if (!IsTile(self) || !IsBall(other)) {
            return;
        }
        const BodyId tile = tiles_[self - 1];
        const bool scheduled = std::any_of(pending_.begin(), pending_.end(),
                                           [self](const Pending& p) { return p.tile == self; });
        if (world_.IsValid(tile) && !scheduled) {
            pending_.push_back({stepIndex_ + kRemovalDelaySteps, self});
        }
    }

    void RemoveDueTiles() {
        while (!pending_.empty() && pending_.front().dueStep <= stepIndex_) {
            world_.DestroyBody(tiles_[pending_.front().tile - 1]);
            ++removed_;
            pending_.erase(pending_.begin());
        }
    }

    // What the ball behaviour does every frame: full speed along the floor, no vertical motion.
    void KeepBallSpeed() {
        for (const BodyId ball : balls_) {
            const glm::vec3 v = world_.LinearVelocity(ball);
            const glm::vec3 flat(v.x, 0.0f, v.z);
            const float speed = glm::length(flat);
            if (speed > 1e-5f) {
                world_.SetLinearVelocity(ball, flat * (kBallSpeed / speed));
            }
        }
    }

    PhysicsWorld world_;
    std::vector<BodyId> tiles_;
    std::vector<BodyId> balls_;
    std::vector<Pending> pending_;
    int stepIndex_ = 0;
    size_t removed_ = 0;
    size_t awakeAtStart_ = 0;
};

void RunBoard(benchmark::State& state, const BoardLayout& layout, int ballCount) {
    BoardScene scene(layout, ballCount);
    double awake = 0.0;
    for (auto _ : state) {
        scene.Step();
        awake += static_cast<double>(scene.AwakeCount());
    }
    state.counters["tiles"] = static_cast<double>(scene.TileCount());
    state.counters["awake_at_start"] = static_cast<double>(scene.AwakeAtStart());
    state.counters["removed"] = static_cast<double>(scene.RemovedCount());
    state.counters["awake_avg"] = awake / static_cast<double>(state.iterations());
}

const BoardLayout kTuned{3.2f, 4.2f, WorldSettings{}};
const BoardLayout kNaive{3.0f, 4.0f, WorldSettings::BulletDefaults()};

void BM_BoardStep_Tuned(benchmark::State& state) {
    RunBoard(state, kTuned, kBallCount);
}
void BM_BoardStep_Naive(benchmark::State& state) {
    RunBoard(state, kNaive, kBallCount);
}
// The floor of the cost: the same boards at rest with no ball in play.
void BM_RestingBoard_Tuned(benchmark::State& state) {
    RunBoard(state, kTuned, 0);
}
void BM_RestingBoard_Naive(benchmark::State& state) {
    RunBoard(state, kNaive, 0);
}

BENCHMARK(BM_BoardStep_Tuned)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardStep_Naive)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingBoard_Tuned)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingBoard_Naive)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
