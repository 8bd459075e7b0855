/*
 * Follows boards through the output end of the tool: placed pieces become layout text, that text
 * is read back by ParseLayoutText, and GenerateLevels ties designs to the level table. The reader
 * and the folder lookup act as the reference, so a change to the written format or the paths shows
 * up as a mismatch. Positions are whole hundredths when written and floating-point units when
 * read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/Scripts/LayoutText.h"
#include "game/Scripts/TableName.h"
#include "tools/levelcheck/LevelFiles.h"
#include "tools/levelgen/Generator.h"
#include "tools/levelgen/LayoutWriter.h"
#include "tools/levelgen/LevelNames.h"

namespace levels {
namespace {

TEST(LayoutWriter, WritesTheEditorsDecoratedLines) {
    PlacedObject tile;
    tile.face = 6;
    tile.x = 10400;
    tile.y = 200;
    tile.z = 5500;
    PlacedObject block;
    block.kind = PieceKind::Block;
    block.face = 33;
    block.x = 9680;
    block.y = 100;
    block.z = 3000;
    block.scaleX = 300;
    // Fields are padded to fixed widths, and the third is a running index shared by tiles and
    // blocks, so the block gets 001. Scale is written as it stands, 300 for a block three cells
    // long. The lone comma closes the list and is not a piece.
    EXPECT_EQ(WriteLayoutText({tile, block}),
              "\"S01,006,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+\n"
              "\"B01,033,001,09680,00100,03000,0000,0000,0000,300,100,100,*\"+\n"
              ",\n");
}

TEST(LayoutWriter, AGeneratedBoardReadsBackThroughTheGamesReader) {
    // Mixes winds, plain tiles, a removable tile, two separate blocks and a derived layer, so both
    // kinds of record make the trip.
    const auto designs = ParseDesigns(R"(level 01_me_Y33
faces rows bamboo,circles numbers run
layer 0
  WoooW
  o#C#o
  ooooo
layer 1 ridge-z
end
)",
                                      "t.txt");
    const auto placed = PlaceBoard(designs.at(0));
    const ParsedLayout layout = ParseLayoutText(WriteLayoutText(placed));
    EXPECT_EQ(layout.skipped, 0);
    // Must hold before the loop, which pairs the two lists by index and so also checks that order
    // survives.
    ASSERT_EQ(layout.objects.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const BoardObject& read = layout.objects[i];
        const PlacedObject& wrote = placed[i];
        // The name read back keeps the start of the record: characters 0 to 2 are the type code
        // and 4 to 6 the padded face.
        EXPECT_EQ(read.name.substr(0, 3), TypeCode(wrote.kind));
        // Rounding is needed because a float times 100 may land just under the whole number, and a
        // plain cast would then lose one.
        EXPECT_EQ(std::lround(read.position.x * 100.0f), wrote.x) << i;
        EXPECT_EQ(std::lround(read.position.y * 100.0f), wrote.y) << i;
        EXPECT_EQ(std::lround(read.position.z * 100.0f), wrote.z) << i;
        EXPECT_EQ(std::lround(read.scale.x), wrote.scaleX) << i;
        EXPECT_EQ(read.name.substr(4, 3), game::LayoutText::FormatD(wrote.face, 3)) << i;
    }
}

TEST(LevelFiles, CountsPiecesTheBuilderWouldDrop) {
    const ParsedLayout layout = ParseLayoutText(
        "\"S01,006,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+\n"
        "\"S01,006,001,10400,00200,05500,0000,0000,*\"+\n"                   // short: no scale
        "\"S01,006,002,1x400,00200,05500,0000,0000,0000,100,100,100,*\"+\n"  // not a number
        "\"stray text*\"+\n"
        ",\n");
    EXPECT_EQ(layout.objects.size(), 1u);
    // The short, non-numeric and stray lines count one each; the closing comma counts as nothing.
    EXPECT_EQ(layout.skipped, 3);
    EXPECT_EQ(ParseLayoutText(",\n").skipped, 0);
}

TEST(LevelNames, FilesLandWhereTheBoardBuilderLooks) {
    const auto names = DistinctLevelNames();
    ASSERT_EQ(names.size(), 195u);
    std::map<std::string, int> perFolder;
    for (const std::string& name : names) {
        const std::string path = LevelFilePath(name);
        // The folder text already ends in a slash, so the name is appended directly.
        EXPECT_EQ(path, std::string(game::TableName::FolderFor(name)) + name + ".txt");
        ++perFolder[path.substr(0, path.rfind('/'))];
    }
    // The four folders add up to the 195 names: 60 + 60 + 64 + 11. A folder that received no file
    // would read as 0 here.
    EXPECT_EQ(perFolder["LevelTab/LevelE"], 60);
    EXPECT_EQ(perFolder["LevelTab/LevelM"], 60);
    EXPECT_EQ(perFolder["LevelTab/LevelH"], 64);
    EXPECT_EQ(perFolder["LevelTab/LevelS"], 11);
    EXPECT_EQ(names.front(), "01_me_Y33");
    EXPECT_EQ(LevelFilePath("10_sp_Y151"), "LevelTab/LevelS/10_sp_Y151.txt");
}

// Passing true allows a set of designs that leaves table names out, so a test can give one or two
// levels and still reach the error it wants.
std::string GenerateError(const std::string& text) {
    try {
        GenerateLevels(ParseDesigns(text, "g.txt"), true);
    } catch (const DesignError& error) {
        return error.what();
    }
    return "";
}

TEST(Generator, RefusesDesignsThatDoNotMatchTheTable) {
    // These bodies lack the "level" line, so each case can put its own name in front. They differ
    // in suit but not in shape.
    const std::string one = "faces rows bamboo\nlayer 0\n  ooo\nend\n";
    const std::string other = "faces rows circles\nlayer 0\n  ooo\nend\n";
    EXPECT_NE(GenerateError("level 99_me_Y99\n" + one).find("not in the level table"),
              std::string::npos);
    EXPECT_NE(
        GenerateError("level 01_me_Y33\n" + one + "level 01_me_Y33\n" + one).find("designed twice"),
        std::string::npos);
    // Faces alone do not make a new board.
    EXPECT_NE(GenerateError("level 01_me_Y33\n" + one + "level 02_me_Y27\n" + other)
                  .find("02_me_Y27 is the same board as 01_me_Y33"),
              std::string::npos);
    EXPECT_THROW(GenerateLevels(ParseDesigns("level 01_me_Y33\n" + one, "g.txt"), false),
                 DesignError);  // the other 194 names have no design
}

TEST(Generator, LevelsComeInTableOrderWithTheirCounts) {
    // In the first board, the three middle cells of the long row are the ones with neighbours on
    // all four sides, which gives the three tiles of the inner layer. The total is 3 + 5 + 3 + 3 =
    // 14.
    const std::string text =
        "level 01_me_Y33\nfaces diamond bamboo,circles numbers band\ntint warm checker\n"
        "layer 0\n  .ooo.\n  ooDoo\n  .ooo.\nlayer 1 inner\nend\n"
        "level 10_sp_Y151\nfaces rings characters\nlayer 0\n  r.r\n  .r.\nend\n";
    const auto levels = GenerateLevels(ParseDesigns(text, "g.txt"), true);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].relativePath, "LevelTab/LevelE/01_me_Y33.txt");
    EXPECT_EQ(levels[1].relativePath, "LevelTab/LevelS/10_sp_Y151.txt");
    EXPECT_EQ(levels[0].tilesS, 14);  // 11 below, 3 raised on the middle row
    EXPECT_EQ(levels[0].layers, 2);
    EXPECT_EQ(levels[1].tilesS, 3);
}

}  // namespace
}  // namespace levels
