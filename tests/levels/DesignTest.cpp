/*
 * Checks the two steps before placement: ParseDesigns turning design text into Design values, and
 * FaceOf choosing a face number from a scheme, a glyph and a cell. Parser errors are matched with
 * their file and line. The face tests build a scheme in code through RowsOf, so they do not depend
 * on the parser. Expected numbers follow the suits in blocks of nine: characters from 0, bamboo
 * from 9, circles from 18.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/levelgen/Design.h"
#include "tools/levelgen/Faces.h"

namespace levels {
namespace {

constexpr const char* kTwoLayers = R"(# a comment
level 01_me_Y33
title Little step
symmetry mirror-x
faces rows/2 bamboo,circles numbers run
tint warm layer 1
layer 0
  ooo
  oWo
layer 1 offset x
  oo
layer 2 ridge-x C
end
)";

TEST(DesignParser, ReadsEveryPartOfADesign) {
    const auto designs = ParseDesigns(kTwoLayers, "test.txt");
    ASSERT_EQ(designs.size(), 1u);
    const Design& d = designs[0];
    EXPECT_EQ(d.name, "01_me_Y33");
    EXPECT_EQ(d.title, "Little step");
    EXPECT_EQ(d.symmetry, Symmetry::MirrorX);
    EXPECT_EQ(d.faces.pattern, BandPattern::Rows);
    EXPECT_EQ(d.faces.bandSize, 2);
    EXPECT_EQ(d.faces.suits, (std::vector<Suit>{Suit::Bamboo, Suit::Circles}));
    EXPECT_EQ(d.faces.numbers, NumberRule::Run);
    ASSERT_EQ(d.faces.warm.size(), 1u);
    EXPECT_EQ(d.faces.warm[0].where, WarmTint::Where::Layer);
    ASSERT_EQ(d.layers.size(), 3u);
    // The indentation is stripped from art rows, while their line numbers are kept beside them.
    EXPECT_EQ(d.layers[0].art, (std::vector<std::string>{"ooo", "oWo"}));
    EXPECT_EQ(d.layers[0].artLines, (std::vector<int>{8, 9}));
    EXPECT_TRUE(d.layers[1].offsetX);
    EXPECT_FALSE(d.layers[1].offsetZ);
    // This layer has no drawn rows: it is derived by the ridge-x rule, and the glyph after the
    // keyword is the one it is filled with.
    EXPECT_EQ(d.layers[2].source, LayerSource::RidgeX);
    EXPECT_EQ(d.layers[2].glyph, 'C');
}

TEST(DesignParser, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"level a\nfaces rows bamboo\nshape round\n", "d.txt:3: unknown keyword \"shape\""},
        {"level a\nfaces rows bamboo\nlayer 1\n  o\nend\n", "d.txt:3: layers are numbered"},
        {"level a\nlayer 0\n  o\nend\n", "d.txt:4: level a has no \"faces\" line"},
        {"level a\nfaces rows bamboo\n  o\n", "d.txt:3: art row outside an art layer"},
        {"level a\nfaces rows bamboo\nlayer 0\n  o\n", "level a has no \"end\""},
        {"level a\nsymmetry round\n", "d.txt:2: symmetry is one of"},
        {"level a\nfaces rows wood\n", "d.txt:2: unknown suit"},
        {"level a\nfaces rows bamboo\nlayer 0 pyramid\n", "d.txt:3: layer 0 is drawn as art"},
        {"lvl a\n", "d.txt:1: expected \"level <name>\""},
    };
    for (const Case& c : cases) {
        try {
            ParseDesigns(c.text, "d.txt");
            // Without this, a text that parses cleanly would pass the case unnoticed.
            ADD_FAILURE() << "no error for:\n" << c.text;
        } catch (const DesignError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << error.what() << "\nwanted: " << c.expected;
        }
    }
}

// Leaves bandSize and warm at their defaults; the tests rely on bands one row deep and on no tint
// until they add one.
FaceScheme RowsOf(std::vector<Suit> suits) {
    FaceScheme scheme;
    scheme.pattern = BandPattern::Rows;
    scheme.suits = std::move(suits);
    scheme.numbers = NumberRule::Mirror;
    return scheme;
}

TEST(Faces, SuitBandsAndMirroredNumbers) {
    // In the cell, the first value is the layer, the second and third are offsets from the centre
    // in quarter cells, and the last is the row. An offset of -8 is two cells, so the number is 1
    // + 2 = 3 and the bamboo face is 9 + 2 = 11.
    const FaceScheme scheme = RowsOf({Suit::Bamboo, Suit::Circles});
    // Row 0 bamboo, row 1 circles; the number rises by one per cell out from the centre line.
    EXPECT_EQ(FaceOf(scheme, 'o', {0, 0, 0, 3, 0}), 9);    // bamboo 1
    EXPECT_EQ(FaceOf(scheme, 'o', {0, -8, 0, 1, 0}), 11);  // bamboo 3, two cells left
    EXPECT_EQ(FaceOf(scheme, 'o', {0, 4, 0, 4, 1}), 19);   // circles 2
    EXPECT_EQ(FaceOf(scheme, 'k', {0, 4, 0, 4, 1}), 1);    // characters whatever the band
}

TEST(Faces, WindsPointTheWayOfTheirSide) {
    const FaceScheme scheme = RowsOf({Suit::Bamboo});
    EXPECT_EQ(FaceOf(scheme, 'W', {0, 0, 12, 0, 0}), 30);   // far end: north
    EXPECT_EQ(FaceOf(scheme, 'W', {0, 0, -12, 0, 0}), 28);  // paddle end: south
    // In these cells the larger offset decides: 20 to the left outweighs 4 towards the far end.
    EXPECT_EQ(FaceOf(scheme, 'W', {0, -20, 4, 0, 0}), 29);  // left: west
    EXPECT_EQ(FaceOf(scheme, 'W', {0, 20, -4, 0, 0}), 27);  // right: east
}

TEST(Faces, WarmTintGildsTilesButNotJadeOnes) {
    FaceScheme scheme = RowsOf({Suit::Characters});
    scheme.warm.push_back({WarmTint::Where::Layer, 1});
    EXPECT_EQ(FaceOf(scheme, 'o', {0, 0, 0, 0, 0}), 0);
    // The gold form of a face is its plain number plus 42, so character 1 goes from 0 to 42.
    EXPECT_EQ(FaceOf(scheme, 'o', {1, 0, 0, 0, 0}), 42);
    EXPECT_EQ(FaceOf(scheme, 'r', {1, 0, 0, 0, 0}), 31 + 42);
    // A jade face lies in 84 to 90 already; adding 42 would push it out of that range.
    const int jade = FaceOf(scheme, 'C', {1, 0, 0, 0, 0});
    EXPECT_GE(jade, 84);
    EXPECT_LE(jade, 90);
    EXPECT_EQ(FaceOf(scheme, 'R', {0, 0, 0, 0, 0}), 31 + 42);  // already gold: not twice
}

TEST(Faces, GlyphKinds) {
    EXPECT_EQ(KindOfGlyph('.'), GlyphKind::Empty);
    EXPECT_EQ(KindOfGlyph('o'), GlyphKind::CountingTile);
    EXPECT_EQ(KindOfGlyph('B'), GlyphKind::CountingTile);  // gold bamboo, not a block
    EXPECT_EQ(KindOfGlyph('C'), GlyphKind::RemovableTile);
    EXPECT_EQ(KindOfGlyph('#'), GlyphKind::Block);
    EXPECT_EQ(KindOfGlyph('|'), GlyphKind::Block);
    EXPECT_EQ(KindOfGlyph('x'), GlyphKind::Unknown);
}

}  // namespace
}  // namespace levels
