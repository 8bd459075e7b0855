/*
 * Tests World on its own, without an Engine, so the tests do the frame loop's work: RunStarts,
 * then RunFrame, then FlushRemovals with the current time. Removal has two steps, scheduling and
 * flushing, and handles are used to see on which side of the flush an object is gone. The rest
 * covers look-ups by name and path, parenting, survivors of a scene clear, and world matrices that
 * are kept between reads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Writes every handler call into a shared journal so tests can read the order back.
class Journal final : public BehaviourOf<Journal> {
  public:
    Journal(std::vector<std::string>& out, std::string label)
        : out_(out), label_(std::move(label)) {}
    void OnCreate() override { out_.push_back(label_ + ".create"); }
    void OnStart() override { out_.push_back(label_ + ".start"); }
    void OnFrame() override { out_.push_back(label_ + ".frame"); }
    void OnRemove() override { out_.push_back(label_ + ".remove"); }

  private:
    // A reference, so the vector must outlive the behaviour. The tests declare the vector before
    // the world, which is therefore destroyed first.
    std::vector<std::string>& out_;
    std::string label_;
};

TEST(World, HandlesReadAsGoneAfterRemovalAndSlotReuse) {
    World world;
    Object* a = world.Create("A");
    ObjectRef ref = a->Ref();
    world.ScheduleRemoval(*a);
    EXPECT_TRUE(ref) << "removal waits for the end of the frame";
    world.FlushRemovals(0.0);
    EXPECT_FALSE(ref);

    Object* b = world.Create("B");  // likely reuses A's slot with a new generation
    // Checked again after the create: if the new object took the old slot, a handle that compared
    // the slot alone would now point at B.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(b->Ref());
}

TEST(World, RemovingAParentTakesItsChildren) {
    World world;
    Object* parent = world.Create("Parent");
    ObjectRef child = world.Create("Child", parent)->Ref();
    ObjectRef grandchild = world.Create("Grandchild", child.Get())->Ref();
    // Only the parent is scheduled; the flush takes the child and the grandchild with it.
    world.ScheduleRemoval(*parent);
    world.FlushRemovals(0.0);
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandchild);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(World, DelayedRemovalIsDueAfterItsDelayAndTheEarliestScheduleStands) {
    World world;
    world.SetClock(10.0);
    ObjectRef late = world.Create("Late")->Ref();
    ObjectRef early = world.Create("Early")->Ref();
    // Delays count from the clock at 10.0: late is due at 12.0, and early at 15.0 until the
    // request for 10.5 replaces it. An object goes when the flush time equals its due time, and
    // these values are exact in binary, so the equal comparisons hold.
    world.ScheduleRemoval(*late.Get(), 2.0f);
    world.ScheduleRemoval(*early.Get(), 5.0f);
    world.ScheduleRemoval(*early.Get(), 0.5f);  // a sooner request wins

    world.FlushRemovals(10.4);
    EXPECT_TRUE(late);
    EXPECT_TRUE(early);
    world.FlushRemovals(10.5);
    EXPECT_TRUE(late);
    EXPECT_FALSE(early);
    world.FlushRemovals(11.99);
    EXPECT_TRUE(late);
    world.FlushRemovals(12.0);
    EXPECT_FALSE(late);
}

TEST(World, FindsByNameAndBySlashPath) {
    World world;
    Object* ui = world.Create("UiPanel");
    Object* menu = world.Create("MenuPanel", ui);
    Object* canvas = world.Create("Canvas", menu);
    Object* text = world.Create("TextLevel", canvas);
    world.Create("TextLevel");  // a root of the same name comes first for name look-ups

    EXPECT_EQ(world.FindPath("UiPanel/MenuPanel/Canvas/TextLevel"), text);
    EXPECT_EQ(world.FindPath("/UiPanel/MenuPanel/Canvas/TextLevel"), text);
    // Each step of a path must be a direct child, so leaving out MenuPanel finds nothing.
    EXPECT_EQ(world.FindPath("UiPanel/Canvas"), nullptr);
    EXPECT_EQ(world.FindPath(""), nullptr);
    // A path asked of an object starts at its children and leaves out its own name.
    EXPECT_EQ(ui->FindPath("MenuPanel/Canvas"), canvas);
    EXPECT_NE(world.FindByName("TextLevel"), text);
    EXPECT_EQ(world.FindByName("NoSuchThing"), nullptr);
}

// The tree is A with two children named Child, the first holding Deep and, below that, Target;
// then B with Deep and Child; then a root named Target. Each name occurs in several places, so the
// result shows the search order.
TEST(World, FindByNameLooksAtEveryRootFirstThenDepthFirstInChildOrder) {
    World world;
    Object* a = world.Create("A");
    Object* b = world.Create("B");
    Object* aChild = world.Create("Child", a);
    Object* aGrandchild = world.Create("Deep", aChild);
    world.Create("Deep", b);
    Object* second = world.Create("Child", a);
    world.Create("Child", b);
    world.Create("Target", aGrandchild);
    Object* rootTarget = world.Create("Target");

    EXPECT_EQ(world.FindByName("Target"), rootTarget) << "a root wins over any descendant";
    EXPECT_EQ(world.FindByName("Child"), aChild) << "the first root's subtree, first child first";
    EXPECT_EQ(world.FindByName("Deep"), aGrandchild)
        << "a parent's whole subtree before its next sibling";
    // Takes Deep and the inner Target along. The next Child is then A's second one, ahead of B's,
    // and the one Deep left is under B.
    world.ScheduleRemoval(*aChild);
    world.FlushRemovals(0.0);
    EXPECT_EQ(world.FindByName("Child"), second);
    EXPECT_NE(world.FindByName("Deep"), nullptr);
    EXPECT_EQ(world.FindByName("Deep")->Parent(), b);
}

TEST(World, ChildrenKeepTheirOrderAndWorldPlacementWhenReparented) {
    World world;
    Object* root = world.Create("Root");
    root->SetLocalPosition({0, 0, 25});
    Object* a = world.Create("A", root);
    Object* b = world.Create("B", root);
    Object* c = world.Create("C", root);
    ASSERT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(root->Child(0), a);
    EXPECT_EQ(root->Child(2), c);

    b->SetLocalPosition({1, 0, 5});
    // 25 from the root plus 5 of its own.
    EXPECT_FLOAT_EQ(b->Position().z, 30.0f);
    // With true the world position is kept, so the local z is rewritten from 5 to 30. With false,
    // further down, the local 30 is kept and the root's 25 is added again, giving 55.
    b->SetParent(nullptr, true);
    EXPECT_FLOAT_EQ(b->Position().z, 30.0f);
    EXPECT_EQ(root->ChildCount(), 2u);
    // The gap closes: C moves from index 2 to 1 and the order stays.
    EXPECT_EQ(root->Child(1), c);

    b->SetParent(root, false);
    EXPECT_FLOAT_EQ(b->LocalPosition().z, 30.0f);
    EXPECT_FLOAT_EQ(b->Position().z, 55.0f);
}

TEST(World, InactiveParentHidesItsSubtree) {
    World world;
    Object* panel = world.Create("Panel");
    Object* button = world.Create("Button", panel);
    EXPECT_TRUE(button->ActiveInHierarchy());
    panel->SetActive(false);
    // The button's own flag is untouched, so it would show again once the panel is active.
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_FALSE(button->ActiveInHierarchy());
}

// The create line is written as the component is added, before RunStarts. Of four RunFrame calls
// three are noted, the third after the removal was scheduled, and scheduling twice still gives one
// remove line.
TEST(World, StartComesBeforeTheFirstFrameAndRemovalCallsOnRemoveOnce) {
    std::vector<std::string> journal;
    World world;
    Object* o = world.Create("O");
    o->AddComponent<Journal>(journal, "o");
    world.RunStarts();
    world.RunFrame();
    world.RunFrame();
    world.ScheduleRemoval(*o);
    world.ScheduleRemoval(*o);
    world.RunFrame();  // still there until the end of the frame
    world.FlushRemovals(0.0);
    world.RunFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"o.create", "o.start", "o.frame", "o.frame",
                                                 "o.frame", "o.remove"}));
}

TEST(World, ObjectsMadeDuringAFrameStartBeforeTheirFirstFrame) {
    std::vector<std::string> journal;
    World world;

    class Spawner final : public BehaviourOf<Spawner> {
      public:
        explicit Spawner(std::vector<std::string>& j) : j_(j) {}
        void OnFrame() override {
            // Without this flag the second frame would spawn another object and add a further
            // create line.
            if (!spawned_) {
                spawned_ = true;
                Object* o = GetObject().GetWorld().Create("Spawned");
                o->AddComponent<Journal>(j_, "spawned");
            }
        }

      private:
        std::vector<std::string>& j_;
        bool spawned_ = false;
    };

    world.Create("Spawner")->AddComponent<Spawner>(journal);
    world.RunStarts();
    world.RunFrame();  // creates; the new one is not run this frame
    // Gives the spawned object its start before the second frame reaches it.
    world.RunStarts();
    world.RunFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"spawned.create", "spawned.start", "spawned.frame"}));
}

TEST(World, ClearSceneKeepsSurvivorsWithTheirChildren) {
    World world;
    Object* keeper = world.Create("Keeper");
    ObjectRef kid = world.Create("Kid", keeper)->Ref();
    ObjectRef gone = world.Create("Gone")->Ref();
    world.MarkSurvivor(*keeper);
    // Works at once, with no flush. The child survives through its marked parent, though it was
    // not marked itself.
    world.ClearScene();
    EXPECT_TRUE(keeper->Ref());
    EXPECT_TRUE(kid);
    EXPECT_FALSE(gone);
    // Clear, unlike ClearScene, takes survivors too.
    world.Clear();
    EXPECT_FALSE(kid);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The world matrix is kept between calls; every kind of move up the chain must still show.
TEST(World, AKeptWorldMatrixFollowsEveryMoveUpTheChain) {
    World world;
    Object* top = world.Create("Top");
    Object* mid = world.Create("Mid", top);
    Object* leaf = world.Create("Leaf", mid);
    Object* other = world.Create("Other");
    leaf->SetLocalPosition({1.0f, 0.0f, 0.0f});
    // Column 3 of the matrix holds the translation, which is the leaf's world position.
    auto at = [&] { return Vec3(leaf->WorldMatrix()[3]); };
    // Reading before the first move matters: it makes the world keep a matrix that the moves must
    // then make out of date.
    EXPECT_EQ(at(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(at(), Vec3(1.0f, 0.0f, 0.0f)) << "a second read gives the kept matrix";

    // The moves build on one another, so their order is part of the expected values. Top at 10
    // gives 10 + 1 = 11; the quarter turn about z swings the leaf's offset from x to y, giving
    // (10, 1); doubling the scale makes it 2, and a local offset of 2 makes it 4. Under the new
    // parent the middle keeps its turn but loses top's position and scale, leaving (0, 2), and the
    // last move adds 5 in z.
    const struct {
        const char* what;
        std::function<void()> move;
        Vec3 expected;
    } moves[] = {
        {"top moves",
         [&] {
             top->SetLocalPosition({10.0f, 0.0f, 0.0f});
         },
         {11.0f, 0.0f, 0.0f}},
        {"middle turns",
         [&] {
             mid->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
         },
         {10.0f, 1.0f, 0.0f}},
        {"top grows", [&] { top->SetLocalScale(Vec3(2.0f)); }, {10.0f, 2.0f, 0.0f}},
        {"leaf moves",
         [&] {
             leaf->SetLocalPosition({2.0f, 0.0f, 0.0f});
         },
         {10.0f, 4.0f, 0.0f}},
        {"middle changes parent", [&] { mid->SetParent(other, false); }, {0.0f, 2.0f, 0.0f}},
        {"new parent moves",
         [&] {
             other->SetLocalPosition({0.0f, 0.0f, 5.0f});
         },
         {0.0f, 2.0f, 5.0f}},
    };
    for (const auto& m : moves) {
        m.move();
        const Vec3 p = at();
        EXPECT_NEAR(glm::length(p - m.expected), 0.0f, 1e-4f) << m.what;
        // Position is checked beside the matrix so that the two ways of asking cannot drift apart.
        EXPECT_NEAR(glm::length(leaf->Position() - m.expected), 0.0f, 1e-4f) << m.what;
    }
}

}  // namespace
}  // namespace engine
