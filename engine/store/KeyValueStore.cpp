#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The game keeps a few hundred values; a file with far more was not written by it, and reading
// all of it must not exhaust memory.
constexpr int kMaxValues = 65536;
constexpr int kMaxKeyLength = 256;
constexpr const char* kSelectAll =
    "SELECT key, value FROM progress WHERE length(key) <= 256 LIMIT 65537";

// Opening may wait a moment for another program's transaction to end: the game has not started
// yet. A write happens during play and must not hold up a frame; what it cannot write now is
// kept and goes out with the next write.
constexpr int kOpenBusyMs = 1000;
constexpr int kWriteBusyMs = 10;
constexpr int kCloseBusyMs = 500;

// The write-ahead log and the rollback journal of a bad database are moved aside with it: they
// may hold the player's last writes. The shared-memory index is only a cache of the log's
// layout, rebuilt from the log; a stale one left behind would mislead the fresh file.
constexpr std::array<const char*, 2> kKeptCompanions = {"-wal", "-journal"};
constexpr const char* kIndexSuffix = "-shm";

// The file's contents are the problem (as opposed to permissions, locks, a full disk...).
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int ClampToInt(sqlite3_int64 value) {
    return static_cast<int>(std::clamp<sqlite3_int64>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

bool NonEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return !ec && size > 0;
}

// Why a write could not be done, in words for the player.
std::string Describe(sqlite3* db, int rc, const std::filesystem::path& file) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN) {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (access(folder.c_str(), W_OK) != 0) {
            return "the progress folder is read-only";
        }
        if (access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
            return "the progress file is read-only";
        }
    }
    switch (primary) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the progress file is read-only";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the progress file is in use by another program";
        case SQLITE_CANTOPEN:
            return "the progress file cannot be opened";
        default:
            break;
    }
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db != nullptr) {
        if (const int error = sqlite3_system_errno(db); error != 0) {
            text += ": ";
            text += std::strerror(error);
        }
    }
    return text;
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), length);
}

bool PathOrCompanionsExist(const std::filesystem::path& file) {
    return Exists(file) || Exists(WithSuffix(file, kIndexSuffix)) ||
           std::any_of(kKeptCompanions.begin(), kKeptCompanions.end(),
                       [&](const char* suffix) { return Exists(WithSuffix(file, suffix)); });
}

// "<file>.corrupt-<stamp>", or with "-2", "-3"... when the file went bad twice in one second.
std::filesystem::path AsidePathFor(const std::filesystem::path& file) {
    // Appended rather than "literal" + string: GCC 12 warns falsely (-Wrestrict) on the latter.
    std::string stamp = ".corrupt-";
    stamp += LocalTimestamp();
    const std::filesystem::path base = WithSuffix(file, stamp);
    std::filesystem::path candidate = base;
    for (int attempt = 2; PathOrCompanionsExist(candidate); ++attempt) {
        std::string counter = "-";
        counter += std::to_string(attempt);
        candidate = WithSuffix(base, counter);
    }
    return candidate;
}

// Moves the journal files of a bad database next to it and deletes its shared-memory index.
// An empty journal holds nothing (the probe itself may have created it) and is deleted; so is
// one that cannot be moved, since SQLite would otherwise apply it to the fresh database.
bool MoveCompanionsAside(const std::filesystem::path& file, const std::filesystem::path& aside,
                         std::string& failure) {
    const auto remove = [&](const std::filesystem::path& companion) {
        std::error_code ec;
        if (!std::filesystem::remove(companion, ec) && ec) {
            failure = "cannot move or delete " + companion.string() + ": " + ec.message();
            return false;
        }
        return true;
    };
    for (const char* suffix : kKeptCompanions) {
        const std::filesystem::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) {
            continue;
        }
        if (NonEmptyFile(companion)) {
            std::error_code ec;
            std::filesystem::rename(companion, WithSuffix(aside, suffix), ec);
            if (!ec) {
                continue;
            }
        }
        if (!remove(companion)) {
            return false;
        }
    }
    const std::filesystem::path index = WithSuffix(file, kIndexSuffix);
    return !Exists(index) || remove(index);
}

// Result of QuickCheck when the check ran and found damage.
constexpr int kCheckFailed = -1;

