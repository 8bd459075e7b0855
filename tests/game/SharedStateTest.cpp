/*
 * Guards the state that game classes keep in their static `shared` structs, which outlives objects
 * and scenes. Compile-time field counting ties each struct to a list of changes, and
 * ResetSharedState must undo them. A scan of the sources looks for changeable static data outside
 * those structs, which the reset could not reach. Further tests fix the start values, show what
 * survives a scene reload and a build, and check the level catalogue. Since `shared` belongs to
 * the process, a test that relies on start values has to reset first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/runtime/HeadlessRunner.h"
#include "game/Cameras/ProtectCameraFromWallClip.h"
#include "game/Scripts/LevelChallengeScript.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/MidScript.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayHintLevelMess.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SpecialEffectsScript.h"
#include "game/Scripts/StartScript.h"
#include "game/Scripts/TableName.h"
#include "game/Scripts/UI/UI_Script.h"
#include "tests/support/GameTestSupport.h"

namespace game {
namespace {

// How many fields an aggregate has: the most initialisers its braces take.
struct AnyField {
    // Converts to whatever type a field has, so one placeholder fits each initialiser. It needs no
    // body, because the braces are only checked for validity and never run.
    template <class T>
    operator T() const;  // only ever named in unevaluated braces
};

// True if T can be brace-initialised with as many values as the pack has indices. The numbers
// themselves are thrown away by void(I); just their count matters.
template <class T, std::size_t... I>
constexpr bool BracesTake(std::index_sequence<I...>) {
    // Too many initialisers make the requires expression false instead of stopping the
    // compilation, because T is a template parameter.
    return requires {
        T{(void(I), AnyField{})...};
    };
}

// Tries one initialiser more at a time and stops at the first number that does not fit.
// PlayScript's struct takes 11 and refuses 12, so the result is 11. A std::array counts as one
// field, but a plain C array would count once per element, since nothing converts to an array.
template <class T, std::size_t N = 0>
constexpr std::size_t FieldCount() {
    // The limit of 64 ends the recursion; a struct with more fields would be reported as having
    // 64.
    if constexpr (N < 64 && BracesTake<T>(std::make_index_sequence<N + 1>{})) {
        return FieldCount<T, N + 1>();
    } else {
        return N;
    }
}

// A plain function pointer, so the lambdas in the lists below must not capture anything.
template <class Owner>
using Change = void (*)(typename Owner::Shared&);

/// Every change must alter its class's state on its own, all of them together must be undone
/// by ResetSharedState, and there must be one change per field: a new field fails to compile
/// here until a change for it is added.
template <class Owner, std::size_t N>
void ExpectResetUndoes(const char* owner, const Change<Owner> (&changes)[N]) {
    using Shared = typename Owner::Shared;
    // Compares the length of the list with the number of fields while compiling, so a forgotten
    // field cannot wait for a test run to be noticed.
    static_assert(N == FieldCount<Shared>(), "give every shared field a change below");
    SCOPED_TRACE(owner);
    for (std::size_t i = 0; i < N; ++i) {
        // A fresh struct for each change, so that one change cannot hide that another has no
        // effect.
        Shared one{};
        changes[i](one);
        // A change that wrote the start value would leave nothing for the reset to undo, and a
        // field missing from the reset would go unnoticed.
        EXPECT_NE(one, Shared{}) << "change " << i << " alters nothing";
    }
    // The changes now go to the live state together, so that one reset has to restore the whole
    // struct.
    for (Change<Owner> change : changes)
        change(Owner::shared);
    ResetSharedState();
    EXPECT_EQ(Owner::shared, Shared{});
}

TEST(SharedState, AResetUndoesEveryChangeOfEveryClass) {
    // Each entry writes a value that differs from the field's start value. For an array one
    // element is enough, here BonusIdx[7], because the comparison covers the whole struct.
    ExpectResetUndoes<PlayScript>("PlayScript", {
                                                    [](auto& s) { s.GameOverType = 2; },
                                                    [](auto& s) { s.CurrentScore = 120; },
                                                    [](auto& s) { s.PlayAudioIndex = 6; },
                                                    [](auto& s) { s.HitBrickCount = 3; },
                                                    [](auto& s) { s.BonusIdx[7] = -1; },
                                                    [](auto& s) { s.AddLifeCountFlag = true; },
                                                    [](auto& s) { s.AddItemObjFlag = true; },
                                                    [](auto& s) { s.AddItemObjPos.z = 40.0f; },
                                                    [](auto& s) { s.RunStep = 3; },
                                                    [](auto& s) { s.HintCount = 1; },
                                                    [](auto& s) { s.ReshuffleCount = 1; },
                                                });
    // The delay starts at -0.1, so 0.1 counts as a change; a 0 would do as well, but -0.1 would
    // fail the check that each change alters something.
    ExpectResetUndoes<MakeCube>("MakeCube", {
                                                [](auto& s) { s.CardDefAmount = 9; },
                                                [](auto& s) { s.CardAmount = 8; },
                                                [](auto& s) { s.CardEatCount = 17; },
                                                [](auto& s) { s.CardSeledAmount = 1; },
                                                [](auto& s) { s.FinalFlag = 9; },
                                                [](auto& s) { s.TriggerDelayTime = 0.1f; },
                                                [](auto& s) { s.LevelLoadFailed = true; },
                                            });
    // The level limits start at 240, not at 0, so the reset has to bring back the initialisers of
    // the struct and not just clear memory.
    ExpectResetUndoes<MenuScript>("MenuScript", {
                                                    [](auto& s) { s.SelLevelB = 42; },
                                                    [](auto& s) { s.SelThemes = 1; },
                                                    [](auto& s) { s.SelStyle = 1; },
                                                    [](auto& s) { s.DefMaxLevelB[1] = 12; },
                                                    [](auto& s) { s.SelPageB = 2; },
                                                    [](auto& s) { s.RunMaxSubLevelB = 43; },
                                                });
    ExpectResetUndoes<PaddleScript>("PaddleScript", {
                                                        [](auto& s) { s.StartFiredFlag = true; },
                                                        [](auto& s) { s.ReStartFlag = true; },
                                                        [](auto& s) { s.AddBallFlag = true; },
                                                    });
    // Both times start at 7 and the remaining flags at false; the strings get a short text each,
    // as any text unlike the start value will do.
    ExpectResetUndoes<StartScript>("StartScript",
                                   {
                                       [](auto& s) { s.InterstitialShowFlag = true; },
                                       [](auto& s) { s.InterstitialReloadFlag = true; },
                                       [](auto& s) { s.InterstitialCloseFlag = true; },
                                       [](auto& s) { s.BannerViewReloadFlag = true; },
                                       [](auto& s) { s.BannerViewCloseFlag = true; },
                                       [](auto& s) { s.RewarShowFlag = true; },
                                       [](auto& s) { s.RewarReloadFlag = true; },
                                       [](auto& s) { s.RewarCloseFlag = true; },
                                       [](auto& s) { s.CallShowPrivacyFlag = true; },
                                       [](auto& s) { s.PrivacyButtonFlag = true; },
                                       [](auto& s) { s.StartTimeOrg = 3.0f; },
                                       [](auto& s) { s.StartTime = 1.5f; },
                                       [](auto& s) { s.RewardType = std::string("coins"); },
                                       [](auto& s) { s.RewardAmount = 5.0; },
                                       [](auto& s) { s.RewardStatus = 2; },
                                       [](auto& s) { s.GetRewardAmountFlag = true; },
                                       [](auto& s) { s.APPID = std::string("a"); },
                                       [](auto& s) { s.AD_BANNER_ID = std::string("b"); },
                                       [](auto& s) { s.AD_INTER_ID = std::string("i"); },
                                       [](auto& s) { s.AD_OPEN_ID = std::string("o"); },
                                       [](auto& s) { s.AD_REWARD_ID = std::string("r"); },
                                   });
    ExpectResetUndoes<MidScript>("MidScript", {[](auto& s) { s.RunStep = 2; }});
    // Index 500 lies far into the score array, so a reset that restored just the first entries
    // would be caught.
    ExpectResetUndoes<LevelChallengeScript>("LevelChallengeScript",
                                            {
                                                [](auto& s) { s.RunStep = 1002; },
                                                [](auto& s) { s.RecordScore[500] = 7; },
                                                [](auto& s) { s.RecordCount[3] = 1; },
                                            });
    ExpectResetUndoes<PlayHintLevelMess>("PlayHintLevelMess",
                                         {
                                             [](auto& s) { s.StartFlag = true; },
                                             [](auto& s) { s.String = std::string("Level 3"); },
                                         });
    ExpectResetUndoes<SpecialEffectsScript>(
        "SpecialEffectsScript", {[](auto& s) {
            // The reference needs no real object. The made-up id {1, 1} is there so that it
            // compares unequal to an empty reference.
            s.Instance = engine::ObjectRef(nullptr, engine::ObjectId{1, 1});
        }});
    ExpectResetUndoes<UI_Script>("UI_Script",
                                 {
                                     [](auto& s) { s.UiTextLevelStr = std::string("1"); },
                                     [](auto& s) { s.UiTextTilesStr = std::string("2"); },
                                     [](auto& s) { s.UiTextTimeStr = std::string("3"); },
                                     [](auto& s) { s.UiTextBestStr = std::string("4"); },
                                     [](auto& s) { s.ProgressBarVal = 0.5f; },
                                 });
    ExpectResetUndoes<ProtectCameraFromWallClip>("ProtectCameraFromWallClip",
                                                 {[](auto& s) { s.closestDistance1 = 2.0f; }});
}

// The first word of `text` and what follows it, without the spaces between.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
    // find returns npos when there is no space. Taking the smaller of that and the size makes the
    // whole text the first word and leaves an empty rest, so substr stays in range.
    const std::size_t end = std::min(text.find(' '), text.size());
    std::string_view rest = text.substr(end);
    // Runs of spaces are skipped, so "static   int x;" gives "static" and "int x;". Both results
    // are views into the caller's text and must not outlive it.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return {text.substr(0, end), rest};
}

// Data that a run can change and that outlives the objects: a static data member or local, or
// a variable at namespace level, that is neither const nor constexpr. Declarations spread over
// several lines and functions are not looked at.
bool DeclaresMutableStaticData(std::string_view line) {
    // Files with Windows line ends leave a carriage return at the end of each line, which would
    // hide the semicolon from the next test.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.remove_suffix(1);
    // A declaration of data has to end in a semicolon on its own line. An opening parenthesis is
    // taken as the sign of a function or a call.
    if (line.empty() || line.back() != ';' || line.find('(') != std::string_view::npos)
        return false;
    // Noted before the leading spaces are removed. A line that starts in the first column is taken
    // to be at namespace level, where data needs no `static` to outlive the objects.
    const bool indented = line.front() == ' ';
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    auto [word, rest] = FirstWord(line);
    if (indented && word != "static")
        return false;  // a statement or a plain member
    // First words that start something other than changeable data. const and constexpr are in the
    // list so that constants pass.
    static const std::set<std::string_view> notData = {
        "using",  "typedef",  "return",        "namespace", "template", "class",
        "struct", "enum",     "extern",        "friend",    "const",    "constexpr",
        "union",  "operator", "static_assert", "#include",  "#define",  "}",
        "//",     "///",      "public:",       "private:"};
    // Peels off the specifiers in whatever order they come. "static inline int RunStep = 0;" goes
    // from static to inline to int and counts as data; "static constexpr int kIdle = 0;" stops at
    // constexpr and does not.
    while (word == "static" || word == "inline" || word == "thread_local")
        std::tie(word, rest) = FirstWord(rest);
    // A single word such as "break;" leaves no rest and therefore declares nothing. The prefix
    // tests catch comments, directives and closing braces with text attached to them.
    if (rest.empty() || notData.contains(word) || word.starts_with("//") || word.starts_with("#") ||
        word.starts_with("}"))
        return false;
    return true;
}

/// Class-level state outside a class's `Shared` struct would escape the reset above; this
/// reads the game and engine sources for static or namespace-level data that is not constant.
TEST(SharedState, NoMutableStaticDataLivesOutsideTheSharedStructs) {
    // The line test is tried on known examples first. If it accepted everything, the scan below
    // would find nothing and pass for the wrong reason.
    EXPECT_TRUE(DeclaresMutableStaticData("    static inline int RunStep = 0;"));
    EXPECT_TRUE(DeclaresMutableStaticData("    static std::string Name;"));
    EXPECT_TRUE(DeclaresMutableStaticData("std::vector<int> cache{1, 2};"));
    EXPECT_TRUE(DeclaresMutableStaticData("inline int counter = 0;"));
    EXPECT_FALSE(DeclaresMutableStaticData("    static constexpr int kIdle = 0;"));
    EXPECT_FALSE(DeclaresMutableStaticData("    static const std::array<int, 2> kTable;"));
    EXPECT_FALSE(DeclaresMutableStaticData("    static int BonusValue(int idx);"));
    // Without `static` an indented line is a member or a local, which goes away with its object or
    // its block.
    EXPECT_FALSE(DeclaresMutableStaticData("    int perObject = 0;"));
    EXPECT_FALSE(DeclaresMutableStaticData("class Engine;"));

    // Lines the scan lets through, with why.
    const std::set<std::string> allowed = {
        // Component type ids are handed out once per process and must never be reset.
        "engine/core/Object.cpp:    static ComponentType last = 0;",
        // Bullet's allocation hooks are process-wide, and so are the counters benchmarks read.
        "engine/physics/BulletAllocator.cpp:std::atomic<uint64_t> gRequests{0};",
        "engine/physics/BulletAllocator.cpp:std::atomic<uint64_t> gHeapBlocks{0};",
        "engine/physics/BulletAllocator.cpp:std::atomic<uint64_t> gLive{0};",
    };
    const std::filesystem::path root = TB_SOURCE_DIR;
    std::vector<std::string> found;
    for (const char* layer : {"game", "engine"}) {
        // Walks subfolders too, so a new folder under game or engine is covered without a change
        // here.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp")
                continue;
            std::ifstream in(entry.path());
            // generic_string uses forward slashes on every platform, which the keys in `allowed`
            // depend on. A key is path, colon and the full line with its indentation, so editing
            // an allowed line means editing its key too.
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            std::string line;
            bool inRawText = false;  // shader sources and the like
            while (std::getline(in, line)) {
                // Text inside a raw string may look like a declaration but is not code, so it has
                // to be skipped.
                const std::size_t open = line.rfind("R\"(");
                if (inRawText || open != std::string::npos) {
                    // Inside a literal the end is searched from the start of the line; on the line
                    // that opens one, from the opening mark, so that an earlier end mark does not
                    // count. A literal that closes on the same line leaves the flag false, yet
                    // that line is skipped as well.
                    inRawText = line.find(")\"", inRawText ? 0 : open) == std::string::npos;
                    continue;
                }
                // Lets the struct's own two lines through: the member declaration, matched exactly
                // with four spaces, and the inline definition that ends in ::shared;. Written in
                // another layout they would be reported.
                const bool theStruct = line == "    static Shared shared;" ||
                                       (line.starts_with("inline ") && line.ends_with("::shared;"));
                if (!theStruct && DeclaresMutableStaticData(line) &&
                    !allowed.contains(rel + ":" + line))
                    found.push_back(rel + ":" + line);
            }
        }
    }
    // The finds are collected and shown together, so one run lists each line that has to move.
    std::string list;
    for (const std::string& f : found)
        list += f + "\n";
    EXPECT_TRUE(found.empty()) << "move these into their class's Shared struct:\n" << list;
}

TEST(SharedState, StartsWithTheDocumentedValues) {
    // Other tests in the same process may have changed the state, so the values are read after a
    // reset and not as they happen to be.
    ResetSharedState();
    EXPECT_EQ(PlayScript::shared.GameOverType, 0);
    EXPECT_EQ(PlayScript::shared.CurrentScore, 0);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 0);
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 0);
    for (int slot : PlayScript::shared.BonusIdx)
        EXPECT_EQ(slot, 0);
    EXPECT_FALSE(PlayScript::shared.AddLifeCountFlag);
    EXPECT_FALSE(PlayScript::shared.AddItemObjFlag);
    EXPECT_EQ(PlayScript::shared.AddItemObjPos, engine::Vec3(0.0f));
    EXPECT_EQ(PlayScript::shared.RunStep, 0);
    EXPECT_EQ(MakeCube::shared.CardDefAmount, 0);
    EXPECT_EQ(MakeCube::shared.CardAmount, 0);
    EXPECT_EQ(MakeCube::shared.CardEatCount, 0);
    EXPECT_EQ(MakeCube::shared.CardSeledAmount, 0);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);
    // Not zero but slightly below it; clearing the struct to zeros would fail here.
    EXPECT_FLOAT_EQ(MakeCube::shared.TriggerDelayTime, -0.1f);
    EXPECT_EQ(MenuScript::shared.SelLevelB, 0);
    EXPECT_EQ(MenuScript::shared.SelThemes, 0);
    EXPECT_EQ(MenuScript::shared.SelStyle, 0);
    // Both limits equal the number of playable levels, 240.
    EXPECT_EQ(MenuScript::shared.DefMaxLevelB[0], 240);
    EXPECT_EQ(MenuScript::shared.DefMaxLevelB[1], 240);
    EXPECT_EQ(MenuScript::shared.SelPageB, 0);
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 0);
    EXPECT_FALSE(PaddleScript::shared.StartFiredFlag);
    EXPECT_FALSE(PaddleScript::shared.ReStartFlag);
    EXPECT_FALSE(StartScript::shared.BannerViewCloseFlag);
    EXPECT_FALSE(StartScript::shared.BannerViewReloadFlag);
    EXPECT_FALSE(StartScript::shared.InterstitialShowFlag);
    EXPECT_FALSE(StartScript::shared.InterstitialReloadFlag);
    EXPECT_FALSE(StartScript::shared.CallShowPrivacyFlag);
    EXPECT_FALSE(StartScript::shared.PrivacyButtonFlag);
    // The two times start out equal, while the reload test further down changes StartTime alone.
    EXPECT_FLOAT_EQ(StartScript::shared.StartTimeOrg, 7.0f);
    EXPECT_FLOAT_EQ(StartScript::shared.StartTime, 7.0f);
    EXPECT_FLOAT_EQ(ProtectCameraFromWallClip::shared.closestDistance1, 0.5f);
    // One entry more than there are levels: index 240 holds an empty name.
    EXPECT_EQ(TableName::NameLevelbuf.size(), 241u);
}

TEST(SharedState, SurvivesSceneReloadsAndOnlyTheBuilderResetsItsCounters) {
    // Uses the small test assets and not the game's own, which keeps the build at the end of this
    // test predictable: it has no level text to read.
    auto eng = testing::MakeEngine(TB_TEST_ASSETS);
    ASSERT_TRUE(eng->LoadSceneNow("Board"));
    engine::HeadlessRunner runner(*eng);
    runner.Step();

    // Each value differs from its start value, so a reset anywhere in the reload would show up
    // below.
    PlayScript::shared.HitBrickCount = 3;
    PlayScript::shared.PlayAudioIndex = 6;
    PlayScript::shared.AddItemObjFlag = true;
    PlayScript::shared.AddItemObjPos = {80.0f, 0.5f, 40.0f};
    PlayScript::shared.CurrentScore = 120;
    PlayScript::shared.BonusIdx[2] = 5;
    MakeCube::shared.CardEatCount = 17;
    MakeCube::shared.CardAmount = 9;
    MakeCube::shared.CardDefAmount = 9;
    MakeCube::shared.FinalFlag = 9;
    MenuScript::shared.SelLevelB = 42;
    MenuScript::shared.RunMaxSubLevelB = 43;
    StartScript::shared.StartTime = 1.5f;

    // Reloads the scene that is already active, which replaces its objects while the shared
    // structs stay. The step gives the new objects a frame before the checks.
    eng->LoadScene(eng->ActiveSceneName());
    runner.Step();
    // Loading a scene resets nothing by itself; the builder's creation clears only FinalFlag.
    EXPECT_EQ(PlayScript::shared.HitBrickCount, 3);
    EXPECT_EQ(PlayScript::shared.PlayAudioIndex, 6);
    EXPECT_TRUE(PlayScript::shared.AddItemObjFlag);
    EXPECT_EQ(PlayScript::shared.AddItemObjPos, engine::Vec3(80.0f, 0.5f, 40.0f));
    EXPECT_EQ(PlayScript::shared.CurrentScore, 120);
    EXPECT_EQ(PlayScript::shared.BonusIdx[2], 5);
    EXPECT_EQ(MakeCube::shared.CardEatCount, 17);
    EXPECT_EQ(MakeCube::shared.CardAmount, 9);
    EXPECT_EQ(MenuScript::shared.SelLevelB, 42);
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 43);
    EXPECT_FLOAT_EQ(StartScript::shared.StartTime, 1.5f);
    // It was 9 before the reload, so the 0 must come from creating the builder again.
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);

    // Set once more, because the reload has already cleared it; otherwise the next check could not
    // tell whether Start0 clears it too.
    MakeCube::shared.FinalFlag = 9;
    // Looked up after the reload, since a pointer taken before it would refer to an object of the
    // old scene.
    eng->Find("Scripts")->GetComponent<MakeCube>()->Start0(0);
    EXPECT_EQ(MakeCube::shared.FinalFlag, 0);
    // The counter was 9, so a build that finds no level still has to write it and must not leave
    // the old number of tiles standing.
    EXPECT_EQ(MakeCube::shared.CardAmount, 0);  // the fixture holds no level texts
    EXPECT_EQ(MakeCube::shared.CardEatCount, 17) << "never reset by a build";
    EXPECT_EQ(MakeCube::shared.CardSeledAmount, 0);
}

TEST(LevelCatalogue, ResolvesFoldersAndPaths) {
    // The two letters after the number in a name choose the folder: me leads to LevelE, mm to
    // LevelM, mh to LevelH and sp to LevelS. Several indices may share a path, as 9, 49 and 239
    // do. The empty entry 240 and the indices -1 and 241 outside the table give an empty path, so
    // callers can test for that.
    struct Case {
        int index;
        const char* path;
    } cases[] = {
        {0, "LevelTab/LevelE/01_me_Y33"},
        {4, "LevelTab/LevelS/10_sp_Y151"},
        {75, "LevelTab/LevelM/01_mm_Y76"},
        {150, "LevelTab/LevelH/01_mh_L83"},
        {239, "LevelTab/LevelS/01_sp_Y152"},
        {9, "LevelTab/LevelS/01_sp_Y152"},
        {49, "LevelTab/LevelS/01_sp_Y152"},
        {179, "LevelTab/LevelS/06_sp_Y161"},
        {240, ""},
        {-1, ""},
        {241, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TableName::ResourcePath(c.index), c.path);
    }
    // An unknown code, as in xx_mx_Y1, and a name too short to hold a code both fall back to
    // LevelE.
    EXPECT_EQ(TableName::FolderFor("xx_mx_Y1"), "LevelTab/LevelE/");
    EXPECT_EQ(TableName::FolderFor("ab"), "LevelTab/LevelE/");
    EXPECT_EQ(TableName::NameLevelbuf[240], "");
}

TEST(LevelCatalogue, HoldsTheDocumentedStructure) {
    std::set<std::string_view> distinct;
    int special = 0;
    // Stops before the empty entry at the end, which would fail the length check.
    for (int i = 0; i < TableName::kLevelCount; ++i) {
        const std::string_view name = TableName::NameLevelbuf[static_cast<size_t>(i)];
        // Must come before the substr call, which throws if the name has fewer than three
        // characters. ASSERT ends the test here instead of going on with a name that is too short.
        ASSERT_GE(name.size(), 8u) << i;
        distinct.insert(name);
        const bool isSpecial = name.substr(3, 2) == "sp";
        special += isSpecial;
        // Up to index 229 each group of five ends with a special level: 4, 9, 14 and so on. The
        // last ten follow another rule and are covered by the total alone.
        if (i < 230) {
            EXPECT_EQ(isSpecial, i % 5 == 4) << i << " " << name;
        }
    }
    // 230 / 5 gives 46 from the regular groups, so the last ten levels must all be special to
    // reach 56.
    EXPECT_EQ(special, 56);
    // 240 levels share 195 names, so 45 entries repeat an earlier one. Code that needs one key per
    // level has to use the index and not the name.
    EXPECT_EQ(distinct.size(), 195u);
}

}  // namespace
}  // namespace game
