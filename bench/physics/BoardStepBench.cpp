// One physics step of a board with eight balls in flight, played the way the game plays it: a
// tile a ball touches is removed 0.4 s later, and balls keep a constant speed along the floor.
// The engine's world runs beside stock Bullet (its own world, default settings) on the same
// layouts: the game's fullest level, a larger made-up board with the game's gaps, and that board
// with touching tiles. Each line's label names its board; a stock line that follows the engine
// line of its board says how many times the engine's CPU time per step it took (cpu_x_engine).

#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/TableName.h"

namespace {

using namespace engine::physics;

constexpr float kStep = 1.0f / 120.0f;
constexpr int kMeasuredSteps = 1200;  // ten seconds of play
constexpr int kRemovalDelaySteps = 48;
constexpr int kBallCount = 8;
constexpr float kBallSpeed = 30.0f;
constexpr float kBallRadius = 0.75f;
constexpr float kBallHeight = 0.8f;
constexpr glm::vec3 kTileHalf{1.5f, 1.0f, 2.0f};
constexpr float kTileMass = 10.0f;
// Bullet's own default for the time a body must be slow before it sleeps.
constexpr float kBulletSleepDelay = 2.0f;

struct Box {
    glm::vec3 centre;
    glm::vec3 half;
};

using Layout = std::vector<Box>;

/// A pyramid of four layers over a 17 x 16 grid with corridors: larger than any level.
Layout MadeUpBoard(float pitchX, float pitchZ) {
    static constexpr int kInset[4] = {0, 2, 4, 5};
    Layout layout;
    for (int layer = 0; layer < 4; ++layer) {
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 17; ++column) {
                const int inset = kInset[layer];
                const bool inside =
                    column >= inset && column <= 16 - inset && row >= inset && row <= 15 - inset;
                if (inside && column % 4 != 3 && row % 4 != 3) {
                    layout.push_back({{74.0f + pitchX * static_cast<float>(column),
                                       1.0f + 2.0f * static_cast<float>(layer),
                                       30.0f + pitchZ * static_cast<float>(row)},
                                      kTileHalf});
                }
            }
        }
    }
    return layout;
}

