/*
 * Checks that removals and scene loads asked for inside handlers wait until the end of the frame,
 * so that loops over behaviours, contacts and children never meet a freed object. Small behaviours
 * make the dangerous calls and write to a shared journal, and the tests then look at the journal,
 * the world and the log. The fixture registers these behaviours and builds moving balls, while
 * HeadlessRunner or Engine::Frame moves the world on. Handles, not object pointers, are used to
 * ask whether something removed is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"

// Behaviour code that tears the world down under its own feet: loading a scene, removing
// objects and clearing the world from handlers, contact callbacks and child loops. Under
// AddressSanitizer any object freed while a loop still held it is a failure.

namespace engine {
namespace {

// Set for the lifetime of a fixture and null otherwise; Note drops its line when it is null.
std::vector<std::string>* gJournal = nullptr;

void Note(const std::string& line) {
    if (gJournal != nullptr)
        gJournal->push_back(line);
}

// Loads a scene from its per-frame handler once told to, as a menu button handler would.
class SceneSwitcher final : public BehaviourOf<SceneSwitcher> {
  public:
    std::string scene = "Other";
    bool armed = false;
    void OnFrame() override {
        Note("switcher.frame");
        if (armed) {
            // Disarmed before the load, so one arming asks for one load.
            armed = false;
            Eng().LoadSceneNow(scene);
            Note("switcher.after-load");
        }
    }
    void OnRemove() override { Note("switcher.remove"); }
};

// Runs after the switcher in the same frame list; it must either run whole or not at all.
class Bystander final : public BehaviourOf<Bystander> {
  public:
    std::string label = "bystander";
    void OnFrame() override { Note(label + ".frame"); }
    void OnLateFrame() override { Note(label + ".late"); }
    void OnRemove() override { Note(label + ".remove"); }
};

// On its first contact: removes what it hit and tries to clear the whole world.
class Wrecker final : public BehaviourOf<Wrecker> {
  public:
    bool loadScene = false;
    void OnContact(const Collision& c) override {
        Note("wrecker.contact");
        // Copied before the removal, so that the handle can be tested afterwards without going
        // back to the event.
        ObjectRef other = c.other;
        Eng().Remove(*c.Other());
        // Clear reports a refusal by returning false rather than putting the work off, unlike
        // Remove and LoadSceneNow, which are accepted here and done later.
        EXPECT_FALSE(GetObject().GetWorld().Clear()) << "no clearing from a contact handler";
        if (loadScene)
            Eng().LoadSceneNow("Other");
        EXPECT_TRUE(other) << "a removal waits for the end of the frame";
    }
};

// Events live for their call only; what may be kept is the handle and the points' values.
static_assert(!std::is_copy_constructible_v<Collision> && !std::is_copy_assignable_v<Collision>);
static_assert(!std::is_copy_constructible_v<TriggerContact> &&
              !std::is_copy_assignable_v<TriggerContact>);

// Removes what touches it and keeps what an event lets it keep, to look at in later frames.
class Keeper final : public BehaviourOf<Keeper> {
  public:
    // A handle rather than an Object*: it reads as null once the object is gone, where a pointer
    // would dangle.
    ObjectRef kept;
    std::vector<ContactPoint> points;
    int events = 0;
    void OnContact(const Collision& c) override {
        ++events;
        // An event whose other object is already gone is still counted, but leaves the earlier
        // handle and points as they were.
        if (Object* other = c.Other()) {
            kept = c.other;
            // Copies the point values, because the event they belong to ends with this call.
            points.assign(c.Points().begin(), c.Points().end());
            EXPECT_NE(c.OtherBody(), nullptr);
            EXPECT_NE(c.OtherCollider(), nullptr);
            Eng().Remove(*other);
        }
    }
    void OnTriggerEnter(const TriggerContact& t) override {
        ++events;
        if (Object* other = t.OtherObject()) {
            kept = t.otherObject;
            EXPECT_NE(t.OtherCollider(), nullptr);
            // The keeper sits on the zone in the trigger test, so its own collider must be the one
            // marked as a trigger.
            EXPECT_TRUE(t.Self() != nullptr && t.Self()->isTrigger);
            Eng().Remove(*other);
        }
    }
};

class LockedWorldTest : public ::testing::Test {
  protected:
    LockedWorldTest() {
        gJournal = &journal;
        EngineConfig config;
        config.assetRoot = TB_TEST_ASSETS;
        config.logToConsole = false;
        config.captureLog = true;
        engine = std::make_unique<Engine>(config);
        engine->Registry().Add<SceneSwitcher>("SceneSwitcher");
        engine->Registry().Add<Bystander>("Bystander");
        engine->Registry().Add<Wrecker>("Wrecker");
        engine->Registry().Add<Keeper>("Keeper");
    }
    ~LockedWorldTest() override {
        // The engine is destroyed before the pointer is cleared, so remove handlers called on the
        // way out can still write.
        engine.reset();
        gJournal = nullptr;
    }

    // Makes a sphere of radius 0.5 that moves along x at a steady speed. Gravity is off so that
    // two balls at the same height meet head on.
    Object* Ball(const std::string& name, float x, float vx) {
        Object* o = engine->GetWorld().Create(name);
        o->SetPosition({x, 0, 0});
        auto& c = o->AddComponent<Collider>();
        c.shape = ColliderShape::Sphere;
        c.radius = 0.5f;
        auto& body = o->AddComponent<RigidBody>();
        body.settings.useGravity = false;
        body.SetVelocity({vx, 0, 0});
        return o;
    }

    std::vector<std::string> journal;
    std::unique_ptr<Engine> engine;
};

TEST_F(LockedWorldTest, ASceneLoadFromAFrameHandlerWaitsForTheEndOfTheFrame) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    World& world = engine->GetWorld();
    // The switcher is made before the bystanders, so its handler runs with eight list entries
    // still to come. The reference is good until the scene load takes the object away, and is not
    // used after that step.
    auto& switcher = engine->Registry().AddBehaviour<SceneSwitcher>(*world.Create("Switcher"));
    // Many bystanders after it, so that a compacted list would be read past its end.
    for (int i = 0; i < 8; ++i) {
        engine->Registry().AddBehaviour<Bystander>(*world.Create("Bystander")).label =
            std::string("b").append(std::to_string(i));
    }
    HeadlessRunner runner(*engine);
    // A first step gets the new behaviours going; its lines are cleared so that the journal starts
    // with the armed frame.
    runner.Step();
    journal.clear();
    switcher.armed = true;
    runner.Step();

    EXPECT_EQ(journal[0], "switcher.frame");
    EXPECT_EQ(journal[1], "switcher.after-load") << "the call returns with the world intact";
    for (int i = 0; i < 8; ++i) {
        const std::string b = std::string("b").append(std::to_string(i));
        // The late handler comes after the frame handler in which the load was asked for, so its
        // line shows that the old scene lived on through the later phases.
        EXPECT_NE(std::find(journal.begin(), journal.end(), b + ".late"), journal.end())
            << b << " runs its whole frame";
        EXPECT_NE(std::find(journal.begin(), journal.end(), b + ".remove"), journal.end());
    }
    EXPECT_EQ(engine->ActiveSceneName(), "Other");
    // The world object itself outlives the load, so the reference taken earlier can still be
    // searched; its contents have been replaced.
    EXPECT_EQ(world.FindByName("Switcher"), nullptr);
    EXPECT_NE(world.FindByName("OtherRoot"), nullptr);
    EXPECT_EQ(engine->GetLog().CountContaining("scene Other loads at the end of the frame"), 1);
}

TEST_F(LockedWorldTest, RemovalsAndSceneLoadsFromAContactHandlerWaitForTheEndOfTheFrame) {
    // Each round loads the scene afresh, which takes away what the round before left behind.
    for (bool loadScene : {false, true}) {
        SCOPED_TRACE(loadScene ? "with a scene load" : "removal only");
        ASSERT_TRUE(engine->LoadSceneNow("Probe"));
        Object* left = Ball("left", -2.0f, 10.0f);
        engine->Registry().AddBehaviour<Wrecker>(*left).loadScene = loadScene;
        Object* right = Ball("right", 2.0f, -10.0f);
        engine->Registry().AddBehaviour<Bystander>(*right);
        const ObjectRef rightRef = right->Ref();
        journal.clear();
        HeadlessRunner runner(*engine);
        // The balls start 4 apart with radii of 0.5, so the gap is 3. Closing at 20 units a second
        // they touch after about 0.15 s, well inside the half second.
        runner.RunFor(0.5f);
        ASSERT_NE(std::find(journal.begin(), journal.end(), "wrecker.contact"), journal.end());
        EXPECT_FALSE(rightRef) << "the object hit is gone after the frame";
        // The wrecker's own object survives a plain removal of the other ball, but goes with the
        // old scene when a load was asked for too.
        EXPECT_EQ(engine->GetWorld().FindByName("left") == nullptr, loadScene);
    }
}

TEST_F(LockedWorldTest, WhatAContactHandlerKeepsReadsAsGoneOnceTheOtherObjectIs) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    Object* left = Ball("left", -2.0f, 10.0f);
    auto& keeper = engine->Registry().AddBehaviour<Keeper>(*left);
    // The other side hears of the contact too, after the keeper removed it.
    Object* right = Ball("right", 2.0f, -10.0f);
    engine->Registry().AddBehaviour<Bystander>(*right);
    HeadlessRunner runner(*engine);
    runner.RunFor(0.5f);
    ASSERT_GE(keeper.events, 1);
    // Read after the run has passed the end of the contact's frame, when the removal has been
    // carried out.
    EXPECT_EQ(keeper.kept.Get(), nullptr) << "the kept handle must not reach the freed object";
    EXPECT_FALSE(keeper.points.empty());
    EXPECT_EQ(engine->GetWorld().FindByName("right"), nullptr);
}

TEST_F(LockedWorldTest, WhatATriggerHandlerKeepsReadsAsGoneOnceTheOtherObjectIs) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    Object* zone = engine->GetWorld().Create("zone");
    zone->SetPosition({2.0f, 0.0f, 0.0f});
    auto& box = zone->AddComponent<Collider>();
    // A trigger reports the overlap through OnTriggerEnter, so the keeper's other handler is the
    // one tested here.
    box.isTrigger = true;
    box.size = {1.0f, 3.0f, 3.0f};
    auto& keeper = engine->Registry().AddBehaviour<Keeper>(*zone);
    Object* ball = Ball("ball", -2.0f, 10.0f);
    engine->Registry().AddBehaviour<Bystander>(*ball);
    HeadlessRunner runner(*engine);
    // The ball needs 4 / 10 = 0.4 s to reach the zone's centre, so it enters within this run.
    runner.RunFor(0.5f);
    ASSERT_GE(keeper.events, 1);
    EXPECT_EQ(keeper.kept.Get(), nullptr);
    EXPECT_EQ(engine->GetWorld().FindByName("ball"), nullptr);
}

TEST_F(LockedWorldTest, RemovingChildrenWhileWalkingThemRemovesEachOnceAtTheEnd) {
    World& world = engine->GetWorld();
    Object* parent = world.Create("Parent");
    for (int i = 0; i < 5; ++i) {
        engine->Registry().AddBehaviour<Bystander>(*world.Create("Child", parent)).label =
            std::string("c").append(std::to_string(i));
    }
    int seen = 0;
    // The walk starts with five children and each of them adds one more. The late ones add
    // nothing, so it ends after 5 + 5 = 10.
    for (Object* child : parent->EachChild()) {
        ++seen;
        if (child->Name() == "Child") {
            engine->Remove(*child);
            world.Create("Late", parent);  // grows the list being walked
        }
    }
    EXPECT_EQ(seen, 10) << "children added during the walk are walked too";
    // Still ten, because the five removed children keep their places until the frame ends.
    EXPECT_EQ(parent->ChildCount(), 10u);
    // One frame is enough to carry out the waiting removals, leaving the five late children.
    engine->Frame(1.0f / 60.0f);
    int left = 0;
    for (Object* child : parent->EachChild()) {
        EXPECT_EQ(child->Name(), "Late");
        ++left;
    }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.ends_with(".remove"); }),
              5);
}

}  // namespace
}  // namespace engine
