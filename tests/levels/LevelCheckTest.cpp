#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

namespace levels {
namespace {

BoardObject Tile(float x, float z, int layer = 0, char kind = 'S') {
    BoardObject o;
    o.name = std::string(1, kind) + "01,000,000";
    o.position = {x, 1.0f + 2.0f * static_cast<float>(layer), z};
    return o;
}

BoardObject Block(float x, float z, float scaleX, float scaleZ) {
    BoardObject o = Tile(x, z, 0, 'B');
    o.scale = {scaleX, 100.0f, scaleZ};
    return o;
}

bool HasFault(const LevelReport& report, const std::string& what) {
    for (const std::string& fault : report.faults) {
        if (fault.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(CheckBoard, ACleanBoardHasNoFaultAndItsCounts) {
    const std::vector<BoardObject> board = {Tile(98.4f, 60.0f), Tile(101.6f, 60.0f),
                                            Tile(100.0f, 60.0f, 1), Tile(100.0f, 64.2f, 0, 'C'),
                                            Block(100.0f, 40.0f, 300.0f, 100.0f)};
    const LevelReport report = CheckBoard(board, 0);
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.tilesS, 3);
    EXPECT_EQ(report.tilesC, 1);
    EXPECT_EQ(report.blocksB, 1);
    EXPECT_EQ(report.layers, 2);
    EXPECT_NEAR(report.boxMin.x, 95.5f, 1e-3f);
    EXPECT_NEAR(report.boxMax.z, 66.2f, 1e-3f);
    const std::string line = FormatReportLine(7, "01_me_Y33", report);
    EXPECT_EQ(line.substr(0, 14), "  7 01_me_Y33 ");
    EXPECT_EQ(line.substr(line.size() - 2), "ok");
}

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
    const LevelReport report = CheckBoard(open, 0);
    EXPECT_FALSE(HasFault(report, "walled in")) << FormatReportLine(0, "open", report);
}

}  // namespace
}  // namespace levels

namespace levels {
namespace {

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
}

TEST(LargestTileStep, TheBiggestJumpEitherWayBetweenNeighbours) {
    const std::vector<int> tiles = {12, 15, 59, 14, 20, 0, 139, 30};
    const TileStep all = LargestTileStep(tiles, 0, tiles.size());
    EXPECT_EQ(all.first, 6u);  // 139 down to 30; the empty entry is left out
    EXPECT_EQ(all.from, 139);
    EXPECT_EQ(all.to, 30);
    EXPECT_NEAR(all.ratio, 139.0 / 30.0, 1e-9);
    const TileStep early = LargestTileStep(tiles, 0, 4);
    EXPECT_EQ(early.first, 2u);
    EXPECT_NEAR(early.ratio, 59.0 / 14.0, 1e-9);
    EXPECT_DOUBLE_EQ(LargestTileStep({}, 0, 10).ratio, 1.0);
}

}  // namespace
}  // namespace levels
