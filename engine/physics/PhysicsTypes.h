#pragma once

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

/// A body handle. A destroyed body's slot is reused with a new generation, so a stale handle
/// stays detectably stale. Generation 0 is the null handle.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

enum class BodyKind { Static, Kinematic, Dynamic };
enum class ShapeKind { Box, Sphere, Capsule };
enum class QueryTriggers { Include, Ignore };

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// One collider. Position and rotation are relative to the body and unscaled: the body's scale
/// is applied on top (see PhysicsWorld::SetScale).
struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 1.0f;  ///< capsule: distance between the centres of its two end spheres
    int axis = 1;         ///< capsule: 0 = X, 1 = Y, 2 = Z in the shape's own frame
    glm::vec3 offset{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    bool trigger = false;
    uint64_t user = 0;  ///< the caller's collider id, reported back in events and hits
};

struct BodyDef {
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    float friction = 0.5f;
    float restitution = 0.0f;  ///< combined by max: a bouncy ball bounces off anything fully
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    bool canSleep = true;
    /// Starts asleep where it is placed, for bodies laid out at rest (a board of stacked tiles):
    /// it wakes when something touches it, and what it rests on then is not a new contact.
    bool startAsleep = false;
    bool freezeRotation = false;
    /// Keeps the body at its height: a ball rolling in the play plane stays in it, whatever
    /// small vertical push an edge contact gives it.
    bool freezePositionY = false;
    /// Keeps the body where it stands sideways: it can still settle or fall, but nothing that
    /// hits it pushes it across the floor.
    bool freezePositionXZ = false;
    int layer = 0;      ///< 0..kLayerCount-1
    uint64_t user = 0;  ///< the caller's object id
    /// Bodies of one non-zero group never collide or overlap: the parts of one assembly, such as
    /// a paddle and its catching trigger, would otherwise be tested against each other every step.
    uint64_t group = 0;
    /// Some handler wants this body's contact and trigger events. A trigger pair between two
    /// bodies that only move where they are put (static or kinematic) reports nothing else, so
    /// it is tested only while one side listens.
    bool listensToTouches = true;
};

struct ContactPoint {
    glm::vec3 point{0.0f};   ///< midway between the two surfaces
    glm::vec3 normal{0.0f};  ///< unit, from body a towards body b
    uint64_t shapeA = 0;     ///< ShapeDef::user of a's collider
    uint64_t shapeB = 0;
};

/// A pair of solid bodies that started touching in the last step. Velocities read while handling
/// it are already those after the bounce.
struct ContactEvent {
    BodyId a, b;
    uint64_t userA = 0, userB = 0;
    std::array<ContactPoint, 4> points{};
    int count = 0;
};

/// A trigger collider began (enter) or stopped (exit) overlapping another collider, solid or
/// trigger. One event per pair: when both sides are triggers, `trigger` is one of them.
struct TriggerEvent {
    BodyId trigger, other;
    uint64_t triggerShape = 0, otherShape = 0;
    bool enter = false;
};

/// A dynamic body still awake after the last step: the ones whose place may have changed.
struct MovedBody {
    BodyId id;
    uint64_t user = 0;  ///< BodyDef::user
};

struct QueryHit {
    BodyId body;
    uint64_t shape = 0;      ///< ShapeDef::user
    float distance = 0.0f;   ///< along the cast; 0 for overlaps and casts that start inside
    glm::vec3 point{0.0f};   ///< on the hit collider's surface
    glm::vec3 normal{0.0f};  ///< the hit surface's outward normal
    bool trigger = false;
};

/// Solver and sleeping knobs. The defaults are tuned for boards of resting tiles and fast
/// bouncing balls stepped at 1/120 s; BulletDefaults() is the library's own configuration, kept
/// for comparison.
struct WorldSettings {
    /// Enough for stacks a few tiles high; a bounce is a single contact and needs only one.
    int solverIterations = 4;
    float sleepLinearSpeed = 0.2f;   ///< units per second
    float sleepAngularSpeed = 0.2f;  ///< radians per second
    /// Seconds a body must stay slow before it sleeps. A tile that stops has stopped within a
    /// few steps, and a slow one that is not held up by anything never sleeps (it is falling),
    /// so a short wait is enough; each step of it costs a solve of everything still waiting.
    float sleepDelay = 0.1f;
    /// Recompute the bounds of sleeping bodies every step (they cannot have moved).
    bool updateSleepingBounds = false;
    /// Overlaps shallower than this depth (a negative distance) are pushed apart by adding
    /// velocity, which adds energy to a ball that bounces; deeper ones are pushed apart by a
    /// separate position correction that leaves velocities alone. The default never adds
    /// velocity, so a bouncing ball keeps its speed.
    float velocityCorrectionDepth = 1.0e9f;

    static WorldSettings BulletDefaults() {
        WorldSettings s;
        s.solverIterations = 10;
        s.sleepLinearSpeed = 0.8f;
        s.sleepAngularSpeed = 1.0f;
        s.sleepDelay = 2.0f;
        s.updateSleepingBounds = true;
        s.velocityCorrectionDepth = -0.04f;
        return s;
    }
};

}  // namespace engine::physics
