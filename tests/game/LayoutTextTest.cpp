/*
 * Checks how board layouts become text and text becomes layouts again. A value goes from a vector
 * through the writers to fields of fixed width with a comma after each; Split and the StringTo
 * readers bring it back, picking three neighbouring fields by index. ParseRecord joins these steps
 * for one record of twelve fields. Tables of inputs and results fix the edges: width, sign,
 * rounding and missing fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Scripts/LayoutText.h"

namespace game {
namespace {

TEST(LayoutText, RemoveDecorationDeletesTheSixCharactersAnywhereAndKeepsSpaces) {
    // Double quote, plus, carriage return, line feed, tab and apostrophe go; the star and the
    // space in "a b" stay.
    EXPECT_EQ(LayoutText::RemoveDecoration("\"S01,006,*\"+\r\n\t'a b'"), "S01,006,*a b");
    EXPECT_EQ(LayoutText::RemoveDecoration(""), "");
}

TEST(LayoutText, SplitKeepsEmptyPieces) {
    const auto parts = LayoutText::Split(",a,,b,", ',');
    // Four commas make five pieces, so a record that ends in a comma splits into one piece more
    // than it has fields.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0], "");
    EXPECT_EQ(parts[1], "a");
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(parts[4], "");
}

struct NumberCase {
    const char* field;
    int value;
    bool isNumber;
};

TEST(LayoutText, IntegerReaderTable) {
    const NumberCase cases[] = {
        {"00104", 104, true},   {"", 0, true},       {"0", 0, true},
        {"99999", 99999, true}, {"180", 180, true},  {"100000", 0, false},  // six digits
        {"-00005", -5, true},  // the editor's own negative coordinate
        {"-0320", -320, true},  {"-", 0, false},     {"--001", 0, false},
        {"1O400", 0, false},    {" 0104", 0, false}, {"-100000", 0, false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(LayoutText::IsNumber(c.field), c.isNumber);
        // A short field that is not a number, such as "-", has no agreed value, so its 0 in the
        // table is not compared. From six characters on the value counts even when the field is
        // rejected: "100000" must read as 0.
        if (c.isNumber || std::string(c.field).size() >= 6) {
            EXPECT_EQ(LayoutText::Str2Int(c.field), c.value);
        }
    }
    // Without the check a non-digit still reads as the old format did: code minus 48.
    EXPECT_EQ(LayoutText::Str2Int("1A"), 10 + ('A' - 48));
}

// One vector goes to three writers that differ in unit and width: hundredths in five digits,
// tenths in four, whole units in three. A minus sign comes on top of the digits.
struct WriterCase {
    glm::vec3 value;
    const char* position;
    const char* rotation;
    const char* scale;
};

TEST(LayoutText, WritersTable) {
    const WriterCase cases[] = {
        {{1.5f, 0.0f, 0.0f}, "00150,00000,00000,", "0015,0000,0000,", "001,000,000,"},
        {{359.995f, 90.0f, 0.0f}, "35999,09000,00000,", "0000,0900,0000,", "359,090,000,"},
        {{104.0f, 2.0f, 55.0f}, "10400,00200,05500,", "1040,0020,0550,", "104,002,055,"},
        {{0.0299999f, 180.7f, 89.9999f}, "00003,18070,09000,", "0000,1807,0900,", "000,180,089,"},
        {{-3.2f, 0.0f, 0.0f}, "-00320,00000,00000,", "-0032,0000,0000,", "-003,000,000,"},
        {{-3.25f, -0.005f, -104.0f}, "-00325,00000,-10400,", "-0033,0000,-1040,", "-003,000,-104,"},
    };
    // Positions and rotations round, scales drop the fraction: 89.9999 becomes 09000, 0900 and
    // 089. The rotation 359.995 rounds to 3600 tenths, a full turn, and is written as 0000. A
    // value that rounds to zero loses its sign.
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(LayoutText::PositionToString(c.value), c.position);
        EXPECT_EQ(LayoutText::RotateToString(c.value), c.rotation);
        EXPECT_EQ(LayoutText::ScaleToString(c.value), c.scale);
    }
}

TEST(LayoutText, WrittenPositionsReadBackIncludingNegativeOnes) {
    for (float v : {0.0f, 1.5f, 30.0f, 104.0f, 999.99f, -3.25f, -0.5f, -100.0f}) {
        SCOPED_TRACE(v);
        const std::string text = LayoutText::PositionToString({v, v, v});
        const auto fields = LayoutText::Split(text, ',');
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(LayoutText::IsNumber(fields[static_cast<size_t>(i)]));
        const glm::vec3 back = LayoutText::StringToPosition(fields, 0);
        // The text keeps hundredths, so the tolerance is one hundredth and a little float error.
        EXPECT_NEAR(back.x, v, 0.0105f);
        EXPECT_NEAR(back.z, v, 0.0105f);
    }
}

// The editor saves and loads the same board again and again: nothing may creep.
TEST(LayoutText, EveryWrittenValueSurvivesSavingAndLoadingAgain) {
    for (int hundredths = -20000; hundredths <= 20000; hundredths += 7) {
        const float v = static_cast<float>(hundredths) / 100.0f;
        std::string position = LayoutText::PositionToString({v, -v, v});
        std::string rotation = LayoutText::RotateToString({v, -v, v});
        for (int round = 0; round < 3; ++round) {
            const auto p = LayoutText::Split(position, ',');
            const auto r = LayoutText::Split(rotation, ',');
            const std::string p2 = LayoutText::PositionToString(LayoutText::StringToPosition(p, 0));
            const std::string r2 = LayoutText::RotateToString(LayoutText::StringToRotate(r, 0));
            // The first text is the reference, not v, because a rotation has already lost its
            // second decimal there.
            ASSERT_EQ(p2, position) << v;
            ASSERT_EQ(r2, rotation) << v;
        }
    }
    EXPECT_EQ(LayoutText::PositionToString({-3.25f, 0.0f, 0.0f}), "-00325,00000,00000,");
}

TEST(LayoutText, VectorReadersScaleTheirFields) {
    const auto f =
        LayoutText::Split("S01,006,000,10400,00200,05500,0900,1800,0005,180,100,050,", ',');
    // The second argument is the index of the first of three fields: 10400 at index 3 gives 104,
    // 0005 at index 8 gives 0.5.
    EXPECT_EQ(LayoutText::StringToPosition(f, 3), glm::vec3(104.0f, 2.0f, 55.0f));
    const glm::vec3 r = LayoutText::StringToRotate(f, 6);
    EXPECT_FLOAT_EQ(r.x, 90.0f);
    EXPECT_FLOAT_EQ(r.y, 180.0f);
    EXPECT_FLOAT_EQ(r.z, 0.5f);
    EXPECT_EQ(LayoutText::StringToScale(f, 9), glm::vec3(180.0f, 100.0f, 50.0f));
}

// badField counts from 0 at the name and is compared only for BadNumber.
struct RecordCase {
    const char* piece;
    RecordStatus status;
    size_t badField;
};

TEST(LayoutText, ParseRecordTable) {
    // Twelve fields are complete with or without the closing comma. Six are no record at all,
    // while seven or eleven make one that is Short.
    const RecordCase cases[] = {
        {"S01,006,000,10400,00200,05500,0000,0000,0000,180,180,180,", RecordStatus::Ok, 0},
        {"S01,006,000,10400,00200,05500,0000,0000,0000,180,180,180", RecordStatus::Ok, 0},
        {"", RecordStatus::NotARecord, 0},
        {",", RecordStatus::NotARecord, 0},
        {"S01,006,000,10400,00200,05500", RecordStatus::NotARecord, 0},  // six fields
        {"S01,006,000,10400,00200,05500,0000", RecordStatus::Short, 0},
        {"S01,006,000,10400,00200,05500,0000,0000,0000,180,180", RecordStatus::Short, 0},
        {"S01,006,000,104OO,00200,05500,0000,0000,0000,180,180,180,", RecordStatus::BadNumber, 3},
        {"S01,006,000,10400,00200,055000,0000,0000,0000,180,180,180,", RecordStatus::BadNumber, 5},
        {"S01,0x6,000,10400,00200,05500,0000,0000,0000,180,180,180,", RecordStatus::BadNumber, 1},
        {"S01,006,000,-01000,00200,05500,0000,0000,0000,180,180,180,", RecordStatus::Ok, 0},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.piece);
        LayoutRecord record;
        size_t bad = 0;
        EXPECT_EQ(LayoutText::ParseRecord(c.piece, record, &bad), c.status);
        if (c.status == RecordStatus::BadNumber) {
            EXPECT_EQ(bad, c.badField);
        }
    }
    LayoutRecord negative;
    // Index 10 is the last row, so a row inserted before it would shift this check to another
    // piece.
    ASSERT_EQ(LayoutText::ParseRecord(cases[10].piece, negative), RecordStatus::Ok);
    EXPECT_FLOAT_EQ(negative.position.x, -10.0f);
}

TEST(LayoutText, FaceMaterialAndBuiltName) {
    EXPECT_EQ(LayoutText::FaceMaterialPath(0), "CellsMaterils/Genel/MjColor0");
    EXPECT_EQ(LayoutText::FaceMaterialPath(6), "CellsMaterils/Genel/MjColor6");
    EXPECT_EQ(LayoutText::FaceMaterialPath(90), "CellsMaterils/Genel/MjColor90");
    // Face 90 still has its own material; 91 and 95 fall back to number 0.
    EXPECT_EQ(LayoutText::FaceMaterialPath(91), "CellsMaterils/Genel/MjColor0");
    EXPECT_EQ(LayoutText::FaceMaterialPath(95), "CellsMaterils/Genel/MjColor0");
    EXPECT_EQ(LayoutText::BuiltName("S01", 6, 0), "S01,006,000");
    EXPECT_EQ(LayoutText::BuiltName("B01", 95, 12), "B01,095,012");
}

}  // namespace
}  // namespace game
