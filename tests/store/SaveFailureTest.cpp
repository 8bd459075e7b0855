// What happens to progress when the disk, the file or another program stands in the way of a
// write, or a kill comes in the middle of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/support/KillAtWrite.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills the file system that holds `dir` until a write fails.
void FillDisk(const fs::path& dir) {
    std::ofstream out(dir / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // The loop has no limit of its own and ends when the stream fails, so point it at a small file
    // system such as a ScratchDisk.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

// Being root is needed but may not be enough, for instance in a container, so ScratchDisk also
// looks at the result of mount itself.
bool CanMount() {
    return geteuid() == 0;
}

// A small tmpfs this test owns; tests that need one skip where the process may not mount.
class ScratchDisk {
  public:
    ScratchDisk(fs::path dir, std::size_t bytes) : dir_(std::move(dir)), bytes_(bytes) {
        fs::create_directories(dir_);
        // Without root the check stops here and mount is not tried.
        mounted_ = CanMount() && mount("tmpfs", dir_.c_str(), "tmpfs", 0, Options().c_str()) == 0;
        if (!mounted_) {
            why_ = std::strerror(errno);
        }
    }
    ~ScratchDisk() {
        if (mounted_) {
            // A detaching unmount takes effect at once even while files on the disk are open,
            // where a plain one would fail as busy.
            umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    bool SetReadOnly(bool readOnly) {
        // A remount sets the flags anew and keeps the files. Leaving MS_RDONLY out is therefore
        // what makes the disk writable again.
        const unsigned long flags = static_cast<unsigned long>(MS_REMOUNT) |
                                    (readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0ul);
        return mount("tmpfs", dir_.c_str(), "tmpfs", flags, Options().c_str()) == 0;
    }

  private:
    // For 96 * 1024 bytes this gives "size=98304,mode=0777".
    std::string Options() const { return "size=" + std::to_string(bytes_) + ",mode=0777"; }

    fs::path dir_;
    std::size_t bytes_;
    bool mounted_ = false;
    std::string why_ = "mounting needs root";
};

// A level's result as the game writes it, with a value of its own per call.
std::vector<KeyValueStore::Entry> LevelResult(int level, int score) {
    static std::vector<std::string> keys;  // the entries point into these
    // Each call replaces these strings, so a returned list is good only until the next call. The
    // tests pass it straight to Write or use it up in one loop.
    keys = {"RunMaxLevel", "RecordStar0_" + std::to_string(level),
            "RecordScore0_" + std::to_string(level), "RecordCount0_" + std::to_string(level)};
    // Level 2 with score 57 gives RunMaxLevel 3, star 57 % 4 = 1, score 57 and count 57 / 10 = 5.
    // The four entries belong together, which is what the all-or-nothing checks rely on.
    return {{keys[0], level + 1}, {keys[1], score % 4}, {keys[2], score}, {keys[3], score / 10}};
}

class SaveFailure : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "tb-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log_.SetConsole(false);
        log_.SetCapture(true);
    }
    void TearDown() override {
        // Deleting entries needs write permission on the folder, so it is set before remove_all
        // runs.
        chmod(dir_.c_str(), 0755);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A store file in `folder` that already holds some progress, closed cleanly.
    void WriteProgress(const fs::path& file) {
        // A log of its own keeps the preparation out of ErrorCount(), which looks at log_ alone.
        engine::Log quiet;
        quiet.SetConsole(false);
        KeyValueStore store(quiet);
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.Write(LevelResult(0, 12)));
        // After both writes RunMaxLevel is 2 and RecordScore0_1 is 31, the values that later
        // checks start from.
        ASSERT_TRUE(store.Write(LevelResult(1, 31)));
    }

    // Reads through a separate store opened for reading, so it sees what is committed in the file
    // and not what the tested store still holds in memory. It uses EXPECT because a function that
    // returns a value cannot use ASSERT.
    std::map<std::string, int> OnDisk(const fs::path& file) {
        engine::Log quiet;
        quiet.SetConsole(false);
        KeyValueStore store(quiet);
        EXPECT_EQ(store.OpenForReading(file), KeyValueStore::ReadResult::Opened);
        const auto all = store.All();
        return {all.begin(), all.end()};
    }

    int ErrorCount() const {
        int n = 0;
        for (const auto& line : log_.Captured()) {
            // The comparison counts as 1 for an error line and 0 otherwise.
            n += line.level == engine::LogLevel::Error;
        }
        return n;
    }

    fs::path dir_;
    engine::Log log_;
};

// ---- every way a write can fail: kept, reported, saved by the next write --------------------

struct Fault {
    const char* name;
    // Puts the fault in place for the store file `file`; an empty answer means it is in place,
    // otherwise it says why this machine cannot have it (the case is skipped).
    std::function<std::string(SaveFailure&, const fs::path& file)> apply;
    // Used by faults that can be lifted knowing just the path. Those that need saved state, such
    // as an old limit or an open connection, leave this empty and set undo_ when they are applied.
    std::function<void(const fs::path& file)> remove;
    bool beforeOpening;       // present when the game starts, or arising during play
    // Looked up as a part of SaveProblem(), so a telling fragment is enough.
    const char* reasonWords;  // what the player is told
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultTest : public SaveFailure, public testing::WithParamInterface<Fault> {
  protected:
    void TearDown() override {
        // Still set when the test stopped early through a failure or a skip. It has to run before
        // scratch_ is reset, because the undo for ReadOnlyFolder remounts that very disk.
        if (undo_) {
            undo_();
        }
        if (geteuid() == 0) {
            // Lifts a bind mount left over the file by a test that stopped early, since a mount
            // point cannot be deleted. When nothing is mounted there the call fails and its result
            // is ignored.
            umount2((dir_ / "progress.db").c_str(), MNT_DETACH);
        }
        // The disk has to be unmounted before the base teardown removes the folder it is mounted
        // on.
        scratch_.reset();
        SaveFailure::TearDown();
    }

  public:
    // These are public because the fault functions are not members. They get the base fixture,
    // cast it to FaultTest and set these fields.
    std::unique_ptr<ScratchDisk> scratch_;
    sqlite3* blocker_ = nullptr;
    std::function<void()> undo_;
};

// The file lives on a tmpfs of its own for the faults that need one.
fs::path FileFor(const Fault& fault, const fs::path& dir) {
    const std::string name = fault.name;
    // The two faults named here live in "disk", and the test mounts a tmpfs when the file's folder
    // is not `dir`. Renaming either fault means changing this line as well.
    return (name == "DiskFull" || name == "ReadOnlyFolder" ? dir / "disk" : dir) / "progress.db";
}

TEST_P(FaultTest, AFailedWriteIsKeptReportedAndSavedByTheNextWrite) {
    const Fault& fault = GetParam();
    const fs::path file = FileFor(fault, dir_);
    if (file.parent_path() != dir_) {
        // The disk is kept small so that FillDisk reaches the end quickly.
        scratch_ = std::make_unique<ScratchDisk>(file.parent_path(), 96 * 1024);
        if (!scratch_->Mounted()) {
            GTEST_SKIP() << "no tmpfs for this case: " << scratch_->Why();
        }
    }
    WriteProgress(file);
    // Taken before the fault is in place, as the state that the file must still have after the
    // failed write.
    const std::map<std::string, int> before = OnDisk(file);
    ASSERT_EQ(before.at("RecordScore0_1"), 31);

    // Held by pointer so that the test can close the store before its last look at the file.
    auto store = std::make_unique<KeyValueStore>(log_);
    std::string cannot;
    // A fault present from the start is applied before Open, which must then succeed with reading
    // alone. The others strike a store that is already open, so there the first failed write is
    // what reveals them.
    if (fault.beforeOpening) {
        if (cannot = fault.apply(*this, file); !cannot.empty()) {
            GTEST_SKIP() << cannot;
        }
        ASSERT_TRUE(store->Open(file)) << "the progress on the file stays visible";
        EXPECT_FALSE(store->CanWrite());
        EXPECT_NE(store->SaveProblem().find(fault.reasonWords), std::string::npos)
            << "told before any write: " << store->SaveProblem();
    } else {
        ASSERT_TRUE(store->Open(file));
        if (cannot = fault.apply(*this, file); !cannot.empty()) {
            GTEST_SKIP() << cannot;
        }
    }
    EXPECT_EQ(store->GetInt("RecordScore0_1"), 31);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(store->Write(LevelResult(2, 57))) << "a write that did not happen says so";
    const auto took = std::chrono::steady_clock::now() - started;
    // The old store waited two seconds for a lock and then dropped the write.
    EXPECT_LT(took, std::chrono::milliseconds(1000)) << "a write never waits long";
    EXPECT_NE(store->SaveProblem().find(fault.reasonWords), std::string::npos)
        << store->SaveProblem();
    // One result has four entries, and they wait together.
    EXPECT_EQ(store->PendingCount(), 4u);
    EXPECT_EQ(store->GetInt("RecordScore0_2"), 57) << "the game goes on with the result";
    // The file still says 2 here, so the 3 shows that waiting values are read ahead of stored
    // ones.
    EXPECT_EQ(store->GetInt("RunMaxLevel"), 3);
    EXPECT_EQ(OnDisk(file), before) << "nothing half-written";
    const int errors = ErrorCount();
    // Faults may differ in how many lines they log at first, so the test asks for at least one and
    // then that the number does not grow.
    EXPECT_GE(errors, 1);
    // This result's RunMaxLevel of 4 takes the place of the waiting 3, and 4 is what the file must
    // hold at the end.
    EXPECT_FALSE(store->Write(LevelResult(3, 40)));
    EXPECT_EQ(ErrorCount(), errors) << "a lasting fault is reported once";

    fault.remove(file);
    if (undo_) {
        undo_();
        // Cleared so that TearDown does not run it again. For the lock fault, a second run would
        // close the same connection twice.
        undo_ = nullptr;
    }
    EXPECT_TRUE(store->SetInt("SelStound", 1)) << "the next write takes everything waiting";
    EXPECT_TRUE(store->SaveProblem().empty());
    EXPECT_EQ(store->PendingCount(), 0u);
    // Closing the store first makes the last check depend on the file alone.
    store.reset();
    const std::map<std::string, int> after = OnDisk(file);
    EXPECT_EQ(after.at("RecordScore0_1"), 31);
    EXPECT_EQ(after.at("RecordScore0_2"), 57);
    EXPECT_EQ(after.at("RecordScore0_3"), 40);
    EXPECT_EQ(after.at("RunMaxLevel"), 4);
    EXPECT_EQ(after.at("SelStound"), 1);
}

// Turns the result of a system call into the answer that `apply` has to give: empty for 0,
// otherwise text such as "chmod: Operation not permitted". It must be called right after the
// system call, before anything else can change errno.
std::string FailUnlessZero(int rc, const char* what) {
    return rc == 0 ? std::string() : std::string(what) + ": " + std::strerror(errno);
}

// A read-only file in a writable folder: root ignores file modes, so as root the file is bound
// read-only over itself.
std::string MakeFileReadOnly(SaveFailure&, const fs::path& file) {
    if (geteuid() != 0) {
        return FailUnlessZero(chmod(file.c_str(), 0444), "chmod");
    }
    if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return std::string("bind mount: ") + std::strerror(errno);
    }
    // Linux does not apply the read-only flag while it makes a bind mount, so a second call has to
    // remount it.
    return FailUnlessZero(
        mount(nullptr, file.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
        "read-only remount");
}

void MakeFileWritable(const fs::path& file) {
    if (geteuid() != 0) {
        chmod(file.c_str(), 0644);
    } else {
        // Detaching works although the store may still have the file open.
        umount2(file.c_str(), MNT_DETACH);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(Fault{"DiskFull",
                          [](SaveFailure&, const fs::path& file) {
                              FillDisk(file.parent_path());
                              return std::string();
                          },
                          [](const fs::path& file) { fs::remove(file.parent_path() / "filler"); },
                          false, "the disk is full"},
                    Fault{"FileSizeLimit",
                          [](SaveFailure& test, const fs::path&) {
                              // Writing past the first page of any file fails, as on a full disk.
                              rlimit limit{};
                              // The old limits are saved whole and just the soft limit is lowered,
                              // so putting them back needs no privileges.
                              getrlimit(RLIMIT_FSIZE, &limit);
                              const rlimit old = limit;
                              limit.rlim_cur = 4096;
                              // By default this signal ends the process when a write crosses the
                              // limit. Ignored, it lets the write fail with an error that the
                              // store can report.
                              signal(SIGXFSZ, SIG_IGN);
                              // Stored before the limit is lowered, so the signal setting is
                              // restored even if setrlimit fails. `old` is captured by value
                              // because the local is gone by then. The limit holds for the whole
                              // process until this runs.
                              static_cast<FaultTest&>(test).undo_ = [old] {
                                  setrlimit(RLIMIT_FSIZE, &old);
                                  signal(SIGXFSZ, SIG_DFL);
                              };
                              return FailUnlessZero(setrlimit(RLIMIT_FSIZE, &limit), "setrlimit");
                          },
                          [](const fs::path&) {}, false, "disk I/O error"},
                    Fault{"ReadOnlyFile", MakeFileReadOnly, MakeFileWritable, true, "read-only"},
                    Fault{"ReadOnlyFolder",
                          [](SaveFailure& test, const fs::path&) {
                              auto& self = static_cast<FaultTest&>(test);
                              if (!self.scratch_->SetReadOnly(true)) {
                                  return std::string("read-only remount: ") + std::strerror(errno);
                              }
                              // Capturing the fixture by reference works because undo_ is a member
                              // of that fixture and cannot outlive it.
                              self.undo_ = [&self] { self.scratch_->SetReadOnly(false); };
                              return std::string();
                          },
                          [](const fs::path&) {}, true, "read-only"},
                    Fault{"IndexIsAFolder",
                          [](SaveFailure&, const fs::path& file) {
                              // The tested store is not open yet in this case, so an index found
                              // here would come from the helpers that prepared the file.
                              if (fs::exists(file.string() + "-shm")) {
                                  return std::string("the store left its index behind");
                              }
                              // SQLite needs a regular file under this name for its shared index,
                              // and a folder in its place stops even root.
                              fs::create_directory(file.string() + "-shm");
                              return std::string();
                          },
                          [](const fs::path& file) { fs::remove(file.string() + "-shm"); }, true,
                          "read-only"},
                    Fault{"LockedByAnotherProgram",
                          [](SaveFailure& test, const fs::path& file) {
                              auto& self = static_cast<FaultTest&>(test);
                              sqlite3_open(file.c_str(), &self.blocker_);
                              // BEGIN IMMEDIATE takes the write lock at once without changing
                              // anything. With a write-ahead log others can still read, so the
                              // progress stays visible while the store's write is refused.
                              const int rc = sqlite3_exec(self.blocker_, "BEGIN IMMEDIATE", nullptr,
                                                          nullptr, nullptr);
                              // A local copy of the pointer is captured, so the undo function does
                              // not depend on the fixture.
                              sqlite3* blocker = self.blocker_;
                              self.undo_ = [blocker] {
                                  // The transaction holds no changes, so committing it just gives
                                  // the lock back.
                                  sqlite3_exec(blocker, "COMMIT", nullptr, nullptr, nullptr);
                                  sqlite3_close(blocker);
                              };
                              return rc == SQLITE_OK ? std::string() : "could not take the lock";
                          },
                          [](const fs::path&) {}, false, "in use by another program"}),
    [](const testing::TestParamInfo<Fault>& tested) { return tested.param.name; });

// ---- a kill in the middle of a write ------------------------------------------------------

// Every moment at which a kill can cut a write short: the file has all of it or none of it.
TEST_F(SaveFailure, AKillAtAnyWritePointLeavesAllOrNothingOfTheWrite) {
    const fs::path file = dir_ / "progress.db";
    WriteProgress(file);
    const std::map<std::string, int> before = OnDisk(file);
    // The expected end state is the old contents with the four new entries laid over them:
    // RunMaxLevel goes from 2 to 3 and three keys for level 2 are added.
    std::map<std::string, int> after = before;
    for (const KeyValueStore::Entry& entry : LevelResult(2, 57)) {
        after[std::string(entry.key)] = entry.value;
    }
    int kills = 0;
    // Each round uses a new child and moves the kill one write point later. The loop ends at the
    // first round in which the write runs through.
    for (int point = 1; point < 100; ++point) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            engine::Log quiet;
            quiet.SetConsole(false);
            tbtest::KillAtWrite(0);
            KeyValueStore store(quiet);
            if (!store.Open(file)) {
                _exit(3);
            }
            // Set after Open, so the points counted are those of the write under test and not
            // those of opening the file.
            tbtest::KillAtWrite(point);
            // _exit skips the store's destructor, so the parent finds the file as Write left it,
            // without the tidying of a normal close. Code 4 means that Write reported a failure,
            // and 3 above that the file did not open.
            _exit(store.Write(LevelResult(2, 57)) ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The simulated kill shows up as an exit with a code of its own, not as death by a signal,
        // so a normal exit is expected in either case.
        ASSERT_TRUE(WIFEXITED(status));
        const std::map<std::string, int> found = OnDisk(file);
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(found, after) << "the write that ran through is all there";
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), tbtest::kKilledAtWrite);
        ++kills;
        EXPECT_TRUE(found == before || found == after) << "killed at write point " << point;
        if (found == after) {
            // Already on disk (killed while tidying up): start the next point from before.
            engine::Log quiet;
            quiet.SetConsole(false);
            KeyValueStore reset(quiet);
            ASSERT_TRUE(reset.Open(file));
            std::vector<KeyValueStore::Entry> old;
            for (const auto& [key, value] : before) {
                old.push_back({key, value});
            }
            ASSERT_TRUE(reset.Write(old));
        }
    }
    // A write that ran through in the first round would end the loop without testing a single
    // interruption.
    EXPECT_GE(kills, 2) << "the write has write points of its own (log frames, sync)";
    RecordProperty("write_points_killed_at", kills);
}

// ---- reading without writing --------------------------------------------------------------

TEST_F(SaveFailure, ReadingOnlyCreatesNothing) {
    KeyValueStore store(log_);
    const fs::path missing = dir_ / "not" / "there" / "progress.db";
    EXPECT_EQ(store.OpenForReading(missing), KeyValueStore::ReadResult::Missing);
    // Checks the topmost missing folder, so a partly created path would be noticed too.
    EXPECT_FALSE(fs::exists(dir_ / "not"));
    EXPECT_EQ(ErrorCount(), 0);

    const fs::path file = dir_ / "progress.db";
    WriteProgress(file);
    ASSERT_EQ(store.OpenForReading(file), KeyValueStore::ReadResult::Opened);
    EXPECT_EQ(store.GetInt("RecordScore0_1"), 31);
    // Sends the same store to another path, so that it has let go of the first file before the
    // folder is listed.
    store.OpenForReading(missing);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files, std::vector<fs::path>{file}) << "no log or index left behind";
}

TEST_F(SaveFailure, ReadingOnlyLeavesADamagedFileWhereItIs) {
    const fs::path file = dir_ / "progress.db";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the store opens it.
    std::ofstream(file) << "Level=3\n";
    KeyValueStore store(log_);
    // Failed is a different answer from Missing: the file is there but cannot be used.
    EXPECT_EQ(store.OpenForReading(file), KeyValueStore::ReadResult::Failed);
    EXPECT_EQ(ReadBytes(file), "Level=3\n");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files, std::vector<fs::path>{file}) << "nothing moved aside, nothing created";
}

