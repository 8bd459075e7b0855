/*
 * Runs the small scripts of the play field (sliding items, pickups, magnets, cell animations) in a
 * headless engine and checks position, name, visibility and lifetime after a given stretch of game
 * time. The fixture builds the real scene of level 0 anew for each test; helpers then place single
 * objects in it, and stepping the runner moves time on. Objects expected to vanish are watched
 * through an ObjectRef, which tests false once its object is gone. The magnets share one gate in
 * MakeCube::shared, so their tests set it themselves before stepping.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "game/Scripts/PowerUpScript.h"
#include "game/Scripts/Sub/AutoCellsStatusProc.h"
#include "game/Scripts/Sub/ChkDownToDestroyScript.h"
#include "game/Scripts/Sub/MagneticToPosScript.h"
#include "tests/tiles/TilesTestSupport.h"

namespace game::tiles_test {
namespace {

const engine::Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

class FieldObjects : public ::testing::Test {
  protected:
    FieldObjects() : scene(0) {}

    // Clones an item template under the scene's "ItemObjects" node. A missing template fails the
    // expectation with its id.
    Object& Item(int id, Vec3 at) {
        Object* item = scene.eng->Instantiate("CellsObject/ItemObject" + std::to_string(id), at,
                                              kNoRotation, scene.eng->Find("ItemObjects"));
        EXPECT_NE(item, nullptr) << id;
        return *item;
    }

    MainGameScene scene;
};

TEST_F(FieldObjects, EveryItemSlidesDownTheFieldInTheBallsPlane) {
    for (int id : {1, 2, 3, 4, 5, 8}) {
        SCOPED_TRACE(id);
        Object& item = Item(id, {80.0f, 0.5f, 60.0f});
        EXPECT_EQ(item.Name(), "Item" + std::to_string(id));
        auto* shape = item.GetComponent<engine::Collider>();
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->isTrigger) << "balls and tiles pass through items";
        // The wait leaves 2 s of sliding, which is 10 units: z goes from 60 to 50.
        scene.runner->RunFor(2.25f);
        // 0.25 s of wait, then 5 units a second towards the paddle.
        EXPECT_NEAR(item.Position().z, 50.0f, 0.2f);
        EXPECT_NEAR(item.Position().y, 0.5f, 0.01f);
        EXPECT_NEAR(item.Position().x, 80.0f, 0.01f);
        // Cleared away before the next id, which starts at the very same spot.
        scene.eng->Remove(item);
        scene.runner->Step();
    }
}

TEST_F(FieldObjects, AnItemThatPassesThePaddleLeavesTheField) {
    // Well beside the paddle at its home position, so that nothing catches it.
    const engine::ObjectRef item = Item(3, {80.0f, 0.5f, 4.0f}).Ref();
    EXPECT_TRUE(scene.runner->RunUntil([&] { return !item; }, 8.0f))
        << "the item went on sliding below the field";
}

TEST_F(FieldObjects, APickupGoesOnItsFirstSolidTouchButNotOnATrigger) {
    // Without gravity the pickup hangs where it is placed, and without sleep it goes on being
    // simulated, so only a touch or its own torque can change it.
    auto makePickup = [&](Vec3 at) -> Object& {
        Object* o = scene.eng->GetWorld().Create("Pickup");
        o->SetPosition(at);
        o->AddComponent<engine::Collider>().shape = engine::ColliderShape::Sphere;
        auto& body = o->AddComponent<engine::RigidBody>();
        body.settings.useGravity = false;
        body.settings.canSleep = false;
        scene.eng->Registry().AddBehaviour<PowerUpScript>(*o);
        return *o;
    };
    Object& spinner = makePickup({100.0f, 20.0f, 60.0f});
    Object* zone = scene.eng->GetWorld().Create("Zone");
    zone->SetPosition({100.0f, 20.0f, 60.0f});
    // The zone is centred on the spinner, so the two overlap from the first frame and the whole
    // second passes inside the trigger.
    auto& zoneShape = zone->AddComponent<engine::Collider>();
    zoneShape.size = Vec3(4.0f);
    zoneShape.isTrigger = true;
    scene.runner->RunFor(1.0f);
    ASSERT_TRUE(spinner.Ref()) << "a trigger volume is no touch";
    // The angles are in radians, so 0.01 is a little over half a degree.
    const Vec3 spin = glm::eulerAngles(spinner.Rotation());
    EXPECT_GT(std::fabs(spin.z), 0.01f) << "the torque about Z turns it";

    const engine::ObjectRef pickup = makePickup({110.0f, 0.75f, 60.0f}).Ref();
    // The ball starts 6 units short and flies at 30 units a second, so it arrives within 0.2 s,
    // well inside the 1 s limit.
    scene.LaunchBall({110.0f, 0.75f, 54.0f}, {0, 0, 1}, "Ball");
    EXPECT_TRUE(scene.runner->RunUntil([&] { return !pickup; }, 1.0f));
}

TEST_F(FieldObjects, ObjectsBelowTheFloorHeightGoHalfASecondLater) {
    auto makeProbe = [&](float y) {
        Object* o = scene.eng->GetWorld().Create("Probe");
        o->SetPosition({0.0f, y, 0.0f});
        scene.eng->Registry().AddBehaviour<ChkDownToDestroyScript>(*o);
        return o->Ref();
    };
    // The limit is strict: 1.19 counts as below the floor height, 1.2 itself does not. The checks
    // at 0.45 s and 0.55 s bracket the half second.
    const engine::ObjectRef below = makeProbe(1.19f);
    const engine::ObjectRef atFloor = makeProbe(1.2f);
    scene.runner->RunFor(0.45f);
    EXPECT_TRUE(below);
    scene.runner->RunFor(0.1f);
    EXPECT_FALSE(below);
    EXPECT_TRUE(atFloor);
}

class Magnets : public FieldObjects {
  protected:
    // The footprint grows with the scale. At the default of 80 the factor is 80 / 80 = 1, giving a
    // reach of 1.52 in X and 2.02 in Z.
    Object& Magnet(Vec3 at, float scale = 80.0f) {
        Object* o = scene.eng->GetWorld().Create("Magnet");
        o->SetPosition(at);
        o->SetLocalScale(Vec3(scale));
        scene.eng->Registry().AddBehaviour<MagneticToPosScript>(*o);
        return *o;
    }
    Object& Sphere(Vec3 at) {
        Object* o = scene.eng->GetWorld().Create("Sphere(Clone)");
        o->SetPosition(at);
        return *o;
    }
};

TEST_F(Magnets, CatchOnlyWhatLiesInsideTheirFootprint) {
    struct Case {
        const char* what;
        Vec3 magnet;
        bool caught;
    };
    // The sphere stays at the origin; the differences are exact in floats.
    const float edgeX = 80.0f / 80.0f * 1.52f;
    const float edgeZ = 80.0f / 80.0f * 2.02f;
    // The edges themselves still catch, as does height 2 exactly; a hundredth further out is a
    // miss.
    const Case cases[] = {
        {"on the X edge", {edgeX, 1.0f, 0.0f}, true},
        {"on the Z edge", {0.0f, 1.0f, -edgeZ}, true},
        {"past the X edge", {edgeX + 0.01f, 1.0f, 0.0f}, false},
        {"past the Z edge", {0.0f, 1.0f, edgeZ + 0.01f}, false},
        {"at height 2", {0.0f, 2.0f, 0.0f}, true},
        {"above height 2", {0.0f, 2.01f, 0.0f}, false},
    };
    Sphere(Vec3(0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A catch leaves the gate above zero, which would hold back the next case's magnet, so it
        // is opened again for each one.
        MakeCube::shared.TriggerDelayTime = -0.1f;
        Object& magnet = Magnet(c.magnet);
        scene.runner->Step(2);
        EXPECT_EQ(magnet.Name() == "Dead", c.caught);
        EXPECT_EQ(magnet.IsRemovalScheduled(), c.caught);
        EXPECT_EQ(MakeCube::shared.TriggerDelayTime > 0.0f, c.caught);
        scene.eng->Remove(magnet);
        scene.runner->Step();
    }
}

TEST_F(Magnets, TheSharedGateHoldsTheOthersWhileTheFirstKeepsCatching) {
    MakeCube::shared.TriggerDelayTime = -0.1f;
    Sphere(Vec3(0.0f));
    // Both magnets lie well inside the footprint around the sphere, so nothing but the gate can
    // keep the second from catching.
    Object& first = Magnet({0.0f, 1.0f, 0.5f});
    Object& second = Magnet({0.5f, 1.0f, 0.0f});
    scene.runner->Step(2);
    EXPECT_EQ(first.Name(), "Dead");
    EXPECT_EQ(second.Name(), "Magnet") << "the gate holds the second one back";
    // The first one runs first and, still under the sphere, shuts the gate again each time
    // it opens, until it is gone 10.1 s after its capture.
    const engine::ObjectRef firstRef = first.Ref();
    // The checks at about 10.0 s and 10.3 s bracket the first magnet's end. The second can only
    // catch after that, when nothing shuts the gate any more.
    scene.runner->RunFor(10.0f);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(second.Name(), "Magnet");
    scene.runner->RunFor(0.3f);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(second.Name(), "Dead");
}

TEST_F(Magnets, NothingHappensWithoutTheSphere) {
    MakeCube::shared.TriggerDelayTime = -0.1f;
    Object& magnet = Magnet({0.0f, 1.0f, 0.0f});
    scene.runner->Step(3);
    EXPECT_EQ(magnet.Name(), "Magnet");
    // Called directly with no target set, the pull must leave the magnet where it is.
    magnet.GetComponent<MagneticToPosScript>()->UpdateMoveObject(1.0f);
    EXPECT_EQ(magnet.Position(), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(Magnets, ThePullClosesNineFrameTimesOfTheGap) {
    MakeCube::shared.TriggerDelayTime = 100.0f;  // keep the capture out of the way
    Object& sphere = Sphere({10.0f, 0.0f, 0.0f});
    Object& magnet = Magnet({0.0f, 5.0f, 0.0f});
    auto* pull = magnet.GetComponent<MagneticToPosScript>();
    pull->MastPlayerObj = sphere.Ref();
    pull->UpdateMoveObject(123.0f);  // the argument is not used
    // With a frame of 1/60 s, for example, t is 0.15: x goes from 0 to 1.5 and y from 5 to 4.25.
    // Had the 123 been used as the time, the magnet would land far beyond the sphere.
    const float t = 9.0f * scene.eng->GetTime().deltaTime;
    EXPECT_NEAR(magnet.Position().x, 10.0f * t, 1e-4f);
    EXPECT_NEAR(magnet.Position().y, 5.0f - 5.0f * t, 1e-4f);
}

class Animation : public FieldObjects {
  protected:
    // Status is set before the next step, so the script's first frame already sees it. The
    // renderer has to be there because Visible() reads it unchecked.
    AutoCellsStatusProc& Animated(int status, Vec3 at = {0.0f, 50.0f, 0.0f}) {
        Object* o = scene.eng->GetWorld().Create("Cell");
        o->SetPosition(at);
        o->AddComponent<engine::MeshRenderer>();
        auto& proc = scene.eng->Registry().AddBehaviour<AutoCellsStatusProc>(*o);
        proc.Status = status;
        return proc;
    }
    static bool Visible(const AutoCellsStatusProc& p) {
        return p.GetObject().GetComponent<engine::MeshRenderer>()->visible;
    }
};

TEST_F(Animation, IdleAndShrinkingObjectsStayInvisible) {
    AutoCellsStatusProc& idle = Animated(-1);
    AutoCellsStatusProc& shrinking = Animated(90);
    const engine::ObjectRef shrinkRef = shrinking.GetObject().Ref();
    scene.runner->Step();
    EXPECT_FALSE(Visible(idle));
    EXPECT_FALSE(Visible(shrinking));
    // One frame takes the scale from 1 to 0.9. The later checks, near 0.4 s and 0.55 s, bracket
    // the removal.
    EXPECT_NEAR(shrinking.GetObject().LocalScale().x, 0.9f, 1e-5f);
    scene.runner->RunFor(0.4f);
    EXPECT_TRUE(shrinkRef);
    scene.runner->RunFor(0.15f);
    EXPECT_FALSE(shrinkRef) << "removed once RemoveScaleTime ran out";
    EXPECT_FALSE(Visible(idle));
}

TEST_F(Animation, AShakeShowsTheObjectAndEndsWhereItStarted) {
    const Vec3 home{10.0f, 50.0f, 20.0f};
    AutoCellsStatusProc& shake = Animated(70, home);
    scene.runner->Step(2);
    EXPECT_TRUE(Visible(shake));
    EXPECT_EQ(shake.Status, 71);
    EXPECT_NE(shake.GetObject().Position(), home) << "it is on its way out";
    scene.runner->Step(20);
    EXPECT_EQ(shake.Status, -1);
    EXPECT_GE(shake.ShakeCubeCount, 4);
    // The comparison is exact, so the shake has to put the starting position back; offsets that
    // merely add up to about zero would fail here.
    EXPECT_EQ(shake.GetObject().Position(), home);

    // The cycle count is never reset: a second shake stops after one cycle.
    shake.Status = 70;
    // Four frames are enough this time, because the count left by the first shake already meets
    // the limit when the first new cycle ends.
    scene.runner->Step(4);
    EXPECT_EQ(shake.Status, -1);
    EXPECT_EQ(shake.GetObject().Position(), home);
}

TEST_F(Animation, ADropInFallsFromAHundredUpAndRestsWhenTimeRunsOut) {
    const Vec3 home{0.0f, 1.0f, 0.0f};
    AutoCellsStatusProc& drop = Animated(10, home);
    drop.RunTime = 5.0f;
    scene.runner->Step(3);  // 10 -> 11, then the 0.1 s delay begins
    EXPECT_FALSE(Visible(drop));
    scene.runner->RunFor(0.1f);
    EXPECT_TRUE(Visible(drop));
    // Read as soon as the object shows: it starts about 100 above its home at height 1, less
    // whatever it fell since the delay ended.
    const float startY = drop.GetObject().Position().y;
    EXPECT_GT(startY, 99.0f);
    scene.runner->RunFor(1.0f);
    EXPECT_NEAR(drop.GetObject().Position().y, startY - 10.0f, 0.5f) << "10 units a second";
    // At 10 units a second the 5 s of RunTime cover only about 50 of the 100 units. The object is
    // therefore still high up when time runs out, and reaching home exactly proves that it was
    // placed there.
    scene.runner->RunFor(4.0f);
    EXPECT_EQ(drop.Status, -1);
    EXPECT_EQ(drop.GetObject().Position(), home) << "placed at rest when RunTime ran out";
}

TEST_F(Animation, ADropInWithNoDelayWaitsForEver) {
    AutoCellsStatusProc& drop = Animated(10);
    drop.DelayTime = 0.0f;
    // One second is ten times the usual 0.1 s delay, so an object that still waits in status 11 is
    // not merely late.
    scene.runner->RunFor(1.0f);
    EXPECT_EQ(drop.Status, 11);
    EXPECT_FALSE(Visible(drop));
}

}  // namespace
}  // namespace game::tiles_test
