/*
 * Drives an SQLite-backed key-value store through its public calls and checks what lands on disk,
 * what a later store reads back and what gets logged. The fixture gives a test its own temporary
 * folder, database path and capturing log, so file listings and error counts show what that test
 * caused. Persistence is checked by closing a store, or killing the process that holds it, and
 * then opening another one on the same path. The damage cases run one shared body over a table of
 * functions that spoil the file, and expect the bad file to be set aside and an empty store to
 * take its place.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// "progress.db.corrupt-YYYYmmdd-HHMMSS": the name a damaged store is moved aside under.
bool IsAsideName(const std::string& name) {
    const std::string prefix = "progress.db.corrupt-";
    // The prefix has 20 characters and the stamp 15 (eight digits, a dash, six digits), so an
    // accepted name is exactly 35 long. The length test also turns away a companion name that goes
    // on with "-wal".
    if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string stamp = name.substr(prefix.size());
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        // Index 8 is the dash between the two digit groups, and the other positions must be
        // digits. "12345678-123456" passes, while "12345678x123456" fails at i = 8. This checks
        // the shape, not whether the digits form a real date.
        if (i == 8 ? stamp[i] != '-' : !digit)
            return false;
    }
    return true;
}

namespace fs = std::filesystem;

// Stream buffer iterators in binary mode keep whitespace and NUL bytes as they are. A file that
// cannot be opened gives an empty string, not an error, so a caller that must tell absent from
// empty has to check for existence itself.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The stream is closed when the function returns, so the bytes have left its buffer before a
    // store or SQLite opens the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs raw SQL against a database file, for setting up files the store did not write.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT here returns from this helper alone. The failure is recorded, but the
    // calling test goes on to its next line.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied because sqlite3_free releases SQLite's buffer. The handle is closed
    // before the result is asserted, since a failing ASSERT returns at once and would leave the
    // connection open on the file the test is about to use.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The result points at captured lines instead of copying them, so use it before anything more is
// logged.
std::vector<const engine::LogLine*> ErrorLines(const engine::Log& log) {
    std::vector<const engine::LogLine*> errors;
    for (const auto& line : log.Captured()) {
        if (line.level == engine::LogLevel::Error) {
            errors.push_back(&line);
        }
    }
    return errors;
}

class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "tb-store-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the string holds the real folder name
        // only after this call. That is why dir_ is set afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "progress.db";
        log_.SetConsole(false);
        // Capture is switched on before a test makes its store, so lines logged during Open are
        // recorded too.
        log_.SetCapture(true);
    }
    void TearDown() override {
        // With an error code, remove_all reports trouble through ec and does not throw a
        // filesystem error out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The files in the folder whose names start with "<file>.corrupt-".
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        const std::string prefix = file_.filename().string() + ".corrupt-";
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // Searching backwards from position 0 can match at the start of the name only, which
            // makes this a prefix test.
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path());
            }
        }
        // A directory listing has no promised order. Sorting puts a name before the same name with
        // a suffix, so the database comes ahead of its own "-wal" and tests can take element 0 as
        // the database.
        std::sort(found.begin(), found.end());
        return found;
    }

    // A real database spanning many pages, closed cleanly so that everything is in the file.
    void WriteLargeDatabase() {
        // A separate log keeps this preparation out of log_, where the tests count error lines.
        engine::Log quiet;
        quiet.SetConsole(false);
        engine::KeyValueStore store(quiet);
        ASSERT_TRUE(store.Open(file_));
        // The keys are 47 to 49 characters long, so 400 of them hold at least 18,800 bytes of key
        // text. That is well above the three pages of 4096 bytes (12,288) that the damage test
        // asks for.
        for (int i = 0; i < 400; ++i) {
            store.SetInt("level-" + std::to_string(i) + std::string(40, 'x'), i);
        }
    }

    fs::path dir_;
    fs::path file_;
    // Tests pass this one log to each store they check, so error counts add up across a reopen. A
    // count that stays the same after reopening means that the second store had nothing to report.
    engine::Log log_;
};

TEST_F(StoreTest, FreshStoreReadsZeroForEveryKey) {
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.File(), file_);
    EXPECT_EQ(store.GetInt("Level"), 0);
    // A missing key and a stored 0 both read as 0, so HasKey is the call that tells them apart.
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(log_.Captured().empty());
}

TEST_F(StoreTest, WritesReadBackAndOverwrite) {
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("Level", 3);
    EXPECT_TRUE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level"), 3);
    store.SetInt("Level", -7);
    EXPECT_EQ(store.GetInt("Level"), -7);
    store.SetInt("Zero", 0);
    EXPECT_TRUE(store.HasKey("Zero")) << "a stored 0 is still a key";
    // The two ends of the int range must come back exactly, not clamped or wrapped a step early.
    store.SetInt("Max", INT_MAX);
    store.SetInt("Min", INT_MIN);
    EXPECT_EQ(store.GetInt("Max"), INT_MAX);
    EXPECT_EQ(store.GetInt("Min"), INT_MIN);
    EXPECT_FALSE(store.HasKey("level")) << "keys are case-sensitive";
    EXPECT_TRUE(ErrorLines(log_).empty());
}

TEST_F(StoreTest, ValuesPersistAcrossReopenAndListSorted) {
    {
        // The block destroys this store before the next one opens, so the values read below come
        // from the file and not from memory.
        engine::KeyValueStore store(log_);
        ASSERT_TRUE(store.Open(file_));
        // The keys go in as b, a, c, so a list in insertion order would not match the expected
        // one.
        store.SetInt("b", 2);
        store.SetInt("a", 1);
        store.SetInt("c", 30);
        // The second write to "c" replaces 30. All() must then list "c" once with 3, not twice.
        store.SetInt("c", 3);
    }
    engine::KeyValueStore reopened(log_);
    ASSERT_TRUE(reopened.Open(file_));
    const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(reopened.All(), expected);
    EXPECT_TRUE(ErrorLines(log_).empty());
}

// A kill cannot tell a synced commit from one still in the page cache; the settings that make
// it survive a power loss are checked directly, on the connection and in the file's header.
TEST_F(StoreTest, CommitsGoThroughASyncedWriteAheadLog) {
    engine::KeyValueStore store(log_);
    EXPECT_FALSE(store.CommitsAreDurable()) << "a closed store promises nothing";
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("Level", 1);
    EXPECT_TRUE(store.CommitsAreDurable());
    const std::string header = ReadBytes(file_).substr(0, 20);
    // substr returns fewer than 20 bytes for a shorter file, so the size has to be settled before
    // offsets 18 and 19 are read.
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2) << "the file format write version says WAL";
    EXPECT_EQ(header[19], 2) << "the file format read version says WAL";
}

TEST_F(StoreTest, OpenCreatesMissingParentFolders) {
    // Two levels are missing, so making just the last folder would not be enough.
    const fs::path nested = dir_ / "a" / "b" / "progress.db";
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(nested));
    store.SetInt("k", 5);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(store.GetInt("k"), 5);
}

TEST_F(StoreTest, KeysWithQuotesAndSqlAreStoredAsPlainText) {
    // These keys would upset a store that pasted them into SQL text or compared them as patterns:
    // quotes, a statement inside a key, wildcards, an empty key, UTF-8 bytes and an embedded NUL.
    // The last one is built with its length of 10, because a plain C string would end after "nul".
    const std::vector<std::string> keys = {
        "it's", "say \"hi\"", "x'); DROP TABLE progress; --",   "' OR '1'='1",
        "%_*?", "",           "\xc3\xa9t\xc3\xa9 \xe2\x99\xa5", std::string("nul\0inside", 10),
    };
    {
        engine::KeyValueStore store(log_);
        ASSERT_TRUE(store.Open(file_));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Values start at 100, so no key holds the 0 that a missing key reads as, and they
            // differ, so two keys merged into one would show. The empty key, at index 5, gets 105.
            store.SetInt(keys[i], static_cast<int>(i) + 100);
        }
        EXPECT_FALSE(store.HasKey("x")) << "a LIKE-style key must not match others";
    }
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.HasKey(keys[i])) << keys[i];
        EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i) + 100) << keys[i];
    }
    EXPECT_FALSE(store.HasKey("nul")) << "a key is not cut at an embedded NUL";
    EXPECT_EQ(store.All().size(), keys.size());
    EXPECT_TRUE(ErrorLines(log_).empty());
}

TEST_F(StoreTest, ValuesBeyondIntRangeAreClampedOnRead) {
    {
        // Opening and closing a store creates the progress table that the INSERT below needs.
        engine::KeyValueStore store(log_);
        ASSERT_TRUE(store.Open(file_));
    }
    // The numbers tell clamping from plain narrowing. Cutting 1099511627776 to its low 32 bits
    // gives 0, and 2147483648, one above INT_MAX, would wrap to INT_MIN.
    RunSql(file_,
           "INSERT INTO progress(key, value) VALUES('huge', 1099511627776), "
           "('tiny', -1099511627776), ('edge', 2147483648)");
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("huge"), INT_MAX);
    EXPECT_EQ(store.GetInt("tiny"), INT_MIN);
    EXPECT_EQ(store.GetInt("edge"), INT_MAX);
    // All() must clamp in the same way as GetInt, so both ways of reading a value agree.
    const std::vector<std::pair<std::string, int>> expected = {
        {"edge", INT_MAX}, {"huge", INT_MAX}, {"tiny", INT_MIN}};
    EXPECT_EQ(store.All(), expected);
}

// Without a database the game still runs: writes are kept in memory, reads see them, the
// problem is reported once, and the next write after the folder can be made saves them all.
TEST_F(StoreTest, WithNoDatabaseWritesStayInMemoryUntilTheFolderCanBeMade) {
    // A plain file in the folder's place stops even root from creating the folder, whereas missing
    // permissions would not.
    WriteBytes(dir_ / "blocker", "a file where a folder should be");
    engine::KeyValueStore store(log_);
    EXPECT_FALSE(store.Open(dir_ / "blocker" / "progress.db"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(ErrorLines(log_).size(), 1u);
    EXPECT_FALSE(store.SaveProblem().empty());
    EXPECT_FALSE(store.SetInt("Level", 4));
    EXPECT_EQ(store.GetInt("Level"), 4) << "the game goes on with what it wrote";
    EXPECT_EQ(store.PendingCount(), 1u);
    EXPECT_EQ(ErrorLines(log_).size(), 1u) << "the same problem is not logged again";

    fs::remove(dir_ / "blocker");
    // This one call has to make the folder, open the database and save the waiting "Level" along
    // with "Stars".
    EXPECT_TRUE(store.SetInt("Stars", 2));
    EXPECT_TRUE(store.SaveProblem().empty());
    EXPECT_EQ(store.PendingCount(), 0u);
    // The first store is still open and could answer from memory, so a second one checks what was
    // committed to the file.
    engine::KeyValueStore reopened(log_);
    ASSERT_TRUE(reopened.Open(dir_ / "blocker" / "progress.db"));
    EXPECT_EQ(reopened.GetInt("Level"), 4);
    EXPECT_EQ(reopened.GetInt("Stars"), 2);
}

TEST_F(StoreTest, ReopeningSwitchesToTheNewFile) {
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(dir_ / "one.db"));
    store.SetInt("k", 1);
    // Opening another path on a store that is already open must drop what came from the first
    // file, or "k" would still show its old value.
    ASSERT_TRUE(store.Open(dir_ / "two.db"));
    EXPECT_EQ(store.File(), dir_ / "two.db");
    EXPECT_FALSE(store.HasKey("k"));
    store.SetInt("k", 2);
    // Going back to the first file shows that the 2 written in between went to two.db alone.
    ASSERT_TRUE(store.Open(dir_ / "one.db"));
    EXPECT_EQ(store.GetInt("k"), 1);
}

// ---- a kill never loses a write that returned --------------------------------------------

TEST_F(StoreTest, WriteSurvivesSigkillRightAfterSetIntReturns) {
    // No store is open yet at the fork. SQLite connections must not be carried across one, so
    // parent and child each open their own.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        engine::Log childLog;
        childLog.SetConsole(false);
        engine::KeyValueStore store(childLog);
        if (!store.Open(file_)) {
            // _exit ends the child without running destructors or the rest of the test program,
            // which would otherwise run twice. The codes 3 and 4 appear in the parent's failure
            // message and tell where the child stopped.
            _exit(3);
        }
        store.SetInt("Level", 41);
        // Writing the same key twice means that recovery has to end with the later value, 42, and
        // not just with some value.
        store.SetInt("Level", 42);
        store.SetInt("Stars", 3);
        // SIGKILL cannot be caught, so the store's destructor never gets to close the database.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status has meaning only after a normal exit, which is the case in which this message
    // matters.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The connection died without a checkpoint: the values live only in the write-ahead log.
    EXPECT_TRUE(fs::exists(fs::path(file_.string() + "-wal")));

    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Level"), 42);
    EXPECT_EQ(store.GetInt("Stars"), 3);
    EXPECT_TRUE(ErrorLines(log_).empty());
}

// The parent kills the writer at an arbitrary moment: every write it acknowledged is there.
TEST_F(StoreTest, EveryAcknowledgedWriteSurvivesKillFromOutside) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Each process closes the pipe end it does not use.
        close(acks[0]);
        engine::Log childLog;
        childLog.SetConsole(false);
        engine::KeyValueStore store(childLog);
        if (!store.Open(file_)) {
            _exit(3);
        }
        for (std::int32_t counter = 1;; ++counter) {
            store.SetInt("Counter", counter);
            // The number is sent after SetInt has returned, so whatever the parent reads stands
            // for a finished write. The pipe passes four bytes in one piece, so the parent does
            // not get half a number.
            if (write(acks[1], &counter, sizeof counter) != sizeof counter) {
                _exit(5);
            }
        }
    }
    // If the parent kept its own write end, a child that died early would leave the read below
    // waiting for ever. With it closed, read returns 0 and the assertion fails.
    close(acks[1]);
    std::int32_t lastAcked = 0;
    // Numbers arrive in order from 1, so lastAcked is 25 after the loop.
    for (int received = 0; received < 25; ++received) {
        ASSERT_EQ(read(acks[0], &lastAcked, sizeof lastAcked),
                  static_cast<ssize_t>(sizeof lastAcked));
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(acks[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    // The child may have finished more writes before the signal, so the counter can be above 25. A
    // lower value would mean that an acknowledged write was lost.
    EXPECT_GE(store.GetInt("Counter"), lastAcked);
}

// ---- files that are not a usable database ------------------------------------------------

struct DamageCase {
    // Also becomes the end of the test's name, so it has to be made of letters and digits.
    const char* name;
    // Turns the prepared database file (absent, or a real database of many pages) bad.
    void (*damage)(const fs::path& file);
    // True for damage that cuts an existing file, so the test builds one first. False where the
    // function creates the file itself.
    bool startsFromRealDatabase;
};

void WriteGarbage(const fs::path& file) {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 8192; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes on each run. The top
        // byte is taken because the low bits of such a generator repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    WriteBytes(file, bytes);
}

void WriteHeaderThenGarbage(const fs::path& file) {
    // The length of 16 keeps the NUL that ends the magic text. With 4080 filler bytes the file is
    // 4096 bytes long, and it passes a check that looks at the magic text alone.
    std::string bytes("SQLite format 3\0", 16);
    bytes += std::string(4080, '\x5a');
    WriteBytes(file, bytes);
}

void WriteText(const fs::path& file) {
    WriteBytes(file, "Level=3\nStars=2\n");
}

void TruncateToPartOfFirstPage(const fs::path& file) {
    // Leaves the 100-byte database header whole but cuts inside the first page.
    fs::resize_file(file, 1000);
}

void TruncateToFirstPage(const fs::path& file) {
    // Leaves a complete first page whose header still counts the pages that are gone.
    fs::resize_file(file, 4096);
}

void TruncateToHalf(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

void WriteForeignTableOfOurName(const fs::path& file) {
    // This is a sound SQLite file, so opening it raises no error. Its progress table has other
    // columns, and only a look at the table itself can show that it is unusable.
    RunSql(file,
           "CREATE TABLE progress(player TEXT, score REAL); INSERT INTO progress "
           "VALUES('x', 1.5)");
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedFileTest : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideWithOneErrorAndTheStoreStartsFresh) {
    const DamageCase& damage = GetParam();
    if (damage.startsFromRealDatabase) {
        WriteLargeDatabase();
        // With more than three pages, cutting to one page or to half is sure to remove some. This
        // also stops the test if the helper failed, since its own assertions do not.
        ASSERT_GT(fs::file_size(file_), 3u * 4096u);
    }
    damage.damage(file_);
    // Read before the store opens, because Open moves this file away.
    const std::string badBytes = ReadBytes(file_);

    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsOpen());

    // The bad file, and beside it whatever journal files SQLite kept for it.
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(IsAsideName(aside[0].filename().string())) << aside[0];
    for (std::size_t i = 1; i < aside.size(); ++i) {
        EXPECT_EQ(aside[i], aside[0].string() + "-wal") << "only the log is worth keeping";
    }
    EXPECT_EQ(ReadBytes(aside[0]), badBytes) << "the bad file is kept untouched";

    const auto errors = ErrorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    // The space after the path matters. The aside name starts with the same path but goes on with
    // ".corrupt-", so it cannot satisfy this check by itself.
    EXPECT_NE(errors[0]->text.find(file_.string() + " "), std::string::npos) << errors[0]->text;
    EXPECT_NE(errors[0]->text.find(aside[0].string()), std::string::npos) << errors[0]->text;

    // The large database held 1 under this key, so reading 0 shows that nothing was carried over
    // into the fresh store.
    EXPECT_EQ(store.GetInt("level-1" + std::string(40, 'x')), 0);
    EXPECT_TRUE(store.All().empty());
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Level"), 2);

    engine::KeyValueStore reopened(log_);
    ASSERT_TRUE(reopened.Open(file_));
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    EXPECT_EQ(ErrorLines(log_).size(), 1u) << "the fresh database is not reported again";
}

// The flag is true for the three truncations, which need a real database to cut. The lambda turns
// the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(DamageCase{"Garbage", WriteGarbage, false},
                    DamageCase{"HeaderThenGarbage", WriteHeaderThenGarbage, false},
                    DamageCase{"TextFile", WriteText, false},
                    DamageCase{"TruncatedInsideFirstPage", TruncateToPartOfFirstPage, true},
                    DamageCase{"TruncatedToFirstPage", TruncateToFirstPage, true},
                    DamageCase{"TruncatedToHalf", TruncateToHalf, true},
                    DamageCase{"ForeignTableOfOurName", WriteForeignTableOfOurName, false}),
    [](const testing::TestParamInfo<DamageCase>& tested) { return tested.param.name; });

// The log may hold the player's last writes and goes aside with the file; the shared-memory
// index describes a log that is no longer there and is deleted.
TEST_F(StoreTest, TheLogOfABadDatabaseGoesAsideWithItAndItsIndexIsDeleted) {
    WriteGarbage(file_);
    // The word "stale" marks the old companions, because the fresh database may create files with
    // these same two names.
    WriteBytes(fs::path(file_.string() + "-wal"), "stale wal");
    WriteBytes(fs::path(file_.string() + "-shm"), "stale shm");

    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.SetInt("Level", 1));

    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);  // the database and its -wal, sorted by name
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_EQ(ReadBytes(aside[1]), "stale wal") << "the log is kept as it was";
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file_.string() + suffix;
        // A companion may well exist here, as the open store can have its own. Only contents that
        // begin with the marker belong to the bad file.
        EXPECT_FALSE(fs::exists(companion) && ReadBytes(companion).rfind("stale", 0) == 0)
            << suffix << " of the bad file is still in use";
    }
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_EQ(ErrorLines(log_).size(), 1u);
}

TEST_F(StoreTest, ASecondBadFileDoesNotReplaceTheFirstOneAside) {
    WriteGarbage(file_);
    {
        engine::KeyValueStore store(log_);
        ASSERT_TRUE(store.Open(file_));
    }
    // Both files may be moved within the same second, when the time stamp alone would give them
    // one name. Different contents show that neither replaced the other.
    WriteText(file_);
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
    EXPECT_EQ(ErrorLines(log_).size(), 2u);
}

// A valid database that merely lacks our table is not damaged: it is kept and extended.
TEST_F(StoreTest, ValidDatabaseWithoutOurTableIsKept) {
    RunSql(file_, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('keep me')");
    engine::KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("Level", 9);
    // The missing table is added in place, so there is no reason to set the file aside or log an
    // error.
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(ErrorLines(log_).empty());
    EXPECT_EQ(store.GetInt("Level"), 9);
}

}  // namespace
