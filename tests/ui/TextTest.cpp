/*
 * Covers text from font file to finished mesh: glyph lookup in the atlas, UTF-8 decoding, and the
 * quads a text component builds when a frame runs. The component tests change a property, run a
 * frame and then inspect the mesh, since the expected geometry appears with the frame and not with
 * the assignment. A small recording effect shows when a rebuild took place and how many vertices
 * it handled.
 */
#include <algorithm>

#include "tests/ui/UiFixture.h"

namespace uitest {
namespace {

TEST(FontAtlas, BakesTheInterfaceFaceAndRefusesFilesThatAreNoFont) {
    engine::FontAtlas font;
    ASSERT_TRUE(font.Load(engine::FontAtlas::DefaultFontPath()));
    EXPECT_GT(font.Find(1, 'A').advance, 0.0f);
    EXPECT_GT(font.Find(2, 'A').advance, font.Find(0, 'A').advance) << "sizes differ";
    // The code point 0x4E00 is a Chinese character the baked face is expected to lack, so its
    // lookup has to give the same advance as the question mark.
    EXPECT_EQ(font.Find(1, 0x4E00).advance, font.Find(1, '?').advance) << "missing reads as ?";
    EXPECT_EQ(font.LevelFor(20), 0);
    EXPECT_EQ(font.LevelFor(56), 1);
    EXPECT_EQ(font.LevelFor(400), engine::FontAtlas::kLevels - 1);

    std::string error;
    engine::FontAtlas bad;
    EXPECT_FALSE(bad.Load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // An ordinary text file, so the load has to fail even where the path can be read.
    EXPECT_FALSE(bad.Load("/etc/hostname", &error));
    EXPECT_FALSE(bad.Loaded());
}

TEST(Utf8, DecodesCodePointsAndReadsBrokenBytesAsQuestionMarks) {
    // In order: one byte for 'a', two for U+00D7, three for U+2605, a byte that cannot start a
    // sequence, and a three-byte sequence cut off after two. The cut sequence must read as a
    // single question mark and use up both its bytes, which leaves i at the end.
    const std::string s = "a\xC3\x97\xE2\x98\x85\xFF\xE2\x98";
    size_t i = 0;
    EXPECT_EQ(engine::NextCodepoint(s, i), 'a');
    EXPECT_EQ(engine::NextCodepoint(s, i), 0xD7u);
    EXPECT_EQ(engine::NextCodepoint(s, i), 0x2605u);
    EXPECT_EQ(engine::NextCodepoint(s, i), static_cast<uint32_t>('?'));
    EXPECT_EQ(engine::NextCodepoint(s, i), static_cast<uint32_t>('?'));
    EXPECT_EQ(i, s.size());
}

/// Records every rebuild it is handed.
struct RecordingEffect : engine::ComponentOf<RecordingEffect>, engine::MeshEffect {
    int calls = 0;
    int lastCount = 0;
    // Leaves the buffer as it is, so recording does not alter the mesh under test.
    void ModifyMesh(engine::TextMeshBuffer& buffer) override {
        ++calls;
        lastCount = buffer.CurrentVertCount();
    }
};

struct TextTest : UiFixture {
    Object* label = nullptr;
    engine::Text* text = nullptr;
    void SetUp() override {
        label = Widget("Label", {600, 100}, {0, 0, 0});
        text = &label->AddComponent<engine::Text>();
        text->fontSize = 48;
    }
    /// Left and right ends of the drawn glyphs, in local units.
    std::pair<float, float> Extent() const {
        // The bounds start reversed so that the first vertex replaces both; an empty mesh returns
        // them unchanged, with the left end greater than the right.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : text->mesh) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return {lo, hi};
    }
};

TEST_F(TextTest, EveryCharacterIsOneQuadLineFeedsAndSpacesIncluded) {
    text->text = "A B\nC";
    Frame();
    // Five characters at four vertices each. Character n starts at vertex 4n, so the space is at
    // 4, the line feed at 12 and C at 16.
    ASSERT_EQ(text->mesh.size(), 5u * 4u);
    const auto& m = text->mesh;
    // Vertices 0 and 2 of a quad are opposite corners; when they coincide the quad has no area.
    EXPECT_EQ(m[4].position, m[6].position) << "the space draws nothing";
    EXPECT_EQ(m[12].position, m[14].position) << "the line feed draws nothing";
    EXPECT_LT(m[16].position.y, m[0].position.y) << "C sits on the second line";
    std::vector<engine::TextVertex> stream;
    engine::TextMeshBuffer(text->mesh).GetTriangleStream(stream);
    // Two triangles per quad make six stream vertices, so five characters give 30.
    ASSERT_EQ(stream.size(), 30u);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(stream[6 + k].position, m[4 + order[k]].position);
    }
}

TEST_F(TextTest, EffectsRunOnEachRebuildAndOnlyWhenTheGeometryChanges) {
    auto& effect = label->AddComponent<RecordingEffect>();
    text->text = "12";
    Frame();
    // Nothing changed since the frame before, so this one must not call the effect again.
    Frame();
    EXPECT_EQ(effect.calls, 1);
    EXPECT_EQ(effect.lastCount, 8);
    text->color = Vec4(1, 0, 0, 0.5f);  // a fade does not move a glyph
    Frame();
    EXPECT_EQ(effect.calls, 1);
    text->text = "123";
    Frame();
    EXPECT_EQ(effect.calls, 2);
    EXPECT_EQ(effect.lastCount, 12);
    width = 540;  // a new screen scale picks another baked size
    Frame();
    EXPECT_EQ(effect.calls, 3);
}

TEST_F(TextTest, AlignmentPlacesLinesInsideTheRectangleAndLongTextsShrinkToFit) {
    text->text = "Level";
    text->align = engine::TextAlign::Left;
    Frame();
    // The label is 600 wide and centred on its origin, so its edges lie at -300 and 300 in local
    // units.
    EXPECT_NEAR(Extent().first, -300.0f, 6.0f);
    text->align = engine::TextAlign::Right;
    Frame();
    EXPECT_NEAR(Extent().second, 300.0f, 6.0f);
    text->align = engine::TextAlign::Center;
    Frame();
    // A centred line reaches equally far to both sides, so its two ends add up to about zero.
    EXPECT_NEAR(Extent().first + Extent().second, 0.0f, 6.0f);

    text->text = "A text far too long for a six hundred unit wide label";
    Frame();
    EXPECT_GE(Extent().first, -300.5f);
    EXPECT_LE(Extent().second, 300.5f);
}

TEST_F(TextTest, ABufferWriteOutsideTheCornersIsIgnored) {
    text->text = "ab";
    Frame();
    // The buffer writes through to the component's own mesh, which is why the checks below read
    // text->mesh.
    engine::TextMeshBuffer buffer(text->mesh);
    engine::TextVertex v;
    v.position = Vec3(99, 99, 0);
    // Two characters have vertices 0 to 7, so 8 and -1 fall just outside and the write to 7 is the
    // last one that counts.
    buffer.SetVertex(v, 8);
    buffer.SetVertex(v, -1);
    buffer.SetVertex(v, 7);
    EXPECT_EQ(text->mesh.size(), 8u);
    EXPECT_EQ(text->mesh[7].position, v.position);
}

}  // namespace
}  // namespace uitest