// ---- what the log says about a damaged file ------------------------------------------------

TEST_F(SaveFailure, TheIntegrityCheckFindingIsLogged) {
    const fs::path file = dir_ / "progress.db";
    WriteProgress(file);
    // One page more than any table uses, and the header counting it.
    std::string bytes = ReadBytes(file);
    // Counts the page about to be added. A file of 12,288 bytes has three pages, so this gives 4.
    const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / 4096 + 1);
    bytes += std::string(4096, '\0');
    for (int i = 0; i < 4; ++i) {
        // The page count is stored at offset 28 with its highest byte first, so the shifts are 24,
        // 16, 8 and 0. A count of 4 is written as 0, 0, 0, 4.
        bytes[static_cast<std::size_t>(28 + i)] = static_cast<char>(pages >> (24 - 8 * i));
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file));
    ASSERT_EQ(ErrorCount(), 1);
    const std::string& line = log_.Captured().back().text;
    EXPECT_NE(line.find("is never used"), std::string::npos) << line;
    // "not an error" is SQLite's message for a call that succeeded. The check itself runs without
    // failing, so logging the connection's last message in place of the finding would give these
    // words.
    EXPECT_EQ(line.find("not an error"), std::string::npos) << line;
}

// ---- a file the game did not write ---------------------------------------------------------

TEST_F(SaveFailure, AFileWithFarMoreValuesThanAGameWritesIsReadOnlyInPart) {
    const fs::path file = dir_ / "progress.db";
    WriteProgress(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The recursive query makes the keys k1 to k70000, and printf with a precision of 300 repeats
    // "x" 300 times. They go in through SQLite directly, past the store's own Write.
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 70000) INSERT INTO progress SELECT 'k' || i, i FROM n; "
                           "INSERT INTO progress VALUES(printf('%.300c', 'x'), 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    KeyValueStore store(log_);
    ASSERT_TRUE(store.Open(file));
    // More than 70,000 rows are on file, and reading stops at 65,536 of them.
    EXPECT_EQ(store.All().size(), 65536u);
    EXPECT_FALSE(store.HasKey(std::string(300, 'x'))) << "an oversized key is not read";
    // Too many rows and an oversized key are both present, yet the file is reported once.
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(store.SetInt("RunMaxLevel", 5)) << "and the game can still write";
}

}  // namespace