/// The boxes a level file builds: its well-formed records, at their place and scale (in
/// hundredths of the standard tile).
Layout LevelBoard(const std::string& text) {
    Layout layout;
    const std::string cleaned = game::LayoutText::RemoveDecoration(text);
    for (const std::string_view piece : game::LayoutText::Split(cleaned, '*')) {
        game::LayoutRecord record;
        if (game::LayoutText::ParseRecord(piece, record) == game::RecordStatus::Ok) {
            layout.push_back({record.position, kTileHalf * record.scale / 100.0f});
        }
    }
    return layout;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Level {
    std::string name;
    std::string file;  ///< relative to the asset folder
    Layout layout;
};

/// The board with the most tiles among the levels the game plays, the first by name among
/// equals: level designs get redrawn, and a name written here would go stale.
Level FindFullestLevel() {
    Level fullest;
    for (int i = 0; i < game::TableName::kLevelCount; ++i) {
        const std::string_view name = game::TableName::NameLevelbuf[static_cast<size_t>(i)];
        // A level's resource is its text file, named without the extension.
        const std::string file = game::TableName::ResourcePath(i) + ".txt";
        Layout layout = LevelBoard(ReadText(std::string(TB_ASSET_DIR) + "/" + file));
        const size_t most = fullest.layout.size();
        if (layout.size() > most || (layout.size() == most && most > 0 && name < fullest.name)) {
            fullest = {std::string(name), file, std::move(layout)};
        }
    }
    return fullest;
}

// The field: floor, walls and, in place of the paddle, a wall that keeps every ball in play.
const Box kField[] = {{{100, -1, 50.5f}, {30, 1, 53.5f}},
                      {{71, 4, 50.5f}, {1, 4, 53.5f}},
                      {{129, 4, 50.5f}, {1, 4, 53.5f}},
                      {{100, 4, 103}, {30, 4, 1}},
                      {{100, 4, 15}, {30, 4, 1}}};

glm::vec3 BallStart(int i) {
    return {76.0f + 6.5f * static_cast<float>(i), kBallHeight,
            19.0f + static_cast<float>(i % 3) * 3.0f};
}
glm::vec3 LaunchVelocity(int i) {
    const float sideways = (i % 2 == 0) ? 0.6f : -0.6f;
    return glm::vec3(sideways, 0, 0.8f) * kBallSpeed;
}

/// What the game does around the physics: removals 0.4 s after a ball's first touch, and balls
/// held at full speed along the floor. `World` supplies the physics calls.
template <class World>
class Play {
  public:
    Play(World& world, size_t tiles) : world_(world), scheduled_(tiles, false) {
        pending_.reserve(tiles);
    }
    void Touch(size_t tile) {
        if (!scheduled_[tile]) {
            scheduled_[tile] = true;
            pending_.push_back({step_ + kRemovalDelaySteps, tile});
        }
    }
    void AfterStep() {
        ++step_;
        size_t done = 0;
        while (done < pending_.size() && pending_[done].dueStep <= step_) {
            world_.RemoveTile(pending_[done].tile);
            ++removed_;
            ++done;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(done));
        for (int i = 0; i < world_.BallCount(); ++i) {
            const glm::vec3 v = world_.BallVelocity(i);
            const glm::vec3 flat(v.x, 0.0f, v.z);
            const float speed = glm::length(flat);
            if (speed > 1e-5f) {
                world_.SetBallVelocity(i, flat * (kBallSpeed / speed));
            }
        }
    }
    size_t Removed() const { return removed_; }

  private:
    struct Pending {
        int dueStep;
        size_t tile;
    };
    World& world_;
    std::vector<bool> scheduled_;
    std::vector<Pending> pending_;
    int step_ = 0;
    size_t removed_ = 0;
};

constexpr uint64_t kBallUserBase = 1u << 20;

/// The engine's world with its own settings.
class EngineBoard {
  public:
    EngineBoard(const Layout& layout, int balls, bool startAsleep) : play_(*this, layout.size()) {
        for (const Box& box : kField) {
            BodyDef def;
            def.kind = BodyKind::Static;
            def.mass = 0.0f;
            def.position = box.centre;
            Add(def, box.half);
        }
        for (size_t i = 0; i < layout.size(); ++i) {
            BodyDef def;
            def.mass = kTileMass;
            def.position = layout[i].centre;
            def.user = i + 1;
            def.startAsleep = startAsleep;
            tiles_.push_back(Add(def, layout[i].half));
        }
        // A board built awake settles and falls asleep before play starts.
        for (int i = 0; i < 120 * 6 && world_.AwakeCount() > 0; ++i) {
            world_.Step(kStep);
        }
        ShapeDef sphere;
        sphere.kind = ShapeKind::Sphere;
        sphere.radius = kBallRadius;
        for (int i = 0; i < balls; ++i) {
            BodyDef def;
            def.position = BallStart(i);
            def.useGravity = false;
            def.friction = 0.0f;
            def.restitution = 1.0f;
            def.angularDamping = 0.0f;
            def.canSleep = false;
            def.freezePositionY = true;
            def.user = kBallUserBase + static_cast<uint64_t>(i);
            balls_.push_back(world_.CreateBody(def, {&sphere, 1}));
            world_.SetLinearVelocity(balls_.back(), LaunchVelocity(i));
        }
    }
    void Step() {
        world_.Step(kStep);
        for (const ContactEvent& contact : world_.Contacts()) {
            Consider(contact.userA, contact.userB);
            Consider(contact.userB, contact.userA);
        }
        play_.AfterStep();
    }
    size_t Removed() const { return play_.Removed(); }
    size_t Awake() const { return world_.AwakeCount(); }

    int BallCount() const { return static_cast<int>(balls_.size()); }
    glm::vec3 BallVelocity(int i) const { return world_.LinearVelocity(balls_[size_t(i)]); }
    void SetBallVelocity(int i, glm::vec3 v) { world_.SetLinearVelocity(balls_[size_t(i)], v); }
    void RemoveTile(size_t tile) { world_.DestroyBody(tiles_[tile]); }

  private:
    BodyId Add(const BodyDef& def, glm::vec3 half) {
        ShapeDef shape;
        shape.kind = ShapeKind::Box;
        shape.halfExtents = half;
        return world_.CreateBody(def, {&shape, 1});
    }
    void Consider(uint64_t self, uint64_t other) {
        if (self != 0 && self < kBallUserBase && other >= kBallUserBase) {
            play_.Touch(self - 1);
        }
    }

    PhysicsWorld world_;
    std::vector<BodyId> tiles_;
    std::vector<BodyId> balls_;
    Play<EngineBoard> play_;
};

/// Stock Bullet: its discrete dynamics world with the default configuration and settings. Only
/// what belongs to the bodies is set as the game sets it (masses, no gravity or friction for
/// balls that stay at their height). Bullet combines restitution through a global that the
/// engine's world sets to the larger of the two; with Bullet's own product a ball would stop
/// dead on every tile. The sleep delay is a global too, which the engine's world sets to its own
/// on every step: the stock board puts Bullet's default back before each of its steps.
class StockBoard {
  public:
    StockBoard(const Layout& layout, int balls)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          play_(*this, layout.size()) {
        PhysicsWorld installsTheCombination;
        for (const Box& box : kField) {
            Add(box, 0.0f, 0.0f, 0.5f, nullptr);
        }
        for (size_t i = 0; i < layout.size(); ++i) {
            tiles_.push_back(Add(layout[i], kTileMass, 0.0f, 0.5f, &tileTags_));
        }
        gDeactivationTime = kBulletSleepDelay;
        for (int i = 0; i < 120 * 6; ++i) {
            world_.stepSimulation(kStep, 0, kStep);
        }
        for (int i = 0; i < balls; ++i) {
            btRigidBody* ball =
                Add({BallStart(i), glm::vec3(kBallRadius)}, 1.0f, 1.0f, 0.0f, nullptr, true);
            ball->setActivationState(DISABLE_DEACTIVATION);
            ball->setGravity(btVector3(0, 0, 0));
            ball->setFlags(ball->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            ball->setLinearFactor(btVector3(1, 0, 1));
            ball->setAngularFactor(0.0f);
            const glm::vec3 v = LaunchVelocity(i);
            ball->setLinearVelocity(btVector3(v.x, v.y, v.z));
            balls_.push_back(ball);
        }
    }
    ~StockBoard() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* object = world_.getCollisionObjectArray()[i];
            world_.removeCollisionObject(object);
        }
    }
    void Step() {
        gDeactivationTime = kBulletSleepDelay;
        world_.stepSimulation(kStep, 0, kStep);
        // A user of stock Bullet finds touches by walking the manifolds.
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
            if (m.getNumContacts() == 0) {
                continue;
            }
            Consider(m.getBody0(), m.getBody1());
            Consider(m.getBody1(), m.getBody0());
        }
        play_.AfterStep();
    }
    size_t Removed() const { return play_.Removed(); }
    size_t Awake() const {
        size_t awake = 0;
        for (const auto& body : bodies_) {
            awake += body->isActive() && !body->isStaticObject() ? 1 : 0;
        }
        return awake;
    }

    int BallCount() const { return static_cast<int>(balls_.size()); }
    glm::vec3 BallVelocity(int i) const {
        const btVector3& v = balls_[size_t(i)]->getLinearVelocity();
        return {v.x(), v.y(), v.z()};
    }
    void SetBallVelocity(int i, glm::vec3 v) {
        balls_[size_t(i)]->setLinearVelocity(btVector3(v.x, v.y, v.z));
    }
    void RemoveTile(size_t tile) {
        btRigidBody* body = tiles_[tile];
        // Bullet leaves waking what rested on a removed body to its user.
        btVector3 low, high;
        body->getAabb(low, high);
        for (btRigidBody* other : tiles_) {
            btVector3 otherLow, otherHigh;
            if (other != nullptr && other != body) {
                other->getAabb(otherLow, otherHigh);
                if (TestAabbAgainstAabb2(low, high, otherLow, otherHigh)) {
                    other->activate();
                }
            }
        }
        world_.removeRigidBody(body);
        tiles_[tile] = nullptr;
    }

  private:
    btRigidBody* Add(const Box& box, float mass, float restitution, float friction,
                     std::vector<size_t>* tags, bool sphere = false) {
        std::unique_ptr<btCollisionShape> shape;
        if (sphere) {
            shape = std::make_unique<btSphereShape>(box.half.x);
        } else {
            shape = std::make_unique<btBoxShape>(btVector3(box.half.x, box.half.y, box.half.z));
        }
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(box.centre.x, box.centre.y, box.centre.z));
        info.m_restitution = restitution;
        info.m_friction = friction;
        auto body = std::make_unique<btRigidBody>(info);
        if (tags != nullptr) {
            tags->push_back(tags->size());
            body->setUserIndex(static_cast<int>(tags->size()));  // tile number + 1
        } else {
            body->setUserIndex(sphere ? -1 : 0);
        }
        world_.addRigidBody(body.get());
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }
    void Consider(const btCollisionObject* self, const btCollisionObject* other) {
        if (self->getUserIndex() > 0 && other->getUserIndex() == -1) {
            play_.Touch(static_cast<size_t>(self->getUserIndex() - 1));
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> tiles_;
    std::vector<btRigidBody*> balls_;
    std::vector<size_t> tileTags_;
    Play<StockBoard> play_;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Runs the steps; returns the CPU seconds per step, measured on the thread's clock as the
/// library's CPU column is.
template <class Board>
double Run(benchmark::State& state, Board& board, size_t tiles) {
    const size_t awakeAtStart = board.Awake();
    // Counting the awake bodies walks them all, so it is sampled rather than done every step.
    constexpr int kAwakeSampleEvery = 16;
    double awake = 0.0;
    int samples = 0;
    int step = 0;
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        board.Step();
        if (++step % kAwakeSampleEvery == 0) {
            awake += static_cast<double>(board.Awake());
            ++samples;
        }
    }
    const double cpuPerStep = (ThreadCpuSeconds() - cpuStart) / std::max(step, 1);
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["awake_at_start"] = static_cast<double>(awakeAtStart);
    state.counters["removed"] = static_cast<double>(board.Removed());
    state.counters["awake_avg"] = samples > 0 ? awake / samples : 0.0;
    return cpuPerStep;
}

const Level& Fullest() {
    static const Level level = FindFullestLevel();
    return level;
}
const Layout& MadeUpWithGaps() {
    static const Layout layout = MadeUpBoard(3.2f, 4.2f);
    return layout;
}
const Layout& MadeUpTouching() {
    static const Layout layout = MadeUpBoard(3.0f, 4.0f);
    return layout;
}

// The CPU time per step of the latest engine run of each board, for the stock run of the same
// board that follows it to state how many times slower it is. A stock run without an engine
// run before it (a filter left it out) states nothing.
std::map<std::string, double>& EngineStepCpu() {
    static std::map<std::string, double> seconds;
    return seconds;
}

void RunEngine(benchmark::State& state, const std::string& board, const Layout& layout, int balls) {
    EngineBoard engine(layout, balls, true);
    EngineStepCpu()[board] = Run(state, engine, layout.size());
    state.SetLabel(board);
}
void RunStock(benchmark::State& state, const std::string& board, const Layout& layout, int balls) {
    StockBoard stock(layout, balls);
    const double cpu = Run(state, stock, layout.size());
    if (const auto engine = EngineStepCpu().find(board);
        engine != EngineStepCpu().end() && engine->second > 0.0) {
        state.counters["cpu_x_engine"] = cpu / engine->second;
    }
    state.SetLabel(board);
}

// The game's fullest level, eight balls.
void BM_FullestLevel_Engine(benchmark::State& s) {
    RunEngine(s, Fullest().file, Fullest().layout, kBallCount);
}
void BM_FullestLevel_Stock(benchmark::State& s) {
    RunStock(s, Fullest().file, Fullest().layout, kBallCount);
}
// The same board at rest, no ball: the floor of the cost.
void BM_FullestLevelResting_Engine(benchmark::State& s) {
    RunEngine(s, Fullest().file + " resting", Fullest().layout, 0);
}
void BM_FullestLevelResting_Stock(benchmark::State& s) {
    RunStock(s, Fullest().file + " resting", Fullest().layout, 0);
}
// A larger made-up board with the game's gaps, and with touching tiles.
void BM_MadeUpBoard_Engine(benchmark::State& s) {
    RunEngine(s, "made-up, gaps", MadeUpWithGaps(), kBallCount);
}
void BM_MadeUpBoard_Stock(benchmark::State& s) {
    RunStock(s, "made-up, gaps", MadeUpWithGaps(), kBallCount);
}
void BM_MadeUpTouching_Stock(benchmark::State& s) {
    RunStock(s, "made-up, touching", MadeUpTouching(), kBallCount);
}
void BM_MadeUpBoardResting_Engine(benchmark::State& s) {
    RunEngine(s, "made-up, gaps resting", MadeUpWithGaps(), 0);
}

#define TB_STEP_BENCH(name) \
    BENCHMARK(name)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond)
TB_STEP_BENCH(BM_FullestLevel_Engine);
TB_STEP_BENCH(BM_FullestLevel_Stock);
TB_STEP_BENCH(BM_FullestLevelResting_Engine);
TB_STEP_BENCH(BM_FullestLevelResting_Stock);
TB_STEP_BENCH(BM_MadeUpBoard_Engine);
TB_STEP_BENCH(BM_MadeUpBoard_Stock);
TB_STEP_BENCH(BM_MadeUpTouching_Stock);
TB_STEP_BENCH(BM_MadeUpBoardResting_Engine);

}  // namespace
