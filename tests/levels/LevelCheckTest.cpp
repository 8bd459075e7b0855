/*
 * Checks the level tools on small hand-built boards: the fault report for one board, the likeness
 * of two, the comparison of a named set, and the jumps in tile count along a list. Tile and Block
 * build the objects fed to the checks, and the expected numbers rest on their sizes: a tile covers
 * 3 by 4 units in plan and layers lie 2 units apart. Neighbours 3.2 apart in X or 4.2 apart in Z
 * therefore keep a gap of 0.2. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

namespace levels {
namespace {

// The kind is carried by the first letter of the name, so a board can mix S, C and B objects, or
// an unknown letter, through this one builder.
BoardObject Tile(float x, float z, int layer = 0, char kind = 'S') {
    BoardObject o;
    o.name = std::string(1, kind) + "01,000,000";
    // Layer 0 has its centre at height 1 and each further layer adds 2, so layer 1 sits at 3.
    o.position = {x, 1.0f + 2.0f * static_cast<float>(layer), z};
    return o;
}

// The scales are in percent of a 3 by 4 footprint: scaleX 300 makes a block 9 wide, scaleZ 100
// leaves it 4 deep.
BoardObject Block(float x, float z, float scaleX, float scaleZ) {
    BoardObject o = Tile(x, z, 0, 'B');
    o.scale = {scaleX, 100.0f, scaleZ};
    return o;
}

// Matches a part of the text, so a test can name the kind of fault without repeating the whole
// message.
bool HasFault(const LevelReport& report, const std::string& what) {
    for (const std::string& fault : report.faults) {
        if (fault.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The upper tile at x 100 rests on both lower ones, which span 96.9 to 99.9 and 100.1 to 103.1.
// The gap between them is exactly the 0.2 that still passes.
TEST(CheckBoard, ACleanBoardHasNoFaultAndItsCounts) {
    const std::vector<BoardObject> board = {Tile(98.4f, 60.0f), Tile(101.6f, 60.0f),
                                            Tile(100.0f, 60.0f, 1), Tile(100.0f, 64.2f, 0, 'C'),
                                            Block(100.0f, 40.0f, 300.0f, 100.0f)};
    const LevelReport report = CheckBoard(board, 0);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.tilesS, 3);
    EXPECT_EQ(report.tilesC, 1);
    EXPECT_EQ(report.blocksB, 1);
    EXPECT_EQ(report.layers, 2);
    // The block sets this edge, not a tile: 100 - 9 / 2 = 95.5. The far edge in Z comes from the C
    // tile: 64.2 + 4 / 2 = 66.2.
    EXPECT_NEAR(report.boxMin.x, 95.5f, 1e-3f);
    EXPECT_NEAR(report.boxMax.z, 66.2f, 1e-3f);
    const std::string line = FormatReportLine(7, "01_me_Y33", report);
    // The level number is padded to three columns, which puts the name at a fixed place in the
    // line.
    EXPECT_EQ(line.substr(0, 14), "  7 01_me_Y33 ");
    EXPECT_EQ(line.substr(line.size() - 2), "ok");
}

// Each case looks for one expected fault among those reported; further faults on the same board do
// not fail it. The skipped count is handed in from outside, because a record that was skipped is
// not in the board to be found.
TEST(CheckBoard, FindsEachFault) {
    struct Case {
        const char* what;
        std::vector<BoardObject> board;
        int skipped;
    };
    BoardObject turned = Tile(100.0f, 60.0f);
    turned.euler = {0.0f, 90.0f, 0.0f};
    // A tile in a closed box of blocks: the ball can never reach it.
    const std::vector<BoardObject> boxed = {
        Tile(100.0f, 60.0f), Block(100.0f, 55.0f, 400.0f, 100.0f),
        Block(100.0f, 65.0f, 400.0f, 100.0f), Block(95.0f, 60.0f, 100.0f, 300.0f),
        Block(105.0f, 60.0f, 100.0f, 300.0f)};
    const Case cases[] = {
        {"overlap", {Tile(100.0f, 60.0f), Tile(102.0f, 60.0f)}, 0},
        {"overlap", {Tile(100.0f, 60.0f), Tile(103.1f, 60.0f)}, 0},  // gap 0.1 < 0.2
        {"unsupported", {Tile(100.0f, 60.0f), Tile(100.0f, 64.2f, 1)}, 0},
        {"unsupported", {Tile(100.0f, 60.0f), Tile(101.5f, 60.0f, 1)}, 0},  // on one edge
        {"outside the field", {Tile(100.0f, 60.0f), Tile(71.0f, 60.0f)}, 0},
        {"in the paddle area", {Tile(100.0f, 60.0f), Block(100.0f, 27.0f, 100.0f, 100.0f)}, 0},
        {"centre outside the tile area", {Tile(100.0f, 96.0f)}, 0},
        {"rotation not 0", {turned}, 0},
        {"no S tile", {Tile(100.0f, 60.0f, 0, 'C')}, 0},
        {"unknown kind", {Tile(100.0f, 60.0f), Tile(110.0f, 60.0f, 0, 'X')}, 0},
        {"record skipped: 2", {Tile(100.0f, 60.0f)}, 2},
        {"walled in by blocks", boxed, 0},
    };
    for (const Case& c : cases) {
        const LevelReport report = CheckBoard(c.board, c.skipped);
        EXPECT_TRUE(HasFault(report, c.what))
            << c.what << ": " << FormatReportLine(0, "case", report);
        EXPECT_NE(FormatReportLine(0, "case", report).find("FAULT"), std::string::npos);
    }
}

TEST(CheckBoard, AGapOfOneCellLetsTheBallIn) {
    // The same box with the front block split, leaving a 3.4-wide opening.
    const std::vector<BoardObject> open = {Tile(100.0f, 60.0f),
                                           Block(100.0f, 65.0f, 400.0f, 100.0f),
                                           Block(95.0f, 60.0f, 100.0f, 300.0f),
                                           Block(105.0f, 60.0f, 100.0f, 300.0f),
                                           Block(95.6f, 55.0f, 100.0f, 100.0f),
                                           Block(104.4f, 55.0f, 100.0f, 100.0f)};
    // Only the walled-in fault is ruled out here; other faults in the report would not fail the
    // test.
    const LevelReport report = CheckBoard(open, 0);
    EXPECT_FALSE(HasFault(report, "walled in")) << FormatReportLine(0, "open", report);
}

}  // namespace
}  // namespace levels

namespace levels {
namespace {

// The share is the number of common tile places divided by the places that either board has.
TEST(Likeness, SharesOfTilePlacesInThreeDimensions) {
    const std::vector<BoardObject> a = {Tile(90, 20), Tile(93.2f, 20), Tile(96.4f, 20),
                                        Tile(99.6f, 20)};
    std::vector<BoardObject> b = a;
    EXPECT_DOUBLE_EQ(Likeness(a, b), 1.0);
    // Half the places the same: 2 shared out of 6 either board has.
    b = {Tile(90, 20), Tile(93.2f, 20), Tile(90, 30), Tile(93.2f, 30)};
    EXPECT_DOUBLE_EQ(Likeness(a, b), 2.0 / 6.0);
    // The same plan one layer up shares nothing; blocks are not tiles.
    b = {Tile(90, 20, 1), Tile(93.2f, 20, 1), Tile(96.4f, 20, 1), Tile(99.6f, 20, 1),
         Block(90, 20, 100, 100)};
    EXPECT_DOUBLE_EQ(Likeness(a, b), 0.0);
    // C tiles are tiles too.
    b = {Tile(90, 20, 0, 'C'), Tile(93.2f, 20), Tile(96.4f, 20), Tile(99.6f, 20)};
    EXPECT_DOUBLE_EQ(Likeness(a, b), 1.0);
    // Two empty boards count as equal, although the division would be 0 by 0.
    EXPECT_DOUBLE_EQ(Likeness({}, {}), 1.0);
}

TEST(Likeness, ABoardMovedAcrossTheFieldIsTheSameBoard) {
    // Two layers, so the match has to hold for both at one shift.
    const std::vector<BoardObject> a = {Tile(90, 40), Tile(93.2f, 40), Tile(90, 44.2f),
                                        Tile(93.2f, 44.2f), Tile(91.6f, 42.1f, 1)};
    std::vector<BoardObject> moved;
    for (BoardObject o : a) {
        o.position += glm::vec3(1.6f, 0.0f, -2.1f);  // half a tile right, half towards the paddle
        moved.push_back(o);
    }
    // The shift found is the one that carries the second board back onto the first, so its signs
    // are opposite to the move above. Its y component holds the Z part.
    const Match same = BestMatch(a, moved);
    EXPECT_DOUBLE_EQ(same.share, 1.0);
    EXPECT_NEAR(same.shift.x, -1.6f, 1e-4f);
    EXPECT_NEAR(same.shift.y, 2.1f, 1e-4f);
    // Moving only the upper layer breaks the match of one of the two: the best is 4 of 6.
    moved = a;
    // The last tile is the single one on the upper layer. Four of five places still agree, and 5 +
    // 5 - 4 = 6 are in either board.
    moved.back().position.x += 1.6f;
    EXPECT_DOUBLE_EQ(Likeness(a, moved), 4.0 / 6.0);
}

// The limit is inclusive: seven and ten share exactly 0.7 and are still listed. The list runs from
// most to least alike (0.9, 0.78, 0.7), not by name, while the two names within a pair are in
// alphabetical order.
TEST(CompareDesigns, FindsEveryPairAtTheLimitAndTheMostAlike) {
    auto row = [](float x, float z, int n, int layer = 0) {
        std::vector<BoardObject> tiles;
        for (int i = 0; i < n; ++i) {
            tiles.push_back(Tile(x + 3.2f * static_cast<float>(i), z, layer));
        }
        return tiles;
    };
    std::map<std::string, std::vector<BoardObject>> boards;
    boards["ten"] = row(80, 50, 10);
    boards["nine moved"] = row(90, 70, 9);      // 9 of 10 once moved
    boards["seven"] = row(83.2f, 50, 7);        // 7 of 10 in place
    boards["raised ten"] = row(80, 50, 10, 1);  // same size, nothing in common
    boards["three"] = row(80, 50, 3);
    const DesignComparison found = CompareDesigns(boards, 0.7);
    // Has to stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(found.most.has_value());
    EXPECT_EQ(found.most->first, "nine moved");
    EXPECT_EQ(found.most->second, "ten");
    EXPECT_NEAR(found.most->match.share, 0.9, 1e-9);
    std::vector<std::string> pairs;
    for (const AlikePair& pair : found.tooAlike) {
        pairs.push_back(pair.first + "/" + pair.second);
    }
    // 9 vs 7: 7 of 9; 7 vs 10: 7 of 10; the others stay under 0.7.
    EXPECT_EQ(pairs, (std::vector<std::string>{"nine moved/ten", "nine moved/seven", "seven/ten"}));
    EXPECT_EQ(FormatMostAlike(found, 0.7),
              "most alike designs: nine moved and ten, 90.0% of tile places shared (ten moved X "
              "10.00 Z 20.00); 3 pairs at 70% or more");
    // Several shifts share seven places here, no shift at all among them. The one reported lines
    // up the first tiles of both rows, 80 to 83.2.
    EXPECT_EQ(FormatAlikePair(found.tooAlike[2]),
              "alike: seven and ten, 70.0% (ten moved X 3.20 Z 0.00)");
    // A single board forms no pair, so there is no most alike one to report.
    EXPECT_FALSE(CompareDesigns({{"one", row(80, 50, 3)}}, 0.6).most.has_value());
}

// The ratio is the larger count over the smaller, so rises and drops compare alike. The entry of 0
// also breaks the chain: 20 to 139 would be 6.95 and would win if it were bridged.
TEST(LargestTileStep, TheBiggestJumpEitherWayBetweenNeighbours) {
    const std::vector<int> tiles = {12, 15, 59, 14, 20, 0, 139, 30};
    const TileStep all = LargestTileStep(tiles, 0, tiles.size());
    EXPECT_EQ(all.first, 6u);  // 139 down to 30; the empty entry is left out
    EXPECT_EQ(all.from, 139);
    EXPECT_EQ(all.to, 30);
    EXPECT_NEAR(all.ratio, 139.0 / 30.0, 1e-9);
    // Within the first four entries the winner is 59 to 14, about 4.21, ahead of 15 to 59 at about
    // 3.93.
    const TileStep early = LargestTileStep(tiles, 0, 4);
    EXPECT_EQ(early.first, 2u);
    EXPECT_NEAR(early.ratio, 59.0 / 14.0, 1e-9);
    // With no neighbours to compare, the ratio is the neutral 1.0, even for a range that reaches
    // past the end of the list.
    EXPECT_DOUBLE_EQ(LargestTileStep({}, 0, 10).ratio, 1.0);
    // Indexes count from 0 but the text counts levels from 1, so index 6 is printed as levels 7
    // and 8.
    EXPECT_EQ(FormatTileStep(all, " overall"),
              "largest tile step overall: levels 7 and 8, 139 to 30 tiles, 4.63x");
}

}  // namespace
}  // namespace levels
