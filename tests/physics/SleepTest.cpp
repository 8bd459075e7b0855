#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/physics/PhysicsFixtures.h"

namespace {

using namespace physics_test;

constexpr glm::vec3 kTileHalf{1.5f, 1.0f, 2.0f};
constexpr int kColumns = 5;
constexpr int kRows = 4;

/// A two-layer board on a floor whose top is at y = 0: 5 x 4 tiles below, and 3 x 2 tiles on top
/// of the inner ones.
struct Board {
    PhysicsWorld world;
    std::vector<BodyId> lower;  // row-major, kColumns per row
    std::vector<BodyId> upper;  // above lower tiles (1..3, 1..2)
    float pitchX;
    float pitchZ;

    Board(float gap) : pitchX(2.0f * kTileHalf.x + gap), pitchZ(2.0f * kTileHalf.z + gap) {
        Create(world, StaticAt({6, -1, 6}), Box({30, 1, 30}));
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                lower.push_back(AddTile(column, row, 0));
            }
        }
        for (int row = 1; row <= 2; ++row) {
            for (int column = 1; column <= 3; ++column) {
                upper.push_back(AddTile(column, row, 1));
            }
        }
    }

    BodyId AddTile(int column, int row, int layer) {
        const glm::vec3 centre(pitchX * static_cast<float>(column),
                               1.0f + 2.0f * static_cast<float>(layer),
                               pitchZ * static_cast<float>(row));
        return Create(world, DynamicAt(centre, 10.0f), Box(kTileHalf));
    }
    BodyId Lower(int column, int row) const {
        return lower[static_cast<size_t>(row * kColumns + column)];
    }
    BodyId Upper(int column, int row) const {
        return upper[static_cast<size_t>((row - 1) * 3 + (column - 1))];
    }

    std::vector<BodyId> AwakeTiles() const {
        std::vector<BodyId> awake;
        for (const auto* layer : {&lower, &upper}) {
            for (const BodyId tile : *layer) {
                if (world.IsValid(tile) && !world.IsSleeping(tile)) {
                    awake.push_back(tile);
                }
            }
        }
        return awake;
    }

    /// Fires a ball along +X at the given height and row, and steps until it touches a tile and
    /// one step more.
    BodyId HitFromTheLeft(float height, int row) {
        const BodyId ball =
            Create(world, BallAt({-8, height, pitchZ * static_cast<float>(row)}), Sphere(0.75f));
        world.SetLinearVelocity(ball, {30, 0, 0});
        for (int i = 0; i < 120; ++i) {
            world.Step(kStep);
            if (!world.Contacts().empty()) {
                world.Step(kStep);
                break;
            }
        }
        return ball;
    }
};

TEST(PhysicsSleep, BoardWithGapsFallsAsleepInPlace) {
    Board board(0.2f);
    StepFor(board.world, 1.0f);
    EXPECT_TRUE(board.AwakeTiles().empty());
    EXPECT_EQ(board.world.AwakeCount(), 0u);
    EXPECT_NEAR(board.world.Position(board.Upper(2, 2)).y, 3.0f, 0.02f);
    EXPECT_NEAR(board.world.Position(board.Lower(4, 3)).x, 4.0f * board.pitchX, 0.02f);
}

TEST(PhysicsSleep, HitOnALoneTileWakesOnlyThatTile) {
    Board board(0.2f);
    StepFor(board.world, 1.0f);
    ASSERT_TRUE(board.AwakeTiles().empty());
    EXPECT_TRUE(board.world.Moved().empty());
    const BodyId ball = board.HitFromTheLeft(1.0f, 0);
    const std::vector<BodyId> awake = board.AwakeTiles();
    ASSERT_EQ(awake.size(), 1u);
    EXPECT_EQ(awake[0], board.Lower(0, 0));
    // What moved in the step: the ball and the tile it hit, nothing asleep or static.
    std::vector<BodyId> moved;
    for (const MovedBody& body : board.world.Moved()) {
        moved.push_back(body.id);
    }
    std::sort(moved.begin(), moved.end(), [](BodyId a, BodyId b) { return a.index < b.index; });
    std::vector<BodyId> expected{ball, awake[0]};
    std::sort(expected.begin(), expected.end(),
              [](BodyId a, BodyId b) { return a.index < b.index; });
    EXPECT_EQ(moved, expected);
}