// Runs SQLite's integrity check; returns SQLITE_OK, kCheckFailed (with the first findings in
// `finding`, one line) or the SQLite error code that stopped the check.
int QuickCheck(sqlite3* db, std::string& finding) {
    constexpr int kFindingsKept = 4;
    sqlite3_stmt* raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
        rc != SQLITE_OK) {
        return rc;
    }
    int result = SQLITE_OK;
    for (int row = 0; row < kFindingsKept; ++row) {
        const int stepRc = sqlite3_step(raw);
        if (stepRc != SQLITE_ROW) {
            result = row == 0 || stepRc != SQLITE_DONE ? stepRc : result;
            break;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string_view verdict = text != nullptr ? text : "";
        if (row == 0 && verdict == "ok") {
            break;
        }
        result = kCheckFailed;
        if (!finding.empty()) {
            finding += "; ";
        }
        finding += verdict.empty() ? "integrity check failed" : std::string(verdict);
    }
    std::replace(finding.begin(), finding.end(), '\n', ' ');
    // Finalizing ends the read transaction, which would otherwise block the journal mode change.
    sqlite3_finalize(raw);
    return result;
}

// While a file is under suspicion, closing the connection must leave its journal files as
// they were: SQLite would otherwise checkpoint a write-ahead log into the bad file and delete
// it, destroying what the player had before it is moved aside.
void SetProbing(sqlite3* db, bool probing) {
    int flag = probing ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

int OurTableExists(sqlite3* db, bool& exists) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'progress'", -1, &raw,
                                nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(raw);
        exists = rc == SQLITE_ROW;
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(raw);
    return rc;
}

int LoadValues(sqlite3* db, std::map<std::string, int, std::less<>>& values, bool& truncated) {
    static_assert(kMaxKeyLength == 256, "the query spells the key limit out");
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &raw, nullptr);
    int rows = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) {
            break;
        }
        if (++rows > kMaxValues) {
            truncated = true;
            rc = SQLITE_DONE;
            break;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(raw, 0));
        values.insert_or_assign(text != nullptr ? std::string(text, length) : std::string(),
                                ClampToInt(sqlite3_column_int64(raw, 1)));
    }
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first column of the first row of a query that needs no parameters, or "" on failure.
std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) == SQLITE_OK &&
        sqlite3_step(raw) == SQLITE_ROW) {
        if (const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))) {
            text = column;
        }
    }
    sqlite3_finalize(raw);
    return text;
}

// Binds a key as text; an empty view may carry a null pointer, which SQLite would bind as NULL.
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(statement, 1, text, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Whether this connection can take the write lock; a file opened read-only by the system or a
// shared-memory index that cannot be written shows only here, not when reading.
int ProbeWriteLock(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        return SQLITE_READONLY;
    }
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

}  // namespace

void KeyValueStore::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

KeyValueStore::KeyValueStore(Log& log) : log_(log) {}

KeyValueStore::~KeyValueStore() {
    if (!pending_.empty() && db_ != nullptr && CanWrite()) {
        sqlite3_busy_timeout(db_.get(), kCloseBusyMs);
        Commit();
    }
    if (!pending_.empty()) {
        log_.Error("store: " + std::to_string(pending_.size()) + " values were never saved to " +
                   file_.string() + ": " + problem_);
    }
    Close();
}

void KeyValueStore::Close() {
    upsert_.reset();
    db_.reset();
    access_ = Access::Closed;
}

