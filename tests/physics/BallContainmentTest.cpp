#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>
#include <string>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

constexpr float kBallRadius = 0.75f;
constexpr float kBallSpeed = 30.0f;
constexpr glm::vec3 kInnerHalf{20.0f, 6.0f, 15.0f};
constexpr float kWallHalfThickness = 1.0f;  // walls 2 units thick, the thinnest the game uses

/// Six walls around a box of kInnerHalf centred on the origin.
void BuildClosedBox(PhysicsWorld& world) {
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            glm::vec3 half = kInnerHalf + glm::vec3(2.0f * kWallHalfThickness);
            half[axis] = kWallHalfThickness;
            glm::vec3 centre(0.0f);
            centre[axis] = side * (kInnerHalf[axis] + kWallHalfThickness);
            Create(world, StaticAt(centre), Box(half));
        }
    }
}

struct FlightCase {
    const char* name;
    glm::vec3 direction;
};

void PrintTo(const FlightCase& flight, std::ostream* out) {
    *out << flight.name;
}

class PhysicsBallContainment : public testing::TestWithParam<FlightCase> {};

// 30 minutes of play at the fixed step: the ball never leaves the box and never gains or loses
// speed, whichever way it bounces around the walls, edges and corners.
TEST_P(PhysicsBallContainment, BallStaysInsideAndKeepsItsSpeedForThirtyMinutes) {
    PhysicsWorld world(glm::vec3(0.0f));
    BuildClosedBox(world);
    const BodyId ball = Create(world, BallAt({1, 0.5f, -2}), Sphere(kBallRadius));
    world.SetLinearVelocity(ball, glm::normalize(GetParam().direction) * kBallSpeed);

    constexpr int kSteps = 30 * 60 * 120;
    const glm::vec3 limit = kInnerHalf - glm::vec3(kBallRadius * 0.5f);
    int bounces = 0;
    float slowest = kBallSpeed;
    float fastest = kBallSpeed;
    for (int i = 0; i < kSteps; ++i) {
        world.Step(kStep);
        bounces += static_cast<int>(world.Contacts().size());
        const glm::vec3 p = world.Position(ball);
        if (std::abs(p.x) > limit.x || std::abs(p.y) > limit.y || std::abs(p.z) > limit.z) {
            FAIL() << "ball left the box at step " << i << ": " << p.x << ", " << p.y << ", "
                   << p.z;
        }
        const float speed = glm::length(world.LinearVelocity(ball));
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GT(bounces, 1000);
    EXPECT_GT(slowest, kBallSpeed * 0.99f);
    EXPECT_LT(fastest, kBallSpeed * 1.01f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PhysicsBallContainment,
                         testing::Values(FlightCase{"AlongAnAxis", {1, 0, 0}},
                                         FlightCase{"Diagonal", {1, 0, 1}},
                                         FlightCase{"Oblique", {0.61f, 0.23f, -0.76f}},
                                         FlightCase{"Steep", {0.05f, 1.0f, 0.02f}}),
                         [](const testing::TestParamInfo<FlightCase>& param) {
                             return std::string(param.param.name);
                         });

// The game's ball rolls on the floor under gravity: the floor contact must not eat into the speed
// along the floor.
TEST(PhysicsBallOnFloor, SlidingBallKeepsItsHorizontalSpeedUnderGravity) {
    PhysicsWorld world;
    BuildClosedBox(world);
    BodyDef def = BallAt({0, -kInnerHalf.y + kBallRadius, 0});
    def.useGravity = true;
    const BodyId ball = Create(world, def, Sphere(kBallRadius));
    world.SetLinearVelocity(ball, glm::normalize(glm::vec3(0.8f, 0, 0.6f)) * kBallSpeed);
    for (int i = 0; i < 120 * 60; ++i) {
        world.Step(kStep);
    }
    const glm::vec3 v = world.LinearVelocity(ball);
    EXPECT_NEAR(std::hypot(v.x, v.z), kBallSpeed, kBallSpeed * 0.01f);
    EXPECT_LT(std::abs(world.Position(ball).y - def.position.y), 0.1f);
}

}  // namespace
