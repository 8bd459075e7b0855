#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "tests/tiles/TilesTestSupport.h"

namespace game::tiles_test {
namespace {

TEST(TileHit, UpdatesEveryCounterAndGoesAfterFourTenthsOfASecond) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.loaded && scene.built);
    Object* tile = scene.ShootableTile();
    ASSERT_NE(tile, nullptr);
    const Vec3 at = tile->Position();
    const engine::ObjectRef tileRef = tile->Ref();
    // The fourth tile of a chain: it queues the first bonus.
    PlayScript::shared.HitBrickCount = 3;
    PlayScript::shared.BonusIdx.fill(-1);
    PlayScript::shared.PlayAudioIndex = 0;
    const Counters before = Counters::Now(*tile);

    const std::optional<Counters> hit = scene.Shoot(*tile);
    ASSERT_TRUE(hit.has_value()) << "the ball never reached the tile";
    EXPECT_EQ(hit->playAudioIndex, 1);
    EXPECT_EQ(hit->currentScore, before.currentScore + 1);
    EXPECT_EQ(hit->cardAmount, before.cardAmount - 1);
    EXPECT_EQ(hit->cardEatCount, before.cardEatCount + 1);
    EXPECT_EQ(hit->hitBrickCount, 4);
    EXPECT_EQ(hit->bonusIdx[0], 0);
    EXPECT_EQ(hit->bonusIdx[1], -1);
    EXPECT_EQ(hit->tileName, "Dead");

    Object* burst = scene.eng->Find("MyRainbowExplode2Paired");
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst->GetComponent<engine::ParticleEffect>(), nullptr);
    EXPECT_LT(glm::length(burst->Position() - at), 0.5f);

    // The removal falls 0.4 s after the hit; the shot took one frame after it already.
    scene.runner->RunFor(0.3f);
    ASSERT_TRUE(tileRef) << "gone too early";
    EXPECT_EQ(tileRef->Name(), "Dead");
    scene.runner->RunFor(0.15f);
    EXPECT_FALSE(tileRef) << "still there after 0.45 s";
    EXPECT_EQ(MakeCube::shared.CardAmount, before.cardAmount - 1) << "counted once only";

    const engine::ObjectRef burstRef = burst->Ref();
    scene.runner->RunFor(10.5f);
    EXPECT_FALSE(burstRef) << "the burst lives 10.5 s";
}

TEST(TileHit, OnlyLiveBallsKnockTilesOut) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object* tile = scene.ShootableTile();
    ASSERT_NE(tile, nullptr);
    const int tiles = MakeCube::shared.CardAmount;
    const Vec3 p = tile->Position();
    scene.LaunchBall({p.x, kBallHeight, p.z - 5.0f}, {0, 0, 1}, "Dead");
    scene.runner->RunFor(1.0f);
    EXPECT_EQ(MakeCube::shared.CardAmount, tiles);
    EXPECT_EQ(tile->Name()[0], 'S');
}

// Objects of the kinds the builder makes, placed in an open part of the field.
Object& PlaceBoardObject(MainGameScene& scene, const char* templatePath, const char* name,
                         Vec3 at) {
    Object* o = scene.eng->Instantiate(templatePath, at, engine::Quat(1, 0, 0, 0), scene.Board());
    o->SetLocalScale(Vec3(100.0f));
    o->SetName(name);
    return *o;
}

TEST(TileHit, CTilesGoWithoutBeingCountedAndBlocksStay) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object& cTile = PlaceBoardObject(scene, "Fbx/C01", "C01", {80.0f, 1.0f, 12.0f});
    Object& block = PlaceBoardObject(scene, "Fbx/B01", "B01", {120.0f, 1.0f, 12.0f});
    scene.runner->Step(2);
    const int tiles = MakeCube::shared.CardAmount;
    const int score = PlayScript::shared.CurrentScore;

    const std::optional<Counters> cHit = scene.Shoot(cTile);
    ASSERT_TRUE(cHit.has_value());
    EXPECT_EQ(cHit->cardAmount, tiles) << "only the counted S tiles count down";
    EXPECT_EQ(cHit->tileName, "Dead");
    EXPECT_EQ(cHit->currentScore, score + 1);
    const engine::ObjectRef cRef = cTile.Ref();
    scene.runner->RunFor(0.5f);
    EXPECT_FALSE(cRef);

    const engine::ObjectRef blockRef = block.Ref();
    const std::optional<Counters> bHit = scene.Shoot(block);
    ASSERT_TRUE(bHit.has_value()) << "the ball must reach the block";
    EXPECT_EQ(bHit->cardAmount, tiles);
    EXPECT_EQ(bHit->currentScore, score + 1);
    EXPECT_EQ(bHit->tileName, "B01");
    scene.runner->RunFor(1.0f);
    EXPECT_TRUE(blockRef);
}

