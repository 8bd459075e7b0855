/*
 * Checks how the world's renderers and particle effects become the instance lists of a frame. Each
 * test puts objects into the engine's world, by loading a scene or creating them, runs Build with
 * a picture size and a game time, and reads the lists, which are indexed by mesh kind. The frame
 * is kept between builds, so a later Build shows what changed, aged or was reused.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/FramePrep.h"
#include "engine/render/RenderComponents.h"
#include "tests/support/GameTestSupport.h"

namespace {

using engine::MeshKind;
using engine::Vec3;

class Prep : public testing::Test {
  protected:
    std::unique_ptr<engine::Engine> eng = game::testing::MakeEngine(TB_ASSET_DIR);
    engine::FramePrep prep;
    engine::FrameData frame;
};

TEST_F(Prep, AFullBoardIsOneBatchPerMeshAndTilesKeepTheirFace) {
    ASSERT_TRUE(eng->LoadSceneNow("MainGame"));
    game::testing::RemovePlayFlow(*eng);
    // The test sends Start0 itself, with the level that has the most records, to get a board big
    // enough for the counts below.
    eng->SendMessage(*eng->Find("Scripts"), "Start0",
                     game::testing::LevelWithMostRecords(eng->GetResources()));
    prep.Build(eng->GetWorld(), 540, 1170, 0.0, frame);
    ASSERT_TRUE(frame.hasCamera);
    const auto& tiles = frame.opaque[static_cast<size_t>(MeshKind::Tile)];
    EXPECT_GT(tiles.size(), 150u);
    int faced = 0, blocks = 0;
    // A params.x below zero marks a tile without a face, and params.y holds the surface style as a
    // float. The length of model[1] is the scale along y: 1 for a tile 2 high, so the mesh itself
    // is 2 units high.
    for (const auto& t : tiles) {
        faced += t.params.x >= 0.0f ? 1 : 0;
        blocks +=
            static_cast<int>(t.params.y) == static_cast<int>(engine::SurfaceStyle::Block) ? 1 : 0;
        // Box colliders size the mesh: the standard tile is 3 x 2 x 4 in the world.
        EXPECT_NEAR(glm::length(Vec3(t.model[1])), 1.0f, 1e-3f);
    }
    EXPECT_GT(faced, 100);
    EXPECT_GT(blocks, 0);
    // The floor and the rails are boxes, the paddle a capsule with its collider's radius.
    EXPECT_GE(frame.opaque[static_cast<size_t>(MeshKind::Box)].size(), 4u);
    const auto& capsules = frame.opaque[static_cast<size_t>(MeshKind::Capsule)];
    ASSERT_EQ(capsules.size(), 1u);
    EXPECT_NEAR(capsules[0].params.z, 0.8f, 1e-4f);
    // Steady frames reuse their buffers.
    const auto* before = tiles.data();
    prep.Build(eng->GetWorld(), 540, 1170, 0.1, frame);
    EXPECT_EQ(frame.opaque[static_cast<size_t>(MeshKind::Tile)].data(), before);
}

TEST_F(Prep, AnItemLooksAsWideAsTheVolumeThatCatchesIt) {
    for (int id : {1, 2, 3, 4, 5, 8}) {
        SCOPED_TRACE(id);
        engine::Object* item = eng->Instantiate("CellsObject/ItemObject" + std::to_string(id),
                                                Vec3(50.0f, 0.5f, 40.0f), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(item, nullptr);
        const auto* catcher = item->GetComponent<engine::Collider>();
        ASSERT_TRUE(catcher != nullptr && catcher->shape == engine::ColliderShape::Sphere);
        frame.Clear();
        prep.Build(eng->GetWorld(), 540, 1170, 0.0, frame);
        const auto& spheres = frame.opaque[static_cast<size_t>(MeshKind::Sphere)];
        // Exactly one sphere also proves that the item of the previous round has left the world.
        ASSERT_EQ(spheres.size(), 1u);
        // The sphere mesh is one unit across.
        EXPECT_NEAR(glm::length(Vec3(spheres[0].model[0])), 2.0f * catcher->radius, 1e-3f);
        // Columns 0 and 2 are the widths along x and z; a catcher of radius 0.5 needs both to be
        // 1.
        EXPECT_NEAR(glm::length(Vec3(spheres[0].model[2])), 2.0f * catcher->radius, 1e-3f);
        // Scheduling alone leaves the removal pending; without the flush the next id could find
        // two spheres.
        eng->GetWorld().ScheduleRemoval(*item);
        eng->GetWorld().FlushRemovals(0.0);
    }
}

TEST_F(Prep, HiddenObjectsAndEmptyMaterialSlotsDrawNothing) {
    engine::Object* a = eng->GetWorld().Create("A");
    auto& ra = a->AddComponent<engine::MeshRenderer>();
    ra.mesh = "sphere";
    engine::Object* b = eng->GetWorld().Create("B");
    auto& rb = b->AddComponent<engine::MeshRenderer>();
    rb.mesh = "sphere";
    // A slot that holds null draws nothing, while A, which has no slots at all, is still drawn.
    // That makes A the one sphere counted below.
    rb.materials.push_back(nullptr);
    engine::Object* c = eng->GetWorld().Create("C");
    c->AddComponent<engine::MeshRenderer>().mesh = "sphere";
    c->SetActive(false);
    prep.Build(eng->GetWorld(), 100, 100, 0.0, frame);
    EXPECT_EQ(frame.opaque[static_cast<size_t>(MeshKind::Sphere)].size(), 1u);
    // This switches off the renderer alone; the object A stays active.
    ra.visible = false;
    prep.Build(eng->GetWorld(), 100, 100, 0.0, frame);
    EXPECT_TRUE(frame.opaque[static_cast<size_t>(MeshKind::Sphere)].empty());
}

TEST_F(Prep, TransparentMeshesSortByLayerThenOrderThenFarToNear) {
    // The camera stays where it was created and the meshes stand along z, so a larger z is farther
    // away.
    engine::Object* cam = eng->GetWorld().Create("Cam");
    cam->AddComponent<engine::Camera>();
    auto add = [&](const char* name, float z, const char* layer, int order) {
        engine::Object* o = eng->GetWorld().Create(name);
        o->SetPosition({0, 0, z});
        auto& r = o->AddComponent<engine::MeshRenderer>();
        r.mesh = "arrow";
        // The half alpha is what sends these meshes to the transparent list.
        r.color = {1, 1, 1, 0.5f};
        r.sortingLayer = layer;
        r.sortingOrder = order;
    };
    add("near", 5, "", 0);
    add("far", 50, "", 0);
    add("front", 60, "", 3);
    add("back", 1, "Background", 9);
    prep.Build(eng->GetWorld(), 100, 100, 0.0, frame);
    const auto& list = frame.transparent[static_cast<size_t>(MeshKind::Arrow)];
    ASSERT_EQ(list.size(), 4u);
    // The z values name the objects. The Background layer comes first in spite of its order 9;
    // then order 0 runs from 50 to 5; order 3 comes last although it is the farthest at 60.
    const float order[] = {1, 50, 5, 60};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(list[i].model[3].z, order[i]) << i;
}

TEST_F(Prep, BurstsAgeWithGameTimeAndAreGoneAfterTheirLife) {
    engine::Object* o = eng->GetWorld().Create("Burst");
    auto& fx = o->AddComponent<engine::ParticleEffect>();
    fx.count = 20;
    fx.startLifetime = 1.0f;
    // The first Build that sees the burst starts its life, here at time 10.0. The later builds
    // find it at age 0.3, moved but alive, and at 1.1, past its lifetime of 1.
    prep.Build(eng->GetWorld(), 100, 100, 10.0, frame);
    EXPECT_EQ(frame.particles.size(), 20u);
    // Copied by value, because the next Build rewrites the particle list.
    const Vec3 start = Vec3(frame.particles[0].positionSize);
    prep.Build(eng->GetWorld(), 100, 100, 10.3, frame);
    ASSERT_FALSE(frame.particles.empty());
    EXPECT_GT(glm::distance(Vec3(frame.particles[0].positionSize), start), 0.5f);
    prep.Build(eng->GetWorld(), 100, 100, 11.1, frame);
    EXPECT_TRUE(frame.particles.empty());
}

}  // namespace
