/*
 * Exercises the engine as a whole without a window: the fixture builds a fresh Engine for each
 * test, and a HeadlessRunner advances it by frames of a chosen length. Recorder writes its handler
 * calls to a journal shared through a static pointer, so tests can compare the order of calls with
 * the expected one. Objects come from scenes and templates or are made in the World by hand. Much
 * of what is checked is timing: removals and scene loads wait for the end of a frame, while
 * contacts and triggers arise in the fixed steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/PhysicsBridge.h"

namespace engine {
namespace {

// A behaviour data can name: it records every handler call and the messages it answers.
class Recorder final : public BehaviourOf<Recorder> {
  public:
    // Static because the engine creates recorders from scene data, where no pointer could be
    // handed in. The fixture owns the vector; while this is null, calls are not recorded.
    static inline std::vector<std::string>* journal = nullptr;

    // Prefix of this recorder's journal entries. Scene data can set it through the registered
    // field, which keeps the entries of several recorders apart in one journal.
    std::string label = "recorder";
    ObjectRef target;
    // Starts at -1, a value no test sends, so a message that never arrived can be told from one
    // that did.
    int lastMessage = -1;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFixedStep() override { Note("fixed"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnDrawInterface() override { Note("interface"); }
    void OnContact(const Collision&) override { Note("contact"); }
    void OnRemove() override { Note("remove"); }
    void Ping(int value) { lastMessage = value; }

  private:
    void Note(const char* what) {
        if (journal != nullptr)
            journal->push_back(label + "." + what);
    }
};

class EngineTest : public ::testing::Test {
  protected:
    // The journal is connected before the engine exists, so that no handler call is missed.
    // Registering Recorder by name lets scene files create it and fill label and target, and lets
    // SendMessage find Ping. The log is captured because several tests read its lines back.
    EngineTest() {
        Recorder::journal = &journal;
        EngineConfig config;
        config.assetRoot = TB_TEST_ASSETS;
        config.logToConsole = false;
        config.captureLog = true;
        engine = std::make_unique<Engine>(config);
        engine->Registry()
            .Add<Recorder>("Recorder")
            .Field("label", &Recorder::label)
            .Field("target", &Recorder::target)
            .Message("Ping", &Recorder::Ping);
    }
    // The engine goes first, while the journal pointer is still valid, because tearing it down may
    // run handlers that write there. Clearing the pointer afterwards keeps it from dangling once
    // the vector is gone.
    ~EngineTest() override {
        engine.reset();
        Recorder::journal = nullptr;
    }

    // Picks one recorder's calls, in order, and strips the prefix: with label scene, the entry
    // scene.fixed comes back as fixed. The dot is part of the match, so a label that merely begins
    // with the same letters is left out.
    std::vector<std::string> Only(const std::string& label) const {
        std::vector<std::string> out;
        for (const std::string& s : journal) {
            if (s.rfind(label + ".", 0) == 0)
                out.push_back(s.substr(label.size() + 1));
        }
        return out;
    }

    std::vector<std::string> journal;
    std::unique_ptr<Engine> engine;
};

// The whole list is compared, so a handler that runs twice, is left out or comes in the wrong
// place fails the test, as does a stray contact.
TEST_F(EngineTest, OneFrameRunsFixedStepsThenFrameThenLateThenInterface) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    HeadlessRunner runner(*engine, 1.0f / 60.0f);
    runner.Step();
    // Two fixed steps of 1/120 s fit into one frame of 1/60 s.
    EXPECT_EQ(Only("scene"), (std::vector<std::string>{"create", "start", "fixed", "fixed", "frame",
                                                       "late", "interface"}));
}

TEST_F(EngineTest, ContactCallbacksComeInsideTheFixedStepBeforeTheFrame) {
    World& world = engine->GetWorld();
    // Makes a sphere that keeps its speed until it hits something: no gravity, no friction, and
    // full restitution so that a head-on hit sends it back.
    auto makeBall = [&](const std::string& label, float x, float vx) {
        Object* o = world.Create(label);
        o->SetPosition({x, 0, 0});
        auto& c = o->AddComponent<Collider>();
        c.shape = ColliderShape::Sphere;
        c.radius = 0.5f;
        auto& body = o->AddComponent<RigidBody>();
        body.settings.useGravity = false;
        body.settings.restitution = 1.0f;
        body.settings.friction = 0.0f;
        auto& rec = engine->Registry().AddBehaviour<Recorder>(*o);
        rec.label = label;
        body.SetVelocity({vx, 0, 0});
        return o;
    };
    makeBall("left", -2.0f, 10.0f);
    makeBall("right", 2.0f, -10.0f);
    HeadlessRunner runner(*engine, 1.0f / 60.0f);
    // The centres are 4 apart and the radii add up to 1, so a gap of 3 closes at 20 units a second
    // and the balls meet after about 0.15 s. The rest of the half second would show a repeated
    // report.
    runner.RunFor(0.5f);

    std::vector<std::string> left = Only("left");
    auto contact = std::find(left.begin(), left.end(), "contact");
    ASSERT_NE(contact, left.end()) << "the balls never met";
    // Guards the step back to contact - 1 on the next line, which must not go before the first
    // entry.
    ASSERT_NE(contact, left.begin());
    EXPECT_EQ(*(contact - 1), "fixed") << "contacts follow the physics step of a fixed step";
    EXPECT_EQ(std::count(left.begin(), left.end(), "contact"), 1) << "one report per new touch";
    std::vector<std::string> right = Only("right");
    EXPECT_EQ(std::count(right.begin(), right.end(), "contact"), 1) << "both sides hear of it";
    EXPECT_LT(world.FindByName("left")->GetComponent<RigidBody>()->Velocity().x, 0.0f)
        << "velocities after the callback are the ones after the bounce";
}

// Two removals are asked for in the same frame, one plain and one delayed by 0.35 s. With frames
// of 0.1 s the delayed object is still there at 0.3 s and gone at 0.4 s. ObjectRef is used because
// it turns false once its object is gone, where a raw pointer would dangle.
TEST_F(EngineTest, RemovalHappensAtTheEndOfTheFrameOrAfterItsDelay) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    HeadlessRunner runner(*engine, 0.1f);
    runner.Step();
    ObjectRef now = engine->Find("Root")->Ref();
    ObjectRef later = engine->Find("Recorder")->Ref();
    engine->Remove(*now.Get());
    engine->Remove(*later.Get(), 0.35f);
    EXPECT_TRUE(now);
    runner.Step();
    EXPECT_FALSE(now);
    EXPECT_EQ(engine->Find("Leaf"), nullptr) << "children leave with their parent";
    runner.Step(2);  // 0.3 s of game time since the request
    EXPECT_TRUE(later);
    runner.Step();
    EXPECT_FALSE(later);
    EXPECT_EQ(Only("scene").back(), "remove");
}

// LoadSceneNow swaps the scene at once, whereas LoadScene only queues the change, so the old
// objects stay usable for the rest of the frame. An object marked with KeepAcrossScenes survives
// both the change of scene and the later reload.
TEST_F(EngineTest, SceneReloadReplacesObjectsAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(engine->LoadSceneNow("Probe"));
    EXPECT_EQ(engine->ActiveSceneName(), "Probe");
    Object* keeper = engine->GetWorld().Create("Keeper");
    engine->KeepAcrossScenes(*keeper);
    ObjectRef oldChild = engine->FindPath("Root/Child")->Ref();
    EXPECT_FLOAT_EQ(oldChild->Position().y, 2.0f);

    HeadlessRunner runner(*engine);
    engine->LoadScene("Other");
    EXPECT_TRUE(engine->SceneLoadPending());
    EXPECT_TRUE(oldChild) << "the old scene stands until the end of the frame";
    runner.Step();
    EXPECT_FALSE(oldChild);
    EXPECT_EQ(engine->ActiveSceneName(), "Other");
    EXPECT_NE(engine->Find("OtherRoot"), nullptr);
    EXPECT_NE(engine->Find("Keeper"), nullptr);

    engine->LoadScene(engine->ActiveSceneName());  // reload of the active scene
    // The reload is already queued, but this still finds the old OtherRoot because the swap waits
    // for the end of the frame. Afterwards the reference must be dead while a search by name finds
    // a new object, which proves that the scene was rebuilt and not simply kept.
    ObjectRef otherRoot = engine->Find("OtherRoot")->Ref();
    runner.Step();
    EXPECT_FALSE(otherRoot);
    EXPECT_NE(engine->Find("OtherRoot"), nullptr);
    EXPECT_NE(engine->Find("Keeper"), nullptr);
}

// A missing scene gives false, a missing template gives null and a missing text gives an empty
// optional, so callers have to check the result; the test also requires a log line that names the
// template.
TEST_F(EngineTest, MissingSceneAndTemplateAreLoggedNotFatal) {
    EXPECT_FALSE(engine->LoadSceneNow("NoSuchScene"));
    EXPECT_EQ(engine->Instantiate("Things/NoSuchThing", {0, 0, 0}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_GE(engine->GetLog().CountContaining("NoSuchThing"), 1);
    EXPECT_FALSE(engine->GetResources().GetText("LevelTab/none").has_value());
    EXPECT_FALSE(engine->GetResources().GetText("../../etc/passwd").has_value())
        << "resource paths stay inside the asset folder";
}

// Component data read through a key table: each wrong value is one line naming its key and
// keeps its default, and the keys after it are still read.
TEST_F(EngineTest, ComponentKeysOfTheWrongTypeKeepTheirDefaultsAndTheRestIsRead) {
    // Provide supplies the scene from memory under the path that LoadSceneNow derives from the
    // name Keys. The wrong values are a string for radius and for mass and a number for the flag
    // canSleep; each stands before a valid key, to show that reading goes on.
    engine->GetResources().Provide("Scenes/Keys", Json::parse(R"({"objects": [{"name": "Box",
        "components": [
          {"type": "BoxCollider", "size": [2, 3, 4], "radius": "wide", "trigger": true},
          {"type": "RigidBody", "mass": "heavy", "friction": 0.25, "canSleep": 3,
           "restitution": 0.5}]}]})"));
    ASSERT_TRUE(engine->LoadSceneNow("Keys"));
    Object* box = engine->Find("Box");
    ASSERT_NE(box, nullptr);
    const auto* shape = box->GetComponent<Collider>();
    const auto* body = box->GetComponent<RigidBody>();
    ASSERT_TRUE(shape != nullptr && body != nullptr);
    EXPECT_EQ(shape->size, Vec3(2, 3, 4));
    // Compared with a newly made Collider instead of a written number, so the test holds if the
    // default is changed.
    EXPECT_EQ(shape->radius, Collider{}.radius);
    EXPECT_TRUE(shape->isTrigger);
    const RigidBodySettings defaults;
    EXPECT_EQ(body->settings.mass, defaults.mass);
    EXPECT_EQ(body->settings.canSleep, defaults.canSleep);
    EXPECT_EQ(body->settings.friction, 0.25f);
    EXPECT_EQ(body->settings.restitution, 0.5f);
    const Log& log = engine->GetLog();
    for (const char* key : {"radius", "mass", "canSleep"}) {
        SCOPED_TRACE(key);
        // Exactly one line for each key: none would hide the mistake in the data, and two would
        // mean that the key was read or reported twice.
        EXPECT_EQ(log.CountContaining(std::string(key) + ": expected"), 1);
    }
}

// The position passed to Instantiate is a world position even when a parent is given: under a
// parent at z 25, asking for z 30 leaves a local z of 5. A reference inside the template must
// point to the copy's own Lid. OnCreate has run by the time the call returns, while OnStart waits
// for a frame.
TEST_F(EngineTest, TemplateCopyGetsItsFieldsTransformAndResolvedReferences) {
    Object* parent = engine->GetWorld().Create("Parent");
    parent->SetLocalPosition({0, 0, 25});
    Object* crate = engine->Instantiate("Things/Crate", {5, 0, 30}, Quat(1, 0, 0, 0), parent);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Tag(), "Box");
    EXPECT_EQ(crate->Layer(), 3);
    EXPECT_EQ(crate->Parent(), parent);
    EXPECT_FLOAT_EQ(crate->Position().z, 30.0f);
    EXPECT_FLOAT_EQ(crate->LocalPosition().z, 5.0f);
    auto* rec = crate->GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->label, "crate");
    EXPECT_EQ(rec->target.Get(), crate->FindChild("Lid"));
    EXPECT_EQ(Only("crate"), (std::vector<std::string>{"create"})) << "created, not yet started";
}

// SendMessage returns how many behaviours answered, so two recorders on one object give 2. Both an
// object without behaviours and an unknown message name give 0, and neither may write to the log.
TEST_F(EngineTest, NamedMessagesReachEveryAnsweringBehaviourAndVanishOtherwise) {
    Object* o = engine->GetWorld().Create("Target");
    Recorder& a = engine->Registry().AddBehaviour<Recorder>(*o);
    Recorder& b = engine->Registry().AddBehaviour<Recorder>(*o);
    EXPECT_EQ(engine->SendMessage(*o, "Ping", 7), 2);
    EXPECT_EQ(a.lastMessage, 7);
    EXPECT_EQ(b.lastMessage, 7);

    Object* silent = engine->GetWorld().Create("Silent");
    EXPECT_EQ(engine->SendMessage(*silent, "Ping", 1), 0);
    EXPECT_EQ(engine->SendMessage(*o, "NoSuchMessage", 1), 0);
    EXPECT_EQ(engine->GetLog().Captured().size(), 0u) << "no receiver is not an error";
}

// A frame of 5 s is cut to maxDeltaTime, and game time advances by the cut value, so one long
// stall does not become one huge step.
TEST_F(EngineTest, FrameTimeIsClampedAndGameTimeAdvances) {
    HeadlessRunner runner(*engine, 5.0f);
    runner.Step();
    EXPECT_FLOAT_EQ(engine->GetTime().deltaTime, engine->GetTime().maxDeltaTime);
    EXPECT_NEAR(engine->GetTime().time, engine->GetTime().maxDeltaTime, 1e-6);
}

TEST_F(EngineTest, BoundedWaitsEndWhileTheEngineIsPaused) {
    // A full-screen ad pauses the game: game time stands still, yet a bounded wait must end.
    HeadlessRunner runner(*engine, 1.0f / 60.0f);
    runner.Step();
    const double before = engine->GetTime().time;
    // Game time cannot measure a wait while paused, so rendered frames are counted instead: 0.5 s
    // at 1/60 s is 30 frames and 0.25 s is 15, give or take one for rounding.
    const auto rendered = [&] { return engine->GetRenderer().Stats().frames; };
    engine->Pause();
    auto start = rendered();
    EXPECT_FALSE(runner.RunUntil([] { return false; }, 0.5f));
    EXPECT_NEAR(static_cast<double>(rendered() - start), 30.0, 1.0);
    start = rendered();
    runner.RunFor(0.25f);
    EXPECT_NEAR(static_cast<double>(rendered() - start), 15.0, 1.0);
    EXPECT_EQ(engine->GetTime().time, before);

    engine->Resume();
    EXPECT_TRUE(runner.RunUntil([&] { return engine->GetTime().time >= before + 0.2; }, 0.5f));
    // RunUntil tests its condition between frames, so it can pass the 0.2 s mark by up to one
    // frame.
    EXPECT_NEAR(engine->GetTime().time - before, 0.2, 1.0 / 60.0);
}

// Two generators with the same seed must agree draw by draw, so each is called once per turn of
// the loop. Both ends of the range have to turn up: Range(0, 3) can return 3, unlike the half-open
// ranges common elsewhere.
TEST_F(EngineTest, RandomRangesAreInclusiveAndSeedable) {
    Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(0, 3);
        ASSERT_EQ(v, b.Range(0, 3));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// PointerDown and PointerUp report the change and last one frame, while PointerHeld lasts as long
// as the press. The second PointerDown call, at x 130, counts as a drag because the pointer is
// already down. After the release, a move from 130 to 10 must leave the axis at 0.
TEST_F(EngineTest, PointerAxisMovesOnlyWhileHeld) {
    HeadlessRunner runner(*engine);
    Input& in = engine->GetInput();
    runner.PointerDown({100, 100});
    runner.Step();
    EXPECT_TRUE(in.PointerDown());
    runner.PointerDown({130, 100});
    runner.Step();
    EXPECT_FALSE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_GT(in.Axis("Mouse X"), 0.0f);
    runner.PointerUp();
    runner.Step();
    EXPECT_TRUE(in.PointerUp());
    runner.PointerTo({10, 100}, false);
    runner.Step();
    EXPECT_FLOAT_EQ(in.Axis("Mouse X"), 0.0f);
}

// Game code often moves only a parent (a rig, a board); the bodies below it must follow even
// though their own objects were never touched, and resting ones must not be disturbed.
TEST_F(EngineTest, BodiesFollowAMovedAncestorAndStayWhereTheirObjectsAre) {
    // The rig carries one box without a body and one kinematic body, and Elsewhere stands outside
    // it as a control that must not move.
    World& world = engine->GetWorld();
    Object* rig = world.Create("Rig");
    Object* fixedBox = world.Create("FixedBox");
    fixedBox->SetParent(rig);
    fixedBox->SetLocalPosition({0, 0, 0});
    fixedBox->AddComponent<Collider>().size = {1.0f, 1.0f, 1.0f};
    Object* carried = world.Create("Carried");
    carried->SetParent(rig);
    carried->SetLocalPosition({0, 0, 5});
    carried->AddComponent<Collider>().size = {1.0f, 1.0f, 1.0f};
    carried->AddComponent<RigidBody>().settings.kinematic = true;
    Object* elsewhere = world.Create("Elsewhere");
    elsewhere->SetPosition({-20, 0, 0});
    elsewhere->AddComponent<Collider>().size = {1.0f, 1.0f, 1.0f};

    HeadlessRunner runner(*engine, 1.0f / 60.0f);
    runner.Step();
    // Casts a ray straight down from y 10 to y -10 and names the object it meets. Anything but
    // exactly one hit gives none, so two overlapping shapes read the same as an empty spot.
    auto hitAt = [&](float x, float z) {
        std::vector<PhysicsHit> hits;
        engine->Physics().RaycastAll({x, 10, z}, {0, -1, 0}, 20.0f, false, hits);
        return hits.size() == 1 ? hits[0].object->Name() : std::string("none");
    };
    ASSERT_EQ(hitAt(0, 0), "FixedBox");
    ASSERT_EQ(hitAt(0, 5), "Carried");

    rig->SetPosition({8, 0, 0});
    runner.Step();
    EXPECT_EQ(hitAt(0, 0), "none");
    EXPECT_EQ(hitAt(8, 0), "FixedBox");
    EXPECT_EQ(hitAt(8, 5), "Carried");
    EXPECT_EQ(hitAt(-20, 0), "Elsewhere");

    // Moved twice between steps, and then a child on its own.
    rig->SetPosition({3, 0, 0});
    rig->SetPosition({4, 0, 0});
    // The rig's last position counts, not the one in between, and it combines with the child's own
    // move in the same step: rig x 4 and local z 9 put Carried at (4, 9).
    carried->SetLocalPosition({0, 0, 9});
    runner.Step();
    EXPECT_EQ(hitAt(4, 0), "FixedBox");
    EXPECT_EQ(hitAt(4, 9), "Carried");
    EXPECT_EQ(hitAt(8, 0), "none");
}

// Counts the trigger reports its object hears.
class TriggerListener final : public BehaviourOf<TriggerListener> {
  public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(const TriggerContact&) override { ++enters; }
    void OnTriggerExit(const TriggerContact&) override { ++exits; }
};

// Works every frame and hears no touch.
class Busy final : public BehaviourOf<Busy> {
  public:
    // Both objects carry one of these, so the None case shows that merely having a behaviour does
    // not make a pair worth testing; it has to handle touches.
    void OnFrame() override {}
};

// Says where the TriggerListener sits during the sweep. The order has to match the name table in
// ListenerName, which is indexed by these values.
enum class Listener { None, OnProbe, OnBox, OnProbeOnceInside };

class TriggerPairs : public EngineTest, public ::testing::WithParamInterface<Listener> {};

// A kinematic trigger sweeps over a static box. Neither moves under the solver, so the pair is
// worth testing only while a behaviour on one side hears touches; one that arrives while the two
// overlap hears the overlap begin.
TEST_P(TriggerPairs, BetweenBodiesThatOnlyMoveWhereTheyArePutNeedAListener) {
    World& world = engine->GetWorld();
    Object* box = world.Create("Box");
    box->AddComponent<Collider>().size = {2.0f, 2.0f, 2.0f};
    box->AddComponent<Busy>();
    Object* probe = world.Create("Probe");
    probe->SetPosition({-5, 0, 0});
    auto& zone = probe->AddComponent<Collider>();
    zone.size = {2.0f, 2.0f, 2.0f};
    zone.isTrigger = true;
    probe->AddComponent<RigidBody>().settings.kinematic = true;
    probe->AddComponent<Busy>();
    TriggerListener* listener = nullptr;
    if (GetParam() == Listener::OnProbe)
        listener = &probe->AddComponent<TriggerListener>();
    if (GetParam() == Listener::OnBox)
        listener = &box->AddComponent<TriggerListener>();

    // One fixed step a frame, so that every step's events can be looked at.
    HeadlessRunner runner(*engine, 1.0f / 120.0f);
    // Largest number of pairs seen while the boxes clearly overlap. Both are 2 wide, so they touch
    // at a distance of 2; counting only below 1.5 keeps the edges of the sweep out of it.
    size_t pairsWhileInside = 0;
    size_t events = 0;
    for (int i = 0; i <= 40; ++i) {
        // Goes from -5 to 5 in 41 frames. Steps of 0.25 are exact in binary, so x is exactly 0 at
        // i = 20 and the equality test below is reliable.
        const float x = -5.0f + 0.25f * static_cast<float>(i);
        probe->SetPosition({x, 0, 0});
        if (GetParam() == Listener::OnProbeOnceInside && x == 0.0f)
            listener = &probe->AddComponent<TriggerListener>();
        runner.Step();
        // Added up after every frame, since the list is read for the latest fixed step. With
        // longer frames, events of an earlier step within the frame could be missed.
        events += engine->Physics().Raw().Triggers().size();
        if (std::abs(x) < 1.5f)
            pairsWhileInside = std::max(pairsWhileInside, engine->Physics().Raw().PairCount());
    }
    // Null only in the None case, because the late listener has been added by the time the sweep
    // ends. That one joins in the middle of the overlap and must still hear one enter and one
    // exit.
    if (listener == nullptr) {
        EXPECT_EQ(pairsWhileInside, 0u);
        EXPECT_EQ(events, 0u);
    } else {
        EXPECT_EQ(pairsWhileInside, 1u);
        EXPECT_EQ(listener->enters, 1);
        EXPECT_EQ(listener->exits, 1);
    }
}

std::string ListenerName(const ::testing::TestParamInfo<Listener>& info) {
    // A new Listener value needs its name here in the same position, or the lookup reads past the
    // end. GoogleTest accepts only letters, digits and underscores in these names and requires
    // them to differ.
    static constexpr const char* kNames[] = {"None", "OnProbe", "OnBox", "OnProbeOnceInside"};
    return kNames[static_cast<int>(info.param)];
}

// Runs the sweep once for each listener placement, with ListenerName giving the suffix by which a
// failing case can be recognised.
INSTANTIATE_TEST_SUITE_P(Listeners, TriggerPairs,
                         ::testing::Values(Listener::None, Listener::OnProbe, Listener::OnBox,
                                           Listener::OnProbeOnceInside),
                         ListenerName);

}  // namespace
}  // namespace engine
