/*
 * Feeds small boards drawn as text through ParseDesigns and PlaceBoard, then checks the positions
 * and order of the pieces, the scaling of blocks and the errors for boards that cannot be built.
 * Coordinates are whole hundredths of a unit, so x 10000 is X 100. Neighbouring cells lie 320
 * apart in x and 420 in z, and layer 1 at y 300 is 200 above layer 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/levelgen/Board.h"
#include "tools/levelgen/Design.h"

namespace levels {
namespace {

Design DesignOf(const std::string& body) {
    const std::string text = "level 01_me_Y33\nfaces rows bamboo\n" + body + "end\n";
    return ParseDesigns(text, "board.txt").at(0);
}

// Parsing happens inside the try too, so the message may come from either step. An empty result
// means the board was accepted.
std::string ErrorOf(const std::string& body) {
    try {
        PlaceBoard(DesignOf(body));
    } catch (const DesignError& error) {
        return error.what();
    }
    return "";
}

int CountOnLayerY(const std::vector<PlacedObject>& objects, int y) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [y](const PlacedObject& o) { return o.y == y; }));
}

TEST(Board, PyramidSitsOnEveryTwoByTwoGroupAtTheCorners) {
    const auto objects = PlaceBoard(DesignOf("layer 0\n  ooo\n  ooo\n  ooo\nlayer 1 pyramid\n"));
    ASSERT_EQ(objects.size(), 13u);
    // A 3 x 3 base holds four overlapping 2 x 2 groups, hence 9 + 4 = 13 pieces.
    EXPECT_EQ(CountOnLayerY(objects, 100), 9);
    EXPECT_EQ(CountOnLayerY(objects, 300), 4);
    // The 3 x 3 base is centred on the field: its middle tile at X 100, Z 63; the pyramid's
    // tiles half a pitch (1.6, 2.1) from it.
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const PlacedObject& o) {
        return o.y == 100 && o.x == 10000 && o.z == 6300;
    }));
    for (const PlacedObject& o : objects) {
        if (o.y == 300) {
            EXPECT_EQ(std::abs(o.x - 10000), 160);
            EXPECT_EQ(std::abs(o.z - 6300), 210);
        }
    }
}

TEST(Board, RecordsGoLayerByLayerFarRowsFirstLeftToRight) {
    const auto objects = PlaceBoard(DesignOf("layer 0\n  oo\n  oo\nlayer 1 offset xz\n  o\n"));
    ASSERT_EQ(objects.size(), 5u);
    // Far rows have the larger z, so 6510 comes before 6090. The raised tile is last and, with
    // both offsets, sits where the four lower tiles meet.
    const std::vector<std::pair<int, int>> expected = {
        {9840, 6510}, {10160, 6510}, {9840, 6090}, {10160, 6090}, {10000, 6300}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(objects[i].x, expected[i].first) << i;
        EXPECT_EQ(objects[i].z, expected[i].second) << i;
    }
    EXPECT_EQ(objects[4].y, 300);
}

TEST(Board, ABlockRunIsOneScaledBlockCentredOnItsCells) {
    const auto objects = PlaceBoard(DesignOf("layer 0\n  ooooo\n  .###.\n"));
    const auto block = std::find_if(objects.begin(), objects.end(), [](const PlacedObject& o) {
        return o.kind == PieceKind::Block;
    });
    // Stops the test here, since the end iterator must not be dereferenced below.
    ASSERT_NE(block, objects.end());
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](const PlacedObject& o) { return o.kind == PieceKind::Block; }),
              1);
    EXPECT_EQ(block->x, 10000);
    // Three cells at 100 each give 300; the run covers columns 1 to 3 of 5, so its centre is the
    // board's centre.
    EXPECT_EQ(block->scaleX, 300);
    EXPECT_EQ(block->scaleZ, 100);
    EXPECT_EQ(block->face, 33);
}

TEST(Board, RejectsBoardsThePlayFieldCannotHold) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Each expected text is a fragment of the message. In the first case the half-column offset
    // puts the tile across columns 0 and 1, and column 1 is empty.
    const Case cases[] = {
        {"layer 0\n  o.o\nlayer 1 offset x\n  o\n", "unsupported tile at layer 1 row 0 column 0.5"},
        {"layer 0\n  o\nlayer 1\n  .o\n", "unsupported tile"},
        {"layer 0\n  o#o\nlayer 1 offset x\n  o\n", "a tile rests on a block"},
        {"layer 0\n  oooooooooooooooooo\n", "outside the tile area"},
        {"layer 0\n  C\n", "the board has no counting tile"},
        {"symmetry mirror-x\nlayer 0\n  oo.\n  ooo\n", "does not have the symmetry it claims"},
        {"symmetry mirror-z\nlayer 0\n  o.o\n  ooo\n", "does not have the symmetry it claims"},
        {"layer 0\n  o\nlayer 1\n  #\n", "blocks stand on the floor"},
        {"layer 0\n  ##########\n  o\n", "at most 9 cells"},
        {"layer 0\n  o?\n", "unknown glyph '?'"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.body);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "design:\n"
            << c.body << "error: " << error << "\nwanted: " << c.expected;
    }
}

TEST(Board, AcceptsTheSymmetryItClaims) {
    // Each row reads the same both ways and the first row equals the last, so both mirrors hold.
    // The next board's rows differ, so it claims mirror-x alone.
    EXPECT_EQ(ErrorOf("symmetry mirror-xz\nlayer 0\n  o.o\n  ooo\n  o.o\n"), "");
    EXPECT_EQ(ErrorOf("symmetry mirror-x\nlayer 0\n  #o.o#\n  .ooo.\nlayer 1 ridge-x\n"), "");
}

}  // namespace
}  // namespace levels
