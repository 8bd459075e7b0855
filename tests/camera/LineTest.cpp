/*
 * Checks how a list of scene objects becomes the corners of a LineRenderer. LineDraw passes its
 * points to LineController at start, and the controller then writes their world positions into the
 * line as frames are updated. The tests change the objects or the list between frames and read
 * line.points after the next Step.
 */
#include <gtest/gtest.h>

#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/LineController.h"
#include "tests/support/GameTestSupport.h"

namespace {

using engine::Object;
using engine::Vec3;
using game::LineController;

class Lines : public testing::Test {
  protected:
    std::unique_ptr<engine::Engine> eng = game::testing::MakeEngine(TB_TEST_ASSETS);
    engine::HeadlessRunner runner{*eng, 1.0f / 60.0f};

    /// A line object with its renderer and controller, and three points, as a template that
    /// the designer's LineDraw hands over.
    Object* Build() {
        // Points and MyLine refer to siblings by name, and instantiating the definition turns
        // those names into references to the new objects.
        const engine::Json def = engine::Json::parse(R"({
          "name": "LineRoot",
          "children": [
            {"name": "A", "position": [1, 0, 0]},
            {"name": "B", "position": [2, 0, 0]},
            {"name": "C", "position": [3, 0, 0]},
            {"name": "Line", "components": [{"type": "LineRenderer", "width": 0.2},
                                            {"type": "LineController"}]},
            {"name": "Designer", "components": [
              {"type": "LineDraw", "Points": ["A", "B", "C"], "MyLine": "Line"}]}
          ]})");
        return eng->Builder().InstantiateDefinition(def, Vec3(0.0f), engine::Quat(1, 0, 0, 0), nullptr);
    }
    engine::LineRenderer& LineOf(Object& root) {
        return *root.FindChild("Line")->GetComponent<engine::LineRenderer>();
    }
};

TEST_F(Lines, LineDrawHandsItsPointsOverAtStartAndTheLineFollowsThem) {
    Object* root = Build();
    ASSERT_NE(root, nullptr);
    engine::LineRenderer& line = LineOf(*root);
    runner.Step();
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.points[0], Vec3(1, 0, 0));
    EXPECT_EQ(line.points[2], Vec3(3, 0, 0));

    // Moving a point moves its corner in the same frame's update.
    root->FindChild("B")->SetPosition({2, 5, 0});
    runner.Step();
    EXPECT_EQ(line.points[1], Vec3(2, 5, 0));
    // Moving the parent moves every corner: positions are world positions.
    root->SetPosition({0, 0, 10});
    runner.Step();
    EXPECT_EQ(line.points[0], Vec3(1, 0, 10));
}

TEST_F(Lines, AnEmptyListGivesALineOfNoPositions) {
    Object* o = eng->GetWorld().Create("Line");
    auto& line = o->AddComponent<engine::LineRenderer>();
    // Two seeded positions tell a list not yet given from an empty one: the controller leaves them
    // alone until SetLine is called, and the empty list then clears them.
    line.points = {Vec3(0.0f), Vec3(1.0f)};
    auto& controller = eng->Registry().AddBehaviour<LineController>(*o);
    runner.Step();
    EXPECT_EQ(line.points.size(), 2u);  // nothing given yet: the line is left alone
    controller.SetLine({});
    runner.Step();
    EXPECT_TRUE(line.points.empty());
}

TEST_F(Lines, ARemovedPointDropsOutAndTheLineClosesUp) {
    Object* root = Build();
    engine::LineRenderer& line = LineOf(*root);
    runner.Step();
    eng->Remove(*root->FindChild("B"));
    // A removal takes effect at the end of a frame, so B can still supply a corner in the first of
    // these updates. The second one builds the line from A and C alone.
    runner.Step(2);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[0], Vec3(1, 0, 0));
    EXPECT_EQ(line.points[1], Vec3(3, 0, 0));
}

}  // namespace