// Blocks guard the board: ball hits do not shove them about, yet one resting on a tile still
// comes down when the tile goes.
TEST(TileHit, BlocksHoldTheirPlaceUnderHitsAndStillSettle) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object& guard = PlaceBoardObject(scene, "Fbx/B01", "B01", {120.0f, 1.0f, 12.0f});
    Object& under = PlaceBoardObject(scene, "Fbx/S01", "S01", {80.0f, 1.0f, 12.0f});
    Object& onTop = PlaceBoardObject(scene, "Fbx/B01", "B02", {80.0f, 3.0f, 12.0f});
    scene.runner->RunFor(1.0f);
    const Vec3 guardAt = guard.Position();
    for (float side : {0.0f, -0.4f, 0.4f, -0.8f, 0.8f}) {
        Object& ball = scene.LaunchBall({guardAt.x + side * 2.0f, kBallHeight, guardAt.z - 5.0f},
                                        {side, 0.0f, 1.0f});
        scene.runner->RunFor(0.5f);
        scene.eng->Remove(ball);
        scene.runner->Step();
    }
    scene.runner->RunFor(1.0f);
    EXPECT_NEAR(guard.Position().x, guardAt.x, 0.01f);
    EXPECT_NEAR(guard.Position().z, guardAt.z, 0.01f);
    EXPECT_NEAR(guard.Position().y, guardAt.y, 0.05f);

    const Vec3 topAt = onTop.Position();
    ASSERT_NEAR(topAt.y, 3.0f, 0.1f);
    ASSERT_TRUE(scene.Shoot(under).has_value());
    scene.runner->RunFor(2.0f);
    EXPECT_NEAR(onTop.Position().y, 1.0f, 0.1f) << "it came down onto the floor";
    EXPECT_NEAR(onTop.Position().x, topAt.x, 0.01f);
    EXPECT_NEAR(onTop.Position().z, topAt.z, 0.01f);
}

// A tile that came to rest on a block could never be reached again: a ball hitting the block
// shakes it off into the ball's plane.
TEST(TileHit, ABallHittingABlockShakesOffATileLyingOnIt) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object& block = PlaceBoardObject(scene, "Fbx/B01", "B01", {120.0f, 1.0f, 12.0f});
    Object& stranded = PlaceBoardObject(scene, "Fbx/S01", "S01", {120.0f, 3.0f, 12.0f});
    scene.runner->RunFor(3.0f);
    ASSERT_NEAR(stranded.Position().y, 3.0f, 0.1f);
    const engine::ObjectRef tileRef = stranded.Ref();
    ASSERT_TRUE(scene.Shoot(block).has_value());
    scene.runner->RunFor(2.0f);
    ASSERT_TRUE(tileRef);
    EXPECT_LT(stranded.Position().y, 1.6f) << "down in the ball's plane";
}

// A tile that left the walled field (through the floor or a wall) is taken off the count, or
// the level would never end.
TEST(TileHit, ATileThatLeftTheFieldIsTakenOffTheCount) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    const int tiles = MakeCube::shared.CardAmount;
    Object* escaped = scene.ShootableTile('S');
    ASSERT_NE(escaped, nullptr);
    const engine::ObjectRef ref = escaped->Ref();
    escaped->GetComponent<engine::RigidBody>()->SetPosition({300.0f, -40.0f, 50.0f});
    scene.runner->RunFor(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(MakeCube::shared.CardAmount, tiles - 1);
}

// A raised tile laid out asleep with nothing under it (as one whose support slid away) comes
// down once the board has been quiet for a while, instead of hanging out of reach for ever.
TEST(TileHit, AHangingTileComesDownWhenTheBoardIsQuiet) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object& hanging = PlaceBoardObject(scene, "Fbx/S01", "S01", {80.0f, 5.0f, 12.0f});
    hanging.GetComponent<engine::RigidBody>()->settings.startAsleep = true;
    scene.runner->Step(2);
    ASSERT_NEAR(hanging.Position().y, 5.0f, 0.01f) << "laid out asleep in the air";
    scene.runner->RunFor(12.0f);
    EXPECT_LT(hanging.Position().y, 1.6f);
}

