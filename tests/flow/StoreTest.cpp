/*
 * Checks what the level and selection scripts write to the progress store, what they read back,
 * and what survives a crash or a locked file. Most tests put values into Store() directly, call a
 * script method such as WriteRecord or ReadRecord, and look at the keys or at the script's fields.
 * Record keys end in theme and level index, as in RecordScore0_3. The store keeps values in memory
 * as well as on disk, so the tests about kills and locks read the file through a second store,
 * ResultOnDisk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "game/Scripts/LevelChallengeScript.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/KillAtWrite.h"

namespace game::flowtest {
namespace {

using Progress = MainGameFlow;

TEST_F(Progress, TheRecordWriterKeepsTheThresholdBestScoreCountAndUnlock) {
    StartLevel(0);
    runner.Step();
    PlayScript& play = Play();

    // The arguments are theme, level index and score; 4 is the highest score that leaves no trace.
    play.WriteRecord(0, 0, 4);
    EXPECT_TRUE(Store().All().empty()) << "below 5 nothing is written, not even the unlock";

    play.WriteRecord(0, 0, 12);
    // Finishing level index 0 opens index 1: the stored unlock is the finished index plus one.
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 1);
    EXPECT_EQ(Store().GetInt("RecordScore0_0"), 12);
    EXPECT_EQ(Store().GetInt("RecordCount0_0"), 1);
    EXPECT_TRUE(Store().HasKey("RecordStar0_0"));
    EXPECT_TRUE(Log().HasLine("Write b 0 12 1"));

    // A lower score still counts as a finish: the best stays 12 while the count goes to 2.
    play.WriteRecord(0, 0, 8);
    EXPECT_EQ(Store().GetInt("RecordScore0_0"), 12);
    EXPECT_EQ(Store().GetInt("RecordCount0_0"), 2);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 1);

    Store().SetInt("RunMaxLevel", 7);
    // Index 3 would open 4, which is below the stored 7, so the unlock is not lowered. Index 7
    // below opens 8.
    play.WriteRecord(0, 3, 30);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 7) << "an earlier level unlocks nothing";
    play.WriteRecord(0, 7, 30);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 8);
    play.WriteRecord(0, 239, 30);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 240);

    // The best score key carries theme 0 whatever the theme; the star and count keys carry it.
    PlayScript::shared.RunStep = 2;
    play.WriteRecord(3, 5, 40);
    EXPECT_EQ(Store().GetInt("RecordScore0_5"), 40);
    EXPECT_EQ(Store().GetInt("RecordStar3_5"), 2);
    EXPECT_EQ(Store().GetInt("RecordCount3_5"), 1);
    EXPECT_FALSE(Store().HasKey("RecordScore3_5"));

    // The finish count stops at 999999: the first write reaches the cap and the second must not
    // pass it.
    Store().SetInt("RecordCount0_9", 999998);
    play.WriteRecord(0, 9, 10);
    EXPECT_EQ(Store().GetInt("RecordCount0_9"), 999999);
    play.WriteRecord(0, 9, 10);
    EXPECT_EQ(Store().GetInt("RecordCount0_9"), 999999);
}

TEST_F(Progress, RecordsAreReadBackWithTheirRangesClamped) {
    // Set before the level starts, because the level script reads its record while starting up.
    Store().SetInt("RecordScore0_6", 77);
    Store().SetInt("RecordStar0_6", 9);
    StartLevel(6);
    runner.Step();
    EXPECT_EQ(Play().RecordScore, 77);
    EXPECT_EQ(Play().RecordStar, 0) << "a star outside 0 to 3 reads 0";
    Store().SetInt("RecordStar0_6", 3);
    Play().ReadRecord(0, 6);
    EXPECT_EQ(Play().RecordStar, 3);

    // The selection screen's read: unlock index, best scores and finish counts.
    Store().SetInt("RunMaxLevel", -4);
    Store().SetInt("RecordScore0_249", 15);
    Store().SetInt("RecordScore0_3", -8);
    Store().SetInt("RecordCount0_6", 1234);
    Store().SetInt("RecordCount0_7", 12);
    // The selection script is attached to a bare object in the running level's world, so its read
    // methods can be called without loading the selection scene.
    engine::Object* screen = Eng().GetWorld().Create("Selection");
    auto& selection = Eng().Registry().AddBehaviour<LevelChallengeScript>(*screen);
    selection.ReadRecord();
    EXPECT_EQ(selection.RunMaxLevel, 0);
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 0);
    EXPECT_EQ(LevelChallengeScript::shared.RecordScore[6], 77);
    EXPECT_EQ(LevelChallengeScript::shared.RecordScore[249], 15);
    EXPECT_EQ(LevelChallengeScript::shared.RecordScore[3], 0);
    // The selection screen caps the count it holds at 999, far below the 999999 that WriteRecord
    // allows in the store.
    EXPECT_EQ(LevelChallengeScript::shared.RecordCount[6], 999);
    EXPECT_EQ(LevelChallengeScript::shared.RecordCount[7], 12);
    Store().SetInt("RunMaxLevel", 5);
    selection.ReadRecord();
    EXPECT_EQ(MenuScript::shared.RunMaxSubLevelB, 5);

    selection.SelLevel = 44;
    selection.SelPage = 2;
    selection.WriteSetting(0);
    EXPECT_EQ(Store().GetInt("SelLevel0"), 44);
    EXPECT_EQ(Store().GetInt("SelPage0"), 2);
    // Changed after the write, so that the 2 expected below can only come from the store.
    selection.SelPage = 0;
    selection.ReadSetting(0);
    // ReadSetting puts the stored level into SelLevelOld, while the page goes back into the field
    // it was written from.
    EXPECT_EQ(selection.SelLevelOld, 44);
    EXPECT_EQ(selection.SelPage, 2);
}

TEST_F(Progress, AFreshStoreHasTheSoundOnAndASceneLeftUntouchedWritesNoSetting) {
    StartAndPlay(0);
    EXPECT_TRUE(Play().SelSoundFlag);
    Play().OnButtonExit();
    runner.Step();
    EXPECT_EQ(Eng().ActiveSceneName(), "LevelChallenge");
    // Leaving writes the sound setting only after a change; with no change and no finished level
    // the store has no keys at all.
    EXPECT_TRUE(Store().All().empty());
}

TEST_F(Progress, TheSoundSettingIsStoredWhenAButtonLeavesTheSceneAfterAChange) {
    StartAndPlay(0);
    // The button is named after the state it shows, so clicking ButtonSoundOn switches the sound
    // off, which is stored as 1.
    Click(std::string(kPanel) + "ButtonSoundOn");
    EXPECT_FALSE(Store().HasKey("SelStound")) << "stored only when the scene is left";
    runner.RunFor(0.6f);
    Play().OnButtonAgain();
    // The write happens inside the button handler, before the scene is replaced, so no step is
    // needed first.
    EXPECT_EQ(Store().GetInt("SelStound"), 1);
    runner.Step(2);
    EXPECT_FALSE(Play().SelSoundFlag) << "read back by the new scene";

    // Toggled twice: stored again, with the value the scene started with.
    runner.RunFor(0.6f);
    // The new scene started with the sound off, so the first click switches it on and the second
    // off again.
    Click(std::string(kPanel) + "ButtonSoundOff");
    runner.RunFor(0.4f);
    Click(std::string(kPanel) + "ButtonSoundOn");
    runner.RunFor(0.4f);
    Store().SetInt("SelStound", 7);  // so that the write shows
    Play().OnButtonExit();
    EXPECT_EQ(Store().GetInt("SelStound"), 1);
    // The write clears the flag, so the same change is not stored again later.
    EXPECT_FALSE(Play().ChangeSettingFlag);
}

// A player who switches the sound off and then leaves the game from the level, by going to the
// background or by quitting, finds it off next time.
TEST_F(Progress, TheSoundSettingIsStoredWhenTheGameGoesToTheBackgroundOrQuits) {
    StartAndPlay(0);
    Click(std::string(kPanel) + "ButtonSoundOn");
    EXPECT_FALSE(Store().HasKey("SelStound"));
    Eng().Pause();
    EXPECT_EQ(Store().GetInt("SelStound"), 1);
    Eng().Resume();

    runner.RunFor(0.6f);
    Click(std::string(kPanel) + "ButtonSoundOff");
    // Resuming and clicking write nothing; the 1 is still the value from the pause until Quit
    // stores the 0.
    EXPECT_EQ(Store().GetInt("SelStound"), 1);
    Eng().Quit();
    EXPECT_EQ(Store().GetInt("SelStound"), 0);
}

// The four values of level index 3's result as the file holds them.
std::array<int, 4> ResultOnDisk(const std::filesystem::path& file) {
    engine::Log quiet;
    quiet.SetConsole(false);
    engine::KeyValueStore reader(quiet);
    EXPECT_EQ(reader.OpenForReading(file), engine::KeyValueStore::ReadResult::Opened);
    return {reader.GetInt("RunMaxLevel"), reader.GetInt("RecordScore0_3"),
            reader.GetInt("RecordCount0_3"), reader.GetInt("RecordStar0_3")};
}

// A kill at any moment of writing a level's result leaves all of it or none of it: never the
// next level unlocked without this one's record.
TEST_F(Progress, AKillAtAnyWritePointOfALevelsResultLeavesAllOrNothing) {
    StartLevel(3);
    runner.Step();
    const std::filesystem::path file = Store().File();
    const std::array<int, 4> before = {3, 10, 2, 1};
    // What WriteRecord(0, 3, 25) makes of the values above: unlock 3 + 1, best 25 over 10, count 2
    // + 1, and the star from RunStep.
    const std::array<int, 4> after = {4, 25, 3, 2};
    const auto writeBefore = [&] {
        // An ASSERT in a lambda ends only the lambda, not the test.
        ASSERT_TRUE(Store().Open(file));
        ASSERT_TRUE(Store().Write({{"RunMaxLevel", before[0]},
                                   {"RecordScore0_3", before[1]},
                                   {"RecordCount0_3", before[2]},
                                   {"RecordStar0_3", before[3]}}));
        // A connection must not cross a fork: the child opens its own.
        Store().OpenForReading(file.parent_path() / "none");
    };
    writeBefore();
    PlayScript::shared.RunStep = after[3];
    int kills = 0;
    // Each round kills a fresh child one write point later, until a child gets through the whole
    // write and exits with 0.
    for (int point = 1; point < 100; ++point) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            tbtest::KillAtWrite(0);
            if (!Store().Open(file)) {
                _exit(3);
            }
            // Set after the store is open, so that the numbered points fall into the writing of
            // the result and not into the opening.
            tbtest::KillAtWrite(point);
            Play().WriteRecord(0, 3, after[1]);
            // _exit skips the exit handlers and buffered output copied from the parent, which
            // would otherwise run and print twice. Code 4 means that the result was kept in memory
            // but not saved, and 3 above that the store did not open.
            _exit(Store().PendingCount() == 0 ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const std::array<int, 4> found = ResultOnDisk(file);
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(found, after);
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), tbtest::kKilledAtWrite);
        ++kills;
        EXPECT_TRUE(found == before || found == after)
            << "killed at write point " << point << ": unlock " << found[0] << ", best " << found[1]
            << ", count " << found[2] << ", star " << found[3];
        // A kill can come after the result is already on disk. The old values must then go back,
        // or the next child would count a fourth finish and match neither array.
        if (found == after) {
            writeBefore();
        }
    }
    // Guards against a kill hook that does not fire, with which the loop would end at once and
    // prove nothing.
    EXPECT_GE(kills, 2);
    RecordProperty("write_points_killed_at", kills);
}

// Another program holds the store: the result is told, kept for the screens, and saved by the
// next write.
TEST_F(Progress, AResultThatCannotBeSavedIsReportedKeptAndSavedByTheNextWrite) {
    StartAndPlay(3);
    // Saved before the lock is taken, so the file holds 3 and differs from the 4 that stays in
    // memory later.
    Store().SetInt("RunMaxLevel", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first change. Other
    // connections can still read, which ResultOnDisk needs below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Play().WriteRecord(0, 3, 25);
    EXPECT_TRUE(Log().HasLine(
        "Progress could not be saved: the progress file is in use by another program"));
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 4) << "the next level is open in this run";
    EXPECT_EQ(Store().GetInt("RecordScore0_3"), 25);
    EXPECT_EQ(ResultOnDisk(Store().File())[0], 3);
    runner.Step();
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextNotice"),
              "Progress could not be saved: the progress file is in use by another program");

    // Releases the lock, but nothing retries by itself: the kept result waits for the next write.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Click(std::string(kPanel) + "ButtonSoundOn");
    runner.RunFor(0.6f);
    EXPECT_NE(TextOf(std::string(kPanel) + "TextNotice"), "") << "nothing written yet";
    Store().SetInt("SelStound", 1);  // any write that reaches the disk takes the kept one along
    runner.Step();
    EXPECT_EQ(TextOf(std::string(kPanel) + "TextNotice"), "") << "saved again: the notice goes";
    Play().OnButtonExit();
    EXPECT_TRUE(Store().SaveProblem().empty());
    const std::array<int, 4> saved = ResultOnDisk(Store().File());
    EXPECT_EQ(saved[0], 4);
    EXPECT_EQ(saved[1], 25);
    // The level had no finish count before, so the one kept finish gives 1.
    EXPECT_EQ(saved[2], 1);
}

// Values from the store are clamped wherever they are read, the finish count included.
TEST_F(Progress, ANegativeStoredFinishCountOrUnlockReadsAsZero) {
    Store().Write({{"RecordCount0_2", -5}, {"RunMaxLevel", -3}});
    engine::Object* screen = Eng().GetWorld().Create("Selection");
    auto& selection = Eng().Registry().AddBehaviour<LevelChallengeScript>(*screen);
    selection.ReadRecord();
    EXPECT_EQ(LevelChallengeScript::shared.RecordCount[2], 0);
    StartLevel(0);
    runner.Step();
    Play().WriteRecord(0, 2, 12);
    // The stored -5 counts as 0 before the finish is added; without the clamp the result would be
    // -4.
    EXPECT_EQ(Store().GetInt("RecordCount0_2"), 1);
    EXPECT_EQ(Store().GetInt("RunMaxLevel"), 3);
}

}  // namespace
}  // namespace game::flowtest