TEST(PhysicsSleep, HitOnAStackWakesTheStackOnly) {
    Board board(0.2f);
    StepFor(board.world, 1.0f);
    ASSERT_TRUE(board.AwakeTiles().empty());
    board.HitFromTheLeft(3.3f, 1);  // over the lone tile at column 0, into the top of column 1
    const std::vector<BodyId> awake = board.AwakeTiles();
    ASSERT_EQ(awake.size(), 2u);
    EXPECT_NE(std::find(awake.begin(), awake.end(), board.Upper(1, 1)), awake.end());
    EXPECT_NE(std::find(awake.begin(), awake.end(), board.Lower(1, 1)), awake.end());
}

TEST(PhysicsSleep, RemovingATileWakesWhatRestsOnItAndNothingElse) {
    Board board(0.2f);
    StepFor(board.world, 1.0f);
    board.world.DestroyBody(board.Lower(2, 2));
    const std::vector<BodyId> awake = board.AwakeTiles();
    ASSERT_EQ(awake.size(), 1u);
    EXPECT_EQ(awake[0], board.Upper(2, 2));
    StepFor(board.world, 0.5f);
    EXPECT_LT(board.world.Position(board.Upper(2, 2)).y, 2.0f);  // it fell into the hole
}

// Tiles that touch are one chain; a hit wakes only as far along it as the motion goes, and the
// board goes back to sleep where it was.
TEST(PhysicsSleep, HitOnTouchingTilesWakesOnlyWhatItMovesAndAllSleepsAgain) {
    Board board(0.0f);
    StepFor(board.world, 1.0f);
    ASSERT_TRUE(board.AwakeTiles().empty());
    const glm::vec3 farCorner = board.world.Position(board.Lower(4, 3));
    const BodyId ball = board.HitFromTheLeft(1.0f, 0);
    board.world.DestroyBody(ball);
    const std::vector<BodyId> awake = board.AwakeTiles();
    EXPECT_NE(std::find(awake.begin(), awake.end(), board.Lower(0, 0)), awake.end());
    EXPECT_LT(awake.size(), board.lower.size() + board.upper.size());
    StepFor(board.world, 3.0f);
    EXPECT_TRUE(board.AwakeTiles().empty());
    EXPECT_LT(glm::distance(board.world.Position(board.Lower(4, 3)), farCorner), 0.02f);
}

// A woken tile resting on sleeping ones is held up by them as by the ground: it neither sinks
// into them nor wakes them.
TEST(PhysicsSleep, AWokenTileRestsOnSleepingOnesWithoutWakingThem) {
    Board board(0.0f);
    StepFor(board.world, 1.0f);
    ASSERT_TRUE(board.AwakeTiles().empty());
    const BodyId top = board.Upper(2, 2);
    const float restingHeight = board.world.Position(top).y;
    board.world.WakeUp(top);
    for (int i = 0; i < 12; ++i) {
        board.world.Step(kStep);
        ASSERT_TRUE(board.world.IsSleeping(board.Lower(2, 2))) << "step " << i;
    }
    StepFor(board.world, 1.0f);
    EXPECT_TRUE(board.world.IsSleeping(top));
    EXPECT_NEAR(board.world.Position(top).y, restingHeight, 0.005f);
}

// A tile pushed into a sleeping neighbour wakes it within the same step and shoves it along.
TEST(PhysicsSleep, AMovingTileWakesAndPushesTheSleepingTileItRunsInto) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
    const BodyId pushed = Create(world, DynamicAt({0, 1, 0}, 10.0f), Box(kTileHalf));
    const BodyId neighbour = Create(world, DynamicAt({3, 1, 0}, 10.0f), Box(kTileHalf));
    StepFor(world, 1.0f);
    ASSERT_EQ(world.AwakeCount(), 0u);
    world.SetLinearVelocity(pushed, {4, 0, 0});
    world.Step(kStep);
    EXPECT_FALSE(world.IsSleeping(neighbour));
    EXPECT_GT(world.LinearVelocity(neighbour).x, 1.0f);
    StepFor(world, 0.25f);
    EXPECT_GT(world.Position(neighbour).x, 3.2f);
    StepFor(world, 2.0f);
    EXPECT_EQ(world.AwakeCount(), 0u);
}