// Waking is its own call: a body asleep in the air given the velocity it already has stays
// asleep, one woken comes down.
TEST(TileHit, AnAsleepTileWakesOnlyWhenWoken) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    Object& hanging = PlaceBoardObject(scene, "Fbx/S01", "S01", {80.0f, 5.0f, 12.0f});
    auto* body = hanging.GetComponent<engine::RigidBody>();
    body->settings.startAsleep = true;
    scene.runner->Step(2);
    ASSERT_TRUE(body->IsSleeping());
    body->SetVelocity(body->Velocity());
    scene.runner->RunFor(0.5f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(hanging.Position().y, 5.0f, 0.01f);
    body->WakeUp();
    scene.runner->RunFor(1.0f);
    EXPECT_LT(hanging.Position().y, 1.6f);
}

TEST(TileHit, ItemRhythmRunsOnAcrossLevels) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    std::vector<int> requested;
    int removals = 0;
    int level = 0;
    auto shootOne = [&]() {
        Object* tile = scene.ShootableTile();
        while (tile == nullptr && level < 10) {
            // Nothing left in reach: on to the next level, as the Next button would.
            ASSERT_TRUE(scene.PlayLevel(++level));
            tile = scene.ShootableTile();
        }
        ASSERT_NE(tile, nullptr) << "no open tile left";
        const Vec3 p = tile->Position();
        PlayScript::shared.AddItemObjFlag = false;
        const std::optional<Counters> hit = scene.Shoot(*tile);
        ASSERT_TRUE(hit.has_value());
        ++removals;
        ASSERT_EQ(hit->cardEatCount, removals);
        EXPECT_EQ(hit->checkAddItemFlag, hit->addItemObjFlag);
        if (hit->addItemObjFlag) {
            requested.push_back(removals);
            // The ball's push moves the tile a little before the contact is reported.
            EXPECT_NEAR(hit->addItemObjPos.x, p.x, 0.2f);
            EXPECT_EQ(hit->addItemObjPos.y, 0.5f);
            EXPECT_NEAR(hit->addItemObjPos.z, p.z, 0.2f);
        }
        scene.runner->RunFor(0.5f);
    };
    for (int i = 0; i < 8; ++i) {
        shootOne();
    }
    ASSERT_EQ(level, 0);
    ASSERT_TRUE(scene.PlayLevel(++level));
    EXPECT_EQ(MakeCube::shared.CardEatCount, 8) << "the removal count survives the scene";
    while (removals < 26 && !::testing::Test::HasFatalFailure()) {
        shootOne();
    }
    EXPECT_EQ(requested, (std::vector<int>{5, 15, 25}));
}

TEST(TileHit, UpperTilesFallWhenTheOnesUnderThemGo) {
    MainGameScene scene(0);
    ASSERT_TRUE(scene.built);
    // A tile of the second layer resting on one tile of the first, in the first level that
    // has one.
    std::vector<Object*> board;
    Object* lower = nullptr;
    Object* upper = nullptr;
    for (int level = 0; upper == nullptr && level < 40; ++level) {
        ASSERT_TRUE(level == 0 || scene.PlayLevel(level));
        board = scene.Board()->Children();
        for (Object* a : board) {
            for (Object* b : board) {
                const Vec3 d = b->Position() - a->Position();
                if (a->Name()[0] == 'S' && a->Position().y < 1.6f && std::fabs(d.x) < 0.1f &&
                    std::fabs(d.z) < 0.1f && std::fabs(d.y - 2.0f) < 0.2f) {
                    lower = a;
                    upper = b;
                }
            }
        }
    }
    ASSERT_NE(upper, nullptr) << "no level stacks one tile right on another";
    // Clear the lane in front of the lower tile, whatever its height.
    const Vec3 p = lower->Position();
    for (Object* o : board) {
        const Vec3 q = o->Position();
        if (std::fabs(q.x - p.x) < 3.9f && q.z < p.z - 0.1f) {
            scene.eng->Remove(*o);
        }
    }
    scene.runner->RunFor(1.0f);
    const float upperHeight = upper->Position().y;
    ASSERT_NEAR(upperHeight, 3.0f, 0.1f);
    ASSERT_TRUE(scene.Shoot(*lower).has_value());
    scene.runner->RunFor(2.0f);
    EXPECT_NEAR(upper->Position().y, 1.0f, 0.1f)
        << "the upper tile came down into the ball's plane";
    // The ball's push on the lower tile drags the upper one a little up the field.
    EXPECT_NEAR(upper->Position().x, p.x, 0.5f);
    EXPECT_NEAR(upper->Position().z, p.z, 2.0f);
}

}  // namespace
}  // namespace game::tiles_test
