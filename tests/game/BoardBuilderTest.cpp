/*
 * Checks how layout text becomes a board and how the layout editor turns a board back into text. A
 * record is a list of comma-separated fields ended by a star: type, face, a third number, then
 * position, rotation and scale with three fields each. BoardBuilder feeds such text to
 * MakeCube::BufferToCobe and looks at the children of the layout root, the returned counts and the
 * log. Editor adds a work folder and goes through the file that OnButton_Save writes and
 * OnButton_Load reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/MakeCube.h"
#include "tests/support/GameTestSupport.h"

namespace game {
namespace {

using engine::Object;

// Positions are in hundredths and rotations in tenths, while scale is taken as it stands: 10400 is
// 104.00, 0900 would be 90.0 and 180 is 180. The closing star is left to the caller.
constexpr const char* kSpecRecord = "S01,006,000,10400,00200,05500,0000,0000,0000,180,180,180,";

std::string Record(const std::string& type, const std::string& rest) {
    return type + "," + rest;
}

// A small scene with the board builder and the layout root, over templates without physics.
class BoardBuilder : public ::testing::Test {
  protected:
    // The runner needs a finished engine, so eng must stay declared before runner: members are set
    // up in the order of their declaration.
    BoardBuilder() : eng(testing::MakeEngine(TB_TEST_ASSETS)), runner(*eng) {
        EXPECT_TRUE(eng->LoadSceneNow("Board"));
        root = eng->Find("MjMastObj");
        cube = eng->Find("Scripts")->GetComponent<MakeCube>();
    }

    BuildResult Build(const std::string& text) { return MakeCube::BufferToCobe(*eng, *root, text); }
    // Gives an empty string when the first slot is missing or unset, so a comparison fails with a
    // readable message instead of a crash.
    std::string FirstMaterial(size_t child) const {
        auto* r = root->Child(child)->GetComponent<engine::MeshRenderer>();
        return r->materials.empty() || !r->materials[0] ? "" : r->materials[0]->path;
    }
    int Logged(const std::string& fragment) const {
        return eng->GetLog().CountContaining(fragment);
    }

    std::unique_ptr<engine::Engine> eng;
    engine::HeadlessRunner runner;
    Object* root = nullptr;
    MakeCube* cube = nullptr;
};

TEST_F(BoardBuilder, TheReferenceRecordBuildsOneCountedTileInPlace) {
    const BuildResult r = Build(std::string(kSpecRecord) + "*");
    EXPECT_EQ(r.tiles, 1);
    ASSERT_EQ(root->ChildCount(), 1u);
    Object* tile = root->Child(0);
    EXPECT_EQ(tile->Name(), "S01,006,000");
    EXPECT_NEAR(tile->LocalPosition().x, 104.0f, 1e-4);
    EXPECT_NEAR(tile->LocalPosition().y, 2.0f, 1e-4);
    // The record gives world positions: z is 55 in the world but 30 under the root, which is 25
    // further along.
    EXPECT_NEAR(tile->LocalPosition().z, 30.0f, 1e-4);
    EXPECT_NEAR(tile->Position().z, 55.0f, 1e-4);
    EXPECT_EQ(tile->LocalScale(), engine::Vec3(180.0f));
    EXPECT_EQ(FirstMaterial(0), "CellsMaterils/Genel/MjColor6");
    auto* renderer = tile->GetComponent<engine::MeshRenderer>();
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->materials[1]->path, "CellsMaterils/Genel/MjColor1") << "other slots stay";
}

TEST_F(BoardBuilder, RecordKindDecidesMaterialAndCount) {
    struct Case {
        const char* type;
        int tiles;
        const char* material;
    } cases[] = {
        {"S01", 1, "CellsMaterils/Genel/MjColor6"},
        {"B01", 0, "CellsMaterils/Genel/MjColor6"},
        {"X01", 0, "CellsMaterils/Genel/MjColor33"},  // the template's own material stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The boards pile up under one root across the cases, so each new object is found at the
        // old child count.
        const size_t before = root->ChildCount();
        const BuildResult r =
            Build(Record(c.type, "006,000,10400,00200,05500,0000,0000,0000,180,180,180,*"));
        EXPECT_EQ(r.tiles, c.tiles);
        ASSERT_EQ(root->ChildCount(), before + 1);
        EXPECT_EQ(root->Child(before)->Name(), std::string(c.type) + ",006,000");
        EXPECT_EQ(FirstMaterial(before), c.material);
    }
}

TEST_F(BoardBuilder, FaceNumbersOfNinetyOneAndAboveShowFaceZeroButKeepTheirName) {
    // The name keeps 095 even though the material is that of face 0, so code that reads the face
    // from the name still sees 95.
    Build("S01,095,007,10400,00200,05500,0000,0000,0000,100,100,100,*");
    EXPECT_EQ(root->Child(0)->Name(), "S01,095,007");
    EXPECT_EQ(FirstMaterial(0), "CellsMaterils/Genel/MjColor0");
}

TEST_F(BoardBuilder, RotationIsAppliedAsWorldEulerAngles) {
    // The angles are in tenths of a degree: 0900 is 90 and 0450 is 45.
    Build("S01,001,000,10000,00100,05000,0900,0450,0000,100,100,100,*");
    const engine::Vec3 e = root->Child(0)->EulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 0.05f);
    EXPECT_NEAR(e.y, 45.0f, 0.05f);
    EXPECT_NEAR(e.z, 0.0f, 0.05f);
}

TEST_F(BoardBuilder, RecordsThatCannotBeBuiltAreSkippedWithOneLineEach) {
    const std::string text =
        std::string(kSpecRecord) + "*" +
        "Q01,006,000,10400,00200,05500,0000,0000,0000,180,180,180,*" +   // no template
        "S01,006,000,10400,00200,05500,0000,0000,0000,180,*" +           // short
        "S01,006,000,1O400,00200,05500,0000,0000,0000,180,180,180,*" +   // letter O
        "S01,006,000,10400,00200,123456,0000,0000,0000,180,180,180,*" +  // six digits
        kSpecRecord + "*,";
    const BuildResult r = Build(text);
    EXPECT_EQ(r.tiles, 2);
    EXPECT_EQ(r.built, 2);
    // The four bad records in the middle are counted as skipped; the closing comma after the last
    // star is not a record and is not counted.
    EXPECT_EQ(r.skipped, 4);
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(Logged("Fbx/Q01"), 1);
    EXPECT_EQ(Logged("too few fields"), 1);
    // Fields are counted from 0 with the type as the first, so 3 is x and 5 is z.
    EXPECT_EQ(Logged("field 3 is not a number"), 1);
    EXPECT_EQ(Logged("field 5 is not a number"), 1);
}

// A layout of far more records than any board is refused whole with one line, at once.
TEST_F(BoardBuilder, AHugeLayoutIsRefusedWithOneLine) {
    const std::string record = std::string(kSpecRecord) + "*";
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += record;
    }
    // Cleared so that the check below proves the refusal is the one line logged, not one per
    // record.
    eng->GetLog().ClearCaptured();
    const BuildResult result = Build(text);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.tiles, 0);
    EXPECT_EQ(root->ChildCount(), 0u);
    ASSERT_EQ(eng->GetLog().Captured().size(), 1u);
    // The text ends in a star, and the empty piece after it is not counted: the message says
    // 100000, not 100001.
    EXPECT_EQ(eng->GetLog().Captured()[0].text, "layout refused: 100000 records, more than 2000");

    std::string largest;
    // Exactly the limit must pass; the refusal starts one record above it.
    for (std::size_t i = 0; i < kMaxLayoutRecords; ++i) {
        largest += record;
    }
    EXPECT_FALSE(Build(largest).refused) << "up to the limit a layout is built";
}

TEST_F(BoardBuilder, EmptyPiecesAndTheClosingLineBuildNothing) {
    for (const char* text : {",", "", "****", "*,*", ",\n"}) {
        SCOPED_TRACE(text);
        // The decoration is removed first, as the line break in the last text would otherwise be
        // part of a piece.
        const BuildResult r = Build(LayoutText::RemoveDecoration(text));
        EXPECT_EQ(r.tiles, 0);
        EXPECT_EQ(r.built, 0);
        EXPECT_EQ(r.skipped, 0);
    }
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(BoardBuilder, NegativeCoordinatesReadBackAsThemselves) {
    // The minus sign comes on top of the five digits: -00320 is -3.20.
    Build("S01,001,000,-00320,00100,02000,0000,0000,0000,100,100,100,*");
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_NEAR(root->Child(0)->Position().x, -3.2f, 1e-4);
    EXPECT_NEAR(root->Child(0)->Position().z, 20.0f, 1e-4);
}

TEST_F(BoardBuilder, AMissingLevelTextBuildsNothingAndIsFlagged) {
    // A value left from an earlier board, so that the zero below shows the failed load has reset
    // it.
    MakeCube::shared.CardAmount = 5;
    cube->Start0(0);  // the fixture assets hold no level texts
    EXPECT_TRUE(MakeCube::shared.LevelLoadFailed);
    EXPECT_EQ(MakeCube::shared.CardAmount, 0);
    EXPECT_EQ(MakeCube::shared.CardDefAmount, 0);
    EXPECT_EQ(root->ChildCount(), 0u);
    EXPECT_EQ(Logged("LevelTab/LevelE/01_me_Y33"), 1);
    EXPECT_TRUE(eng->GetLog().HasLine("Start0..."));

    cube->Start0(240);
    EXPECT_TRUE(MakeCube::shared.LevelLoadFailed) << "the empty entry is no level";
}

TEST_F(BoardBuilder, TriggerDelayTimeCountsDownWhileAboveZero) {
    MakeCube::shared.TriggerDelayTime = 0.1f;
    runner.SetFrameTime(0.05f);
    runner.Step();
    EXPECT_NEAR(MakeCube::shared.TriggerDelayTime, 0.05f, 1e-5);
    runner.Step(2);
    // The counter stops at the first value that is not above zero and is not set back to exactly
    // 0, so the test remembers where it stopped.
    const float stopped = MakeCube::shared.TriggerDelayTime;
    EXPECT_LE(stopped, 0.0f);
    runner.Step();
    EXPECT_EQ(MakeCube::shared.TriggerDelayTime, stopped);
}

// The layout editor -----------------------------------------------------------------------

class Editor : public BoardBuilder {
  protected:
    std::vector<std::string> FileLines() const {
        std::ifstream in(MakeCube::kEditorFile.data());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The object is put under the root before its position is set, and SetPosition takes world
    // coordinates, so the root's own offset does not end up in the saved numbers.
    Object* Add(const std::string& name, engine::Vec3 world,
                engine::Vec3 scale = engine::Vec3(100.0f)) {
        Object* o = eng->GetWorld().Create(name, root);
        o->SetPosition(world);
        o->SetLocalScale(scale);
        return o;
    }
    testing::ScopedWorkDir dir{"editor"};
};

TEST_F(Editor, SavesEveryChildAsADecoratedRecord) {
    Add("S01,006,000", {104, 2, 55}, engine::Vec3(180.0f));
    Add("S01,006", {104, 2, 55});
    Add("S01", {104, 2, 55});
    // The type code is the first three characters of the name's first part: S012 is written as S01
    // and Dead as Dea. S1 is too short to give one.
    Add("S012,001,000", {104, 2, 55});
    Add("Dead", {104, 2, 55});
    Add("S1,002,000", {104, 2, 55});  // no type code to write
    cube->OnButton_Save();

    // Each record is written as a quoted string followed by a plus sign, and missing face or third
    // numbers become 000. The last line is a lone comma.
    const std::vector<std::string> expected = {
        "\"S01,006,000,10400,00200,05500,0000,0000,0000,180,180,180,*\"+",
        "\"S01,006,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+",
        "\"S01,000,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+",
        "\"S01,001,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+",
        "\"Dea,000,000,10400,00200,05500,0000,0000,0000,100,100,100,*\"+",
        ",",
    };
    EXPECT_EQ(FileLines(), expected);
    EXPECT_TRUE(eng->GetLog().HasLine("DemoSaveMastObjsData "));
    EXPECT_TRUE(eng->GetLog().HasLine("DemoSaveMastObjsData 1 S01,006,000"));
    EXPECT_TRUE(eng->GetLog().HasLine("strs.Length 3"));
    EXPECT_TRUE(eng->GetLog().HasLine("Save.... " + expected[0]));
    EXPECT_EQ(eng->GetLog().CountContaining("S1,002,000"), 2) << "announced, then skipped";
}

TEST_F(Editor, SaveThenLoadRebuildsTheSameBoard) {
    const std::string text =
        "S01,006,000,10400,00100,05500,0000,0000,0000,100,100,100,*"
        "C01,012,003,07750,00300,04210,0900,0000,0000,100,100,100,*"
        "B01,033,001,09000,00100,03500,0000,1800,0000,300,100,050,*"
        "S01,090,017,12560,00500,09499,0000,0000,0000,100,100,100,*,";
    Build(text);
    // Values are copied, not pointers, because the old objects are gone by the time they are
    // compared.
    struct Snapshot {
        std::string name;
        engine::Vec3 position, euler, scale;
    };
    std::vector<Snapshot> before;
    for (Object* o : root->Children())
        before.push_back({o->Name(), o->Position(), o->EulerAngles(), o->LocalScale()});

    cube->OnButton_Save();
    cube->OnButton_Load();
    // Until this step the root holds the old and the new objects together, and the child count
    // would be too high.
    runner.Step();  // the old board leaves at the end of the frame

    ASSERT_EQ(root->ChildCount(), before.size());
    // Of the four records, the two S01 are counted; C01 and B01 are built but not counted.
    EXPECT_EQ(MakeCube::shared.CardAmount, 2);
    EXPECT_EQ(MakeCube::shared.CardDefAmount, 2);
    for (size_t i = 0; i < before.size(); ++i) {
        Object* o = root->Child(i);
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(o->Name(), before[i].name);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(o->Position()[a], before[i].position[a], 0.01f);
            // Compares angles around the circle, so that 0 and 360 are equal: a difference of 360
            // gives 900, the remainder is 180, and taking off 180 leaves 0.
            EXPECT_NEAR(
                std::fmod(o->EulerAngles()[a] - before[i].euler[a] + 540.0f, 360.0f) - 180.0f, 0.0f,
                0.1f);
            EXPECT_EQ(o->LocalScale()[a], before[i].scale[a]);
        }
    }
}

// An editor file that is not one (a huge dump, a device linked in its place) is refused.
TEST_F(Editor, AnOversizedFileIsRefusedWithOneLine) {
    {
        // The inner block closes the stream, so the whole file is on disk before it is loaded.
        std::ofstream out(MakeCube::kEditorFile.data());
        out << std::string(engine::kMaxResourceBytes + 1, '*');
    }
    MakeCube::shared.CardAmount = 3;
    eng->GetLog().ClearCaptured();
    cube->OnButton_Load();
    EXPECT_EQ(MakeCube::shared.CardAmount, 3) << "nothing built, counts stand";
    EXPECT_EQ(root->ChildCount(), 0u);
    EXPECT_EQ(Logged("mjdef.txt is larger than"), 1);
}

TEST_F(Editor, EmptyBoardCommentsAndMissingFile) {
    MakeCube::shared.CardAmount = 7;
    MakeCube::shared.CardDefAmount = 7;
    cube->OnButton_Load();  // no file yet: nothing happens, counts stand
    EXPECT_EQ(MakeCube::shared.CardAmount, 7);

    cube->OnButton_Save();  // empty board: only the closing line
    EXPECT_EQ(FileLines(), std::vector<std::string>{","});
    // A lone comma is a data line, so this is a real but empty board and the counts go to 0,
    // unlike the missing file above.
    cube->OnButton_Load();
    EXPECT_EQ(MakeCube::shared.CardAmount, 0);
    EXPECT_EQ(MakeCube::shared.CardDefAmount, 0);

    {
        std::ofstream out(MakeCube::kEditorFile.data());
        // A single slash at the start is enough to make a comment, so the record on the last line
        // is not read.
        out << "// a designer's "
               "note\n\n/\"S01,006,000,10400,00100,05500,0000,0000,0000,100,100,100,*\"+\n";
    }
    MakeCube::shared.CardAmount = 3;
    cube->OnButton_Load();
    EXPECT_EQ(MakeCube::shared.CardAmount, 3) << "comment lines only: no data line, counts stand";

    {
        std::ofstream out(MakeCube::kEditorFile.data());
        // Spaces, tabs, line ends, quotes and plus signs around the data do not matter, and the
        // z,z after the star adds no tile.
        out << "// note\n  \"S01,006,000,10400,00100,05500,0000,0000,0000,100,100,100,*\"+ "
               "\r\n\t'z,z'\n";
    }
    cube->OnButton_Load();
    EXPECT_EQ(MakeCube::shared.CardAmount, 1);
}

TEST_F(Editor, SavingTwiceKeepsOnlyTheSecondBoard) {
    Add("S01,001,000", {80, 1, 40});
    cube->OnButton_Save();
    eng->Remove(*root->Child(0));
    // The removed object stays a child until the frame ends; saved before that, it could still be
    // written.
    runner.Step();
    Add("S01,002,000", {90, 1, 50});
    cube->OnButton_Save();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    // Twelve characters: the opening quote and the eleven of the name.
    EXPECT_EQ(lines[0].substr(0, 12), "\"S01,002,000");
}

TEST_F(Editor, AFailedSaveLogsWhyAndKeepsTheEarlierFile) {
    Add("S01,001,000", {80, 1, 40});
    cube->OnButton_Save();
    const auto good = FileLines();
    // A directory where the temporary file must go makes the write fail.
    std::filesystem::create_directory(std::string(MakeCube::kEditorFile) + ".tmp");
    Add("S01,002,000", {90, 1, 50});
    eng->GetLog().ClearCaptured();
    cube->OnButton_Save();
    EXPECT_EQ(FileLines(), good);
    int errors = 0;
    // Counts error lines only; the progress lines a save also logs have no part in the result.
    for (const auto& line : eng->GetLog().Captured())
        errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace game