KeyValueStore::Attempt KeyValueStore::TryOpen(const std::filesystem::path& file, How how) {
    Attempt attempt;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READONLY;
    std::string name = file.string();
    if (how == How::Create) {
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else if (how == How::Immutable) {
        // Reads a database whose folder forbids the shared-memory index. Only used when no
        // write-ahead log holds anything, so the file alone is the whole truth.
        char* uri = sqlite3_mprintf("file:%s?immutable=1", name.c_str());
        name = uri != nullptr ? uri : "";
        sqlite3_free(uri);
        flags |= SQLITE_OPEN_URI;
    }
    const int openRc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    attempt.db.reset(db);  // SQLite hands out a handle even when opening fails
    const auto fail = [&](Verdict verdict, int rc) {
        attempt.verdict = verdict;
        attempt.code = rc;
        if (rc != kCheckFailed) {
            attempt.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        }
        attempt.upsert.reset();
        return std::move(attempt);
    };
    const auto failByCode = [&](int rc) {
        return fail(IsDamageCode(rc) ? Verdict::Invalid : Verdict::Unavailable, rc);
    };
    // A table of ours with other columns (or a view or index of its name) cannot be repaired
    // without guessing: the file is unusable, not merely unavailable.
    const auto failSchema = [&](int rc) {
        return (rc & 0xff) == SQLITE_ERROR ? fail(Verdict::Invalid, rc) : failByCode(rc);
    };
    if (openRc != SQLITE_OK) {
        return failByCode(openRc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    SetProbing(db, true);

    // SQLite reads the file lazily; this is the first real look at it.
    if (const int rc = QuickCheck(db, attempt.reason); rc != SQLITE_OK) {
        return rc == kCheckFailed ? fail(Verdict::Invalid, rc) : failByCode(rc);
    }
    // An existing table is checked before anything writes to the file, so that a file moved
    // aside is exactly what the player had.
    bool tableExists = false;
    if (const int rc = OurTableExists(db, tableExists); rc != SQLITE_OK) {
        return failByCode(rc);
    }
    if (tableExists) {
        bool truncated = false;
        if (const int rc = LoadValues(db, attempt.values, truncated); rc != SQLITE_OK) {
            return failSchema(rc);
        }
        attempt.truncated = truncated;
    }
    if (how == How::Create) {
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            if (const int rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
                rc != SQLITE_OK) {
                return failByCode(rc);
            }
        }
        if (!tableExists) {
            if (const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
                rc != SQLITE_OK) {
                return failSchema(rc);
            }
        }
        sqlite3_stmt* statement = nullptr;
        const int rc =
            sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        attempt.upsert.reset(statement);
        if (rc != SQLITE_OK) {
            return failSchema(rc);
        }
        const int lockRc = ProbeWriteLock(db);
        // Busy means writable but in use right now: the first write will find out again.
        attempt.writable = lockRc == SQLITE_OK || (lockRc & 0xff) == SQLITE_BUSY;
        if (!attempt.writable) {
            attempt.whyReadOnly = Describe(db, lockRc, file);
            attempt.upsert.reset();
        }
    } else {
        attempt.whyReadOnly = "opened for reading only";
    }
    SetProbing(db, false);
    attempt.verdict = Verdict::Usable;
    return attempt;
}

// Reading must leave the folder as it was. A read-only connection still creates the log and
// its shared-memory index and leaves them behind, so while no log holds anything the file
// alone is read, which is then the whole truth; otherwise the log is read through SQLite.
KeyValueStore::Attempt KeyValueStore::TryOpenForReading(const std::filesystem::path& file) {
    if (!NonEmptyFile(WithSuffix(file, "-wal"))) {
        Attempt alone = TryOpen(file, How::Immutable);
        if (alone.verdict != Verdict::Unavailable) {
            return alone;
        }
    }
    return TryOpen(file, How::ReadOnly);
}

void KeyValueStore::Adopt(Attempt&& attempt) {
    db_ = std::move(attempt.db);
    upsert_ = std::move(attempt.upsert);
    access_ = attempt.writable ? Access::ReadWrite : Access::ReadOnly;
    if (attempt.writable) {
        sqlite3_busy_timeout(db_.get(), kWriteBusyMs);
    }
    // What this run wrote and could not save yet stays in front of the file's values.
    for (const auto& [key, value] : pending_) {
        attempt.values.insert_or_assign(key, value);
    }
    values_ = std::move(attempt.values);
    if (attempt.truncated) {
        log_.Error("store: " + file_.string() + " holds more than " + std::to_string(kMaxValues) +
                   " values; only the first are read");
    }
}

bool KeyValueStore::Open(const std::filesystem::path& file) {
    Close();
    file_ = file;
    values_.clear();
    pending_.clear();
    problem_.clear();
    mayReopen_ = false;
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec && !Exists(file)) {
            mayReopen_ = true;
            ReportProblem("the progress folder cannot be made", ec.message());
            return false;
        }
    }
    const bool existed = Exists(file);
    std::string invalidReason;
    {
        Attempt attempt = TryOpen(file, How::Create);
        if (attempt.verdict == Verdict::Invalid) {
            invalidReason = attempt.reason;
        } else if (attempt.verdict == Verdict::Usable) {
            const std::string whyReadOnly = attempt.whyReadOnly;
            const bool writable = attempt.writable;
            Adopt(std::move(attempt));
            mayReopen_ = true;
            if (!writable) {
                ReportProblem(whyReadOnly, {});
            }
            return true;
        } else {
            const std::string why = Describe(attempt.db.get(), attempt.code, file);
            const std::string detail = attempt.reason;
            attempt = {};
            Attempt reading = existed ? TryOpenForReading(file) : Attempt{};
            if (reading.verdict == Verdict::Usable) {
                Adopt(std::move(reading));
                mayReopen_ = true;
                ReportProblem(why, "showing the progress on it read-only");
                return true;
            }
            // A file that exists but cannot be read is never written over from an empty view.
            mayReopen_ = !existed;
            ReportProblem(why, detail);
            return false;
        }
    }  // the bad database's handle is closed here, before its file moves
    return RecoverFromInvalid(invalidReason);
}