// A support that creeps away too slowly to count as motion must not leave the tile it carried
// hanging in the air.
TEST(PhysicsSleep, ATileWhoseSupportCreepsAwayFalls) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
    const BodyId support = Create(world, DynamicAt({0, 1, 0}, 10.0f), Box(kTileHalf));
    const BodyId carried = Create(world, DynamicAt({0, 3, 0}, 10.0f), Box(kTileHalf));
    StepFor(world, 1.0f);
    ASSERT_EQ(world.AwakeCount(), 0u);
    // Slower than the speed at which a body counts as moving, it never wakes what it carries.
    world.WakeUp(support);
    while (world.Position(support).x < 3.5f) {
        world.SetLinearVelocity(support, {0.15f, 0.0f, 0.0f});
        world.Step(kStep);
    }
    StepFor(world, 1.5f);
    EXPECT_LT(world.Position(carried).y, 2.5f) << "the carried tile hangs where its support was";
}

// A body that nothing holds up is falling, however slowly it starts: under a weak pull a tile
// released in the air stays slower than the sleep speed for longer than the sleep delay, and
// must still come down to the floor rather than sleep where it was let go.
TEST(PhysicsSleep, ASlowTileThatNothingHoldsUpFallsInsteadOfSleeping) {
    PhysicsWorld world({0.0f, -0.5f, 0.0f});
    Create(world, StaticAt({0, -1, 0}), Box({30, 1, 30}));
    const BodyId tile = Create(world, DynamicAt({0, 4, 0}, 10.0f), Box(kTileHalf));
    for (int i = 0; i < 60; ++i) {
        world.Step(kStep);
        ASSERT_FALSE(world.IsSleeping(tile)) << "asleep in the air after " << i + 1 << " steps";
    }
    StepFor(world, 5.0f);
    EXPECT_NEAR(world.Position(tile).y, 1.0f, 0.01f);
    EXPECT_TRUE(world.IsSleeping(tile));
}

// A stack laid out at rest starts asleep; what it rests on is no news when it wakes, but what
// hits it is.
TEST(PhysicsSleep, AStackStartedAsleepWakesWithoutReportingWhatItRestsOn) {
    PhysicsWorld world;
    Create(world, StaticAt({0, -1, 0}, 1), Box({30, 1, 30}));
    BodyDef tile = DynamicAt({0, 1, 0}, 10.0f, 2);
    tile.startAsleep = true;
    const BodyId lower = Create(world, tile, Box(kTileHalf));
    tile.position = {0, 3, 0};
    tile.user = 3;
    const BodyId upper = Create(world, tile, Box(kTileHalf));
    EXPECT_TRUE(world.IsSleeping(lower));
    EXPECT_TRUE(world.IsSleeping(upper));
    StepFor(world, 1.0f);
    EXPECT_EQ(world.AwakeCount(), 0u);

    world.WakeUp(lower);
    world.WakeUp(upper);
    for (int i = 0; i < 60; ++i) {
        world.Step(kStep);
        EXPECT_TRUE(world.Contacts().empty()) << "step " << i;
    }
    EXPECT_NEAR(world.Position(upper).y, 3.0f, 0.02f);

    BodyDef ballDef = BallAt({-10, 1, 0}, 4);
    ballDef.useGravity = false;
    const BodyId ball = Create(world, ballDef, Sphere(0.5f));
    world.SetLinearVelocity(ball, {20, 0, 0});
    bool hit = false;
    for (int i = 0; i < 60 && !hit; ++i) {
        world.Step(kStep);
        for (const ContactEvent& contact : world.Contacts()) {
            hit = hit || (contact.userA == 4 || contact.userB == 4);
        }
    }
    EXPECT_TRUE(hit);

    // Built awake, the same stack reports its resting touches once, in its first step.
    PhysicsWorld awake;
    Create(awake, StaticAt({0, -1, 0}, 1), Box({30, 1, 30}));
    Create(awake, DynamicAt({0, 1, 0}, 10.0f, 2), Box(kTileHalf));
    awake.Step(kStep);
    EXPECT_FALSE(awake.Contacts().empty());
}

}  // namespace
