/*
 * Builds the shapes, bodies and fixed time step the physics tests share. Shape and body
 * definitions are plain values that the helpers fill in and return, and nothing exists in a world
 * until Create or CreateBody receives them, so a test can still change a definition before that.
 */
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine::physics;

inline constexpr float kStep = 1.0f / 120.0f;

// Sizes are half extents: {1, 5, 5} makes a box 2 x 10 x 10 about its offset.
inline ShapeDef Box(glm::vec3 halfExtents, uint64_t user = 0, glm::vec3 offset = glm::vec3(0)) {
    ShapeDef shape;
    shape.kind = ShapeKind::Box;
    shape.halfExtents = halfExtents;
    shape.offset = offset;
    shape.user = user;
    return shape;
}

inline ShapeDef Sphere(float radius, uint64_t user = 0, glm::vec3 offset = glm::vec3(0)) {
    ShapeDef shape;
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    shape.offset = offset;
    shape.user = user;
    return shape;
}

// Works on its own copy, so a shape passed in by name stays solid.
inline ShapeDef Trigger(ShapeDef shape) {
    shape.trigger = true;
    return shape;
}

inline BodyDef StaticAt(glm::vec3 position, uint64_t user = 0) {
    BodyDef def;
    def.kind = BodyKind::Static;
    def.mass = 0.0f;
    def.position = position;
    def.user = user;
    return def;
}

inline BodyDef DynamicAt(glm::vec3 position, float mass = 1.0f, uint64_t user = 0) {
    BodyDef def;
    def.kind = BodyKind::Dynamic;
    def.mass = mass;
    def.position = position;
    def.user = user;
    return def;
}

/// A ball as the game flies it: no gravity, no friction, no damping, a full bounce.
inline BodyDef BallAt(glm::vec3 position, uint64_t user = 0) {
    BodyDef def = DynamicAt(position, 1.0f, user);
    def.useGravity = false;
    def.friction = 0.0f;
    def.restitution = 1.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.canSleep = false;
    return def;
}

inline BodyId Create(PhysicsWorld& world, const BodyDef& def, const ShapeDef& shape) {
    // The span only points at the caller's shape, which lives at least until this call returns.
    return world.CreateBody(def, std::span<const ShapeDef>(&shape, 1));
}

inline void StepFor(PhysicsWorld& world, float seconds) {
    // Adding a half rounds to the nearest whole step, so 0.25 s gives 30 steps even if the
    // division lands just below 30.
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
        world.Step(kStep);
    }
}

}  // namespace physics_test