KeyValueStore::ReadResult KeyValueStore::OpenForReading(const std::filesystem::path& file) {
    Close();
    file_ = file;
    values_.clear();
    pending_.clear();
    problem_.clear();
    mayReopen_ = false;
    if (!Exists(file)) {
        return ReadResult::Missing;
    }
    Attempt attempt = TryOpenForReading(file);
    if (attempt.verdict != Verdict::Usable) {
        problem_ =
            attempt.verdict == Verdict::Invalid
                ? "not a valid database (" + attempt.reason + ")"
                : Describe(attempt.db.get(), attempt.code, file) + " (" + attempt.reason + ")";
        log_.Error("store: cannot read " + file.string() + ": " + problem_);
        return ReadResult::Failed;
    }
    Adopt(std::move(attempt));
    problem_ = "opened for reading only";
    return ReadResult::Opened;
}

bool KeyValueStore::RecoverFromInvalid(const std::string& reason) {
    const std::filesystem::path aside = AsidePathFor(file_);
    const std::string problem =
        "store: " + file_.string() + " is not a valid database (" + reason + ")";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.Error(problem + " and cannot be moved aside to " + aside.string() + ": " +
                   ec.message() + "; progress will not be saved");
        problem_ = "the progress file is damaged and cannot be replaced";
        return false;
    }
    if (std::string failure; !MoveCompanionsAside(file_, aside, failure)) {
        log_.Error(problem + "; moved it aside to " + aside.string() + " but " + failure +
                   "; progress will not be saved");
        problem_ = "the progress file is damaged and cannot be replaced";
        return false;
    }
    Attempt fresh = TryOpen(file_, How::Create);
    if (fresh.verdict != Verdict::Usable) {
        log_.Error(problem + "; moved it aside to " + aside.string() +
                   " but cannot create a fresh one: " + fresh.reason +
                   "; progress will not be saved");
        problem_ = Describe(fresh.db.get(), fresh.code, file_);
        mayReopen_ = true;
        return false;
    }
    log_.Error(problem + "; moved it aside to " + aside.string() +
               " and started a fresh one with defaults");
    const bool writable = fresh.writable;
    const std::string whyReadOnly = fresh.whyReadOnly;
    Adopt(std::move(fresh));
    mayReopen_ = true;
    if (!writable) {
        ReportProblem(whyReadOnly, {});
    }
    return true;
}

void KeyValueStore::ReportProblem(const std::string& problem, const std::string& detail) {
    // One line per new problem: a disk that stays full must not fill the log as well.
    if (problem == problem_) {
        return;
    }
    problem_ = problem;
    std::string line = "store: progress cannot be saved to " + file_.string() + ": " + problem;
    if (!detail.empty()) {
        line += " (";
        line += detail;
        line += ")";
    }
    log_.Error(line);
}

int KeyValueStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::pair<std::string, int>> KeyValueStore::All() const {
    return {values_.begin(), values_.end()};
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
    return Write({{key, value}});
}

bool KeyValueStore::Write(std::span<const Entry> entries) {
    for (const Entry& entry : entries) {
        values_.insert_or_assign(std::string(entry.key), entry.value);
        pending_.insert_or_assign(std::string(entry.key), entry.value);
    }
    return Commit();
}

bool KeyValueStore::RetryPending() {
    return pending_.empty() || Commit();
}

bool KeyValueStore::ReopenForWriting() {
    if (!mayReopen_ || file_.empty()) {
        return false;
    }
    // The old connection goes first: SQLite shares one shared-memory index per file within a
    // process, and the read-only one would hold the new connection back.
    Close();
    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    Attempt attempt = TryOpen(file_, How::Create);
    if (attempt.verdict != Verdict::Usable || !attempt.writable) {
        return false;
    }
    Adopt(std::move(attempt));
    return true;
}

bool KeyValueStore::Commit() {
    if (pending_.empty()) {
        return true;
    }
    if (!CanWrite() && !ReopenForWriting()) {
        if (problem_.empty()) {
            ReportProblem(IsOpen() ? "the progress file is read-only" : "no progress file", {});
        }
        return false;
    }
    sqlite3* db = db_.get();
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        sqlite3_stmt* statement = upsert_.get();
        BindKey(statement, it->first);
        sqlite3_bind_int64(statement, 2, it->second);
        rc = sqlite3_step(statement);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const std::string why = Describe(db, rc, file_);
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        ReportProblem(why, std::to_string(pending_.size()) +
                               " values are kept and retried with the next write");
        return false;
    }
    pending_.clear();
    if (!problem_.empty()) {
        log_.Info("store: progress saved to " + file_.string() + " again");
        problem_.clear();
    }
    return true;
}

bool KeyValueStore::CommitsAreDurable() const {
    if (!CanWrite()) {
        return false;
    }
    constexpr const char* kSynchronousFull = "2";
    return FirstText(db_.get(), "PRAGMA journal_mode") == "wal" &&
           FirstText(db_.get(), "PRAGMA synchronous") == kSynchronousFull;
}

}  // namespace engine
