/*
 * Runs the real MainGame scene without a window and checks the board that MakeCube builds under
 * MjMastObj. Start0 creates the tiles and their counts inside the call; the runner then advances
 * frames, which removes old tiles and lets the physics move the new ones. The fixture tests cover
 * lookup, building, the kinematic switch and an editor save and load. The parameterised tests
 * build chosen levels in engines of their own and check that the tiles stay where they were
 * placed, whether they start awake or asleep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/TableName.h"
#include "tests/support/GameTestSupport.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

// The play field the level designs are laid out for (docs/play-field.md).
constexpr float kFieldMinX = 72.0f, kFieldMaxX = 128.0f, kFieldMaxZ = 102.0f;

// Members are declared in the order they depend on each other: the runner refers to the engine, so
// it is built after it and destroyed before it. root and cube point into the loaded scene and do
// not own anything.
class MainGame : public ::testing::Test {
  protected:
    MainGame() : eng(testing::MakeEngine(TB_ASSET_DIR)), runner(*eng) {
        // The scene has to be loaded before the lookups below. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(eng->LoadSceneNow("MainGame"));
        testing::RemovePlayFlow(*eng);  // these tests send the builder's messages themselves
        root = eng->Find("MjMastObj");
        cube = eng->Find("Scripts")->GetComponent<MakeCube>();
    }

    std::unique_ptr<engine::Engine> eng;
    engine::HeadlessRunner runner;
    Object* root = nullptr;
    MakeCube* cube = nullptr;
};

TEST_F(MainGame, HoldsTheObjectsThePlayCodeLooksUp) {
    ASSERT_NE(root, nullptr);
    // With identity rotation and a scale of one, the root moves its children by 25 along z and
    // changes nothing else about them.
    EXPECT_EQ(root->Position(), Vec3(0, 0, 25));
    EXPECT_EQ(root->Rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(root->LossyScale(), Vec3(1.0f));
    for (const char* name : {"Scripts", "MastBallObjets", "ItemObjects", "PaddleBody",
                             "StartTargat", "StartFireObject", "wLeft", "wRight", "wTop"}) {
        EXPECT_NE(eng->Find(name), nullptr) << name;
    }
    EXPECT_NE(eng->MainCamera(), nullptr);
    for (const char* path :
         {"UiPanel/MenuPanel/Canvas/TextLevel", "UiPanel/MenuPanel/Canvas/TextTiles",
          "UiPanel/MenuPanel/Canvas/TextScore",
          "UiPanel/MenuPanel/Canvas/Editor/KinematicToggle"}) {
        EXPECT_NE(eng->FindPath(path), nullptr) << path;
    }
    EXPECT_NE(cube->KinematicToggle.Get(), nullptr);
}

TEST_F(MainGame, Start0BuildsAndCountsTheBoardInsideTheCall) {
    cube->Start0(0);
    EXPECT_FALSE(MakeCube::shared.LevelLoadFailed);
    // Nothing has been removed yet, so the tiles left equal the tiles built. No frame is stepped
    // in this test, which proves that the counts are ready when Start0 returns.
    EXPECT_EQ(MakeCube::shared.CardAmount, MakeCube::shared.CardDefAmount);
    // Children whose names start with S are the ones that count as tiles; blocks, named with
    // another letter, must not enter CardAmount.
    int sRecords = 0;
    for (Object* o : root->Children())
        sRecords += o->Name()[0] == 'S';
    EXPECT_EQ(MakeCube::shared.CardAmount, sRecords);
    EXPECT_GT(sRecords, 0);
    EXPECT_TRUE(eng->GetLog().HasLine("Start0..."));
}

TEST_F(MainGame, TheKinematicSwitchActsOnlyOnChanges) {
    cube->Start0(75);
    Object* toggleObject = eng->FindPath("UiPanel/MenuPanel/Canvas/Editor/KinematicToggle");
    auto* toggle = toggleObject->GetComponent<engine::Toggle>();
    // An empty board would satisfy either expectation, so this helper means something only after
    // Start0 has built tiles.
    auto allKinematic = [&](bool expected) {
        for (Object* o : root->Children()) {
            if (o->GetComponent<engine::RigidBody>()->IsKinematic() != expected)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(allKinematic(false));
    toggle->Set(true);  // the flag starts true: the first switch-on does nothing
    EXPECT_TRUE(allKinematic(false));
    EXPECT_EQ(eng->GetLog().CountContaining("CheckKinematicToggle"), 0);
    // This is the first real change, from the flag's initial true to false, so it is logged
    // although the tiles were dynamic already. No frame runs in between, so Set has to reach the
    // builder within the call.
    toggle->Set(false);
    EXPECT_TRUE(eng->GetLog().HasLine("CheckKinematicToggle False"));
    cube->CheckKinematicToggle();  // no change: nothing
    EXPECT_EQ(eng->GetLog().CountContaining("CheckKinematicToggle False"), 1);
    toggle->Set(true);
    EXPECT_TRUE(eng->GetLog().HasLine("CheckKinematicToggle True"));
    EXPECT_TRUE(allKinematic(true));
}

TEST_F(MainGame, ALevelSavedFromTheEditorLoadsBackInPlace) {
    testing::ScopedWorkDir dir("maingame-editor");
    cube->Start0(150);
    cube->SetAllObjToKinematic(true);  // freeze so that nothing moves between save and compare
    struct Snapshot {
        std::string name;
        Vec3 position, euler, scale;
    };
    std::vector<Snapshot> before;
    for (Object* o : root->Children())
        before.push_back({o->Name(), o->Position(), o->EulerAngles(), o->LocalScale()});
    // Kept to show later that loading counts the new tiles afresh and does not add them to the old
    // ones.
    const int tiles = MakeCube::shared.CardAmount;

    eng->SendMessage(*eng->Find("Scripts"), "OnButton_Save", 0);
    eng->SendMessage(*eng->Find("Scripts"), "OnButton_Load", 0);
    EXPECT_EQ(root->ChildCount(), 2 * before.size())
        << "old and new stand together until the frame ends";
    // Ending the frame removes the old tiles. Before this step indices 0 and up would not be sure
    // to name the loaded ones.
    runner.Step();
    ASSERT_EQ(root->ChildCount(), before.size());
    EXPECT_EQ(MakeCube::shared.CardAmount, tiles);
    // Tiles are matched by index, so loading must also keep the order in which they were saved.
    for (size_t i = 0; i < before.size(); ++i) {
        Object* o = root->Child(i);
        ASSERT_EQ(o->Name(), before[i].name);
        for (int a = 0; a < 3; ++a) {
            // Positions pass through text with two decimals, hence the tolerance of 0.01. Scales
            // are written as whole numbers and must come back exactly.
            EXPECT_NEAR(o->Position()[a], before[i].position[a], 0.01f) << o->Name();
            EXPECT_EQ(o->LocalScale()[a], before[i].scale[a]) << o->Name();
        }
    }
}

// Every level of the catalogue builds a board that rests where its design put it.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, BuildsDynamicAndSettlesInPlace) {
    const int index = GetParam();
    auto eng = testing::MakeEngine(TB_ASSET_DIR);
    ASSERT_TRUE(eng->LoadSceneNow("MainGame"));
    testing::RemovePlayFlow(*eng);
    Object* root = eng->Find("MjMastObj");
    ASSERT_EQ(eng->SendMessage(*eng->Find("Scripts"), "Start0", index), 1);
    ASSERT_FALSE(MakeCube::shared.LevelLoadFailed) << TableName::ResourcePath(index);

    int sRecords = 0;
    std::vector<Vec3> placed;
    for (Object* o : root->Children()) {
        sRecords += o->Name()[0] == 'S';
        auto* body = o->GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr) << o->Name();
        // The tiles must be free to move, or the settling check below would pass without testing
        // anything.
        EXPECT_FALSE(body->IsKinematic()) << o->Name();
        EXPECT_TRUE(body->settings.startAsleep) << o->Name();
        // Built awake here, so that the board has to come to rest by itself: that is what
        // lets the game start every board asleep.
        body->settings.startAsleep = false;
        placed.push_back(o->Position());
    }
    EXPECT_EQ(MakeCube::shared.CardDefAmount, sRecords);
    EXPECT_EQ(MakeCube::shared.CardAmount, sRecords);

    engine::HeadlessRunner runner(*eng);
    runner.RunFor(5.0f);
    // The children are fetched again, since a tile could have been removed during the run. The
    // count must match before placed[i] can be compared with child i.
    const std::vector<Object*> children = root->Children();
    ASSERT_EQ(children.size(), placed.size()) << "nothing may leave the board at rest";
    for (size_t i = 0; i < children.size(); ++i) {
        const Vec3 p = children[i]->Position();
        SCOPED_TRACE(children[i]->Name());
        EXPECT_GT(p.y, 0.0f);
        EXPECT_GT(p.x, kFieldMinX);
        EXPECT_LT(p.x, kFieldMaxX);
        EXPECT_LT(p.z, kFieldMaxZ);
        // Being inside the field is not enough: a tile that slid or dropped by 0.05 or more means
        // the design does not rest by itself.
        EXPECT_LT(glm::length(p - placed[i]), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryLevel, ::testing::Range(0, TableName::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // Catalogue names repeat, but test names must be unique, so the index
                             // goes in front: level 0 becomes 0_01_me_Y33.
                             return std::to_string(param.param) + "_" +
                                    std::string(
                                        TableName::NameLevelbuf[static_cast<size_t>(param.param)]);
                         });

// A board that starts asleep stands where one built awake comes to rest, and waking all of it
// changes nothing: starting asleep skips the settling, not a part of the physics.
class StartedAsleep : public ::testing::TestWithParam<int> {
  protected:
    // tiles holds plain pointers into the world of eng and is valid only while that engine lives.
    // Moving a Board keeps them valid, because the engine itself stays at its address.
    struct Board {
        std::unique_ptr<engine::Engine> eng;
        std::vector<Object*> tiles;
    };
    static Board Build(int index, bool asleep) {
        Board board{testing::MakeEngine(TB_ASSET_DIR), {}};
        EXPECT_TRUE(board.eng->LoadSceneNow("MainGame"));
        testing::RemovePlayFlow(*board.eng);
        board.eng->SendMessage(*board.eng->Find("Scripts"), "Start0", index);
        board.tiles = board.eng->Find("MjMastObj")->Children();
        for (Object* o : board.tiles) {
            // The flag has to be set before the first step, so callers must not step the engine
            // until Build has returned.
            o->GetComponent<engine::RigidBody>()->settings.startAsleep = asleep;
        }
        return board;
    }
    // True for a board without tiles as well, which is why the test first asserts that there are
    // more than ten.
    static bool AllAsleep(const Board& board) {
        for (Object* o : board.tiles) {
            if (!o->GetComponent<engine::RigidBody>()->IsSleeping()) {
                return false;
            }
        }
        return true;
    }
};

TEST_P(StartedAsleep, AgreesWithASettledBoardAndStaysPutWhenWoken) {
    const int index =
        GetParam() >= 0
            ? GetParam()
            : testing::LevelWithMostRecords(testing::MakeEngine(TB_ASSET_DIR)->GetResources());
    // Both builds write to the same MakeCube::shared, so from here on the test compares the
    // objects and not the counters.
    Board asleep = Build(index, true);
    Board settled = Build(index, false);
    ASSERT_EQ(asleep.tiles.size(), settled.tiles.size());
    ASSERT_GT(asleep.tiles.size(), 10u);
    engine::HeadlessRunner asleepRunner(*asleep.eng);
    engine::HeadlessRunner settledRunner(*settled.eng);
    asleepRunner.Step();
    settledRunner.Step();
    EXPECT_TRUE(AllAsleep(asleep));
    // One step is too short for the awake board to come to rest. This shows that the flag makes
    // the difference between the two.
    EXPECT_FALSE(AllAsleep(settled));
    settledRunner.RunFor(5.0f);
    // Comparing positions makes sense only once the second board has stopped, so the test ends
    // here if it has not.
    ASSERT_TRUE(AllAsleep(settled));

    std::vector<Vec3> placed;
    for (size_t i = 0; i < asleep.tiles.size(); ++i) {
        placed.push_back(asleep.tiles[i]->Position());
        EXPECT_LT(glm::length(placed[i] - settled.tiles[i]->Position()), 0.05f)
            << asleep.tiles[i]->Name();
    }
    for (Object* o : asleep.tiles) {
        o->GetComponent<engine::RigidBody>()->AddForce(Vec3(0.0f));  // wakes it
    }
    asleepRunner.Step();
    // Without this check a force that woke nothing would let the final AllAsleep pass with no
    // physics having run.
    EXPECT_FALSE(AllAsleep(asleep));
    asleepRunner.RunFor(5.0f);
    EXPECT_TRUE(AllAsleep(asleep));
    for (size_t i = 0; i < asleep.tiles.size(); ++i) {
        EXPECT_LT(glm::length(asleep.tiles[i]->Position() - placed[i]), 0.05f)
            << asleep.tiles[i]->Name();
    }
}

// The fullest board (-1), and boards with blocks and with pictures.
INSTANTIATE_TEST_SUITE_P(Boards, StartedAsleep, ::testing::Values(-1, 100, 130, 230));

}  // namespace
}  // namespace game
