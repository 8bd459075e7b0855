#include "engine/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kSelectOne = "SELECT value FROM progress WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM progress ORDER BY key";

// SQLite keeps these beside the database; after the database is moved aside they would be
// replayed into (or confuse) the fresh file of the same name.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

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

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), length);
}

bool PathOrCompanionsExist(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        return true;
    }
    return std::any_of(
        kCompanionSuffixes.begin(), kCompanionSuffixes.end(),
        [&](const char* suffix) { return std::filesystem::exists(WithSuffix(file, suffix), ec); });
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

// Moves the journal files of a bad database next to it. An empty one holds nothing (the probe
// itself may have created it) and is deleted; so is one that cannot be moved, since SQLite
// would otherwise apply it to the fresh database.
bool MoveCompanionsAside(const std::filesystem::path& file, const std::filesystem::path& aside,
                         std::string& failure) {
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = WithSuffix(file, suffix);
        std::error_code ec;
        if (!std::filesystem::exists(companion, ec)) {
            continue;
        }
        if (std::filesystem::file_size(companion, ec) > 0 && !ec) {
            std::filesystem::rename(companion, WithSuffix(aside, suffix), ec);
            if (!ec) {
                continue;
            }
        }
        if (!std::filesystem::remove(companion, ec)) {
            failure = "cannot move or delete " + companion.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Result of QuickCheck when the check ran and found damage.
constexpr int kCheckFailed = -1;

// Runs SQLite's integrity check; returns SQLITE_OK, kCheckFailed (with the finding in
// `finding`) or the SQLite error code that stopped the check.
int QuickCheck(sqlite3* db, std::string& finding) {
    sqlite3_stmt* raw = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
        rc != SQLITE_OK) {
        return rc;
    }
    const int stepRc = sqlite3_step(raw);
    int result = stepRc;
    if (stepRc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string_view verdict = text != nullptr ? text : "";
        result = verdict == "ok" ? SQLITE_OK : kCheckFailed;
        finding = verdict.empty() ? "integrity check failed" : std::string(verdict);
    }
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

// Leaves a kept statement ready for its next use whichever way the caller returns.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

std::optional<std::string> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> HomeDir() {
    if (auto home = NonEmptyEnv("HOME")) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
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
    Close();
}

void KeyValueStore::Close() {
    statements_ = {};
    db_.reset();
}

int KeyValueStore::PrepareStatements(sqlite3* db, Statements& statements) {
    const std::array<std::pair<const char*, StatementPtr*>, 3> wanted = {{
        {kSelectOne, &statements.select},
        {kUpsert, &statements.upsert},
        {kSelectAll, &statements.selectAll},
    }};
    for (const auto& [sql, target] : wanted) {
        sqlite3_stmt* statement = nullptr;
        const int rc =
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        target->reset(statement);
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

KeyValueStore::Attempt KeyValueStore::TryOpen(const std::filesystem::path& file) {
    Attempt attempt;
    sqlite3* db = nullptr;
    const int openRc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.db.reset(db);  // SQLite hands out a handle even when opening fails
    const auto fail = [&](Verdict verdict, int rc) {
        attempt.verdict = verdict;
        attempt.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        attempt.statements = {};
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
    sqlite3_busy_timeout(db, 2000);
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
        if (const int rc = PrepareStatements(db, attempt.statements); rc != SQLITE_OK) {
            return failSchema(rc);
        }
    }
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (const int rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            return failByCode(rc);
        }
    }
    if (!tableExists) {
        if (const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return failSchema(rc);
        }
        if (const int rc = PrepareStatements(db, attempt.statements); rc != SQLITE_OK) {
            return failSchema(rc);
        }
    }
    SetProbing(db, false);
    attempt.verdict = Verdict::Usable;
    return attempt;
}

bool KeyValueStore::Open(const std::filesystem::path& file) {
    Close();
    file_ = file;
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            log_.Error("store: cannot create folder " + file.parent_path().string() + ": " +
                       ec.message());
            return false;
        }
    }
    std::string invalidReason;
    {
        Attempt attempt = TryOpen(file);
        switch (attempt.verdict) {
            case Verdict::Usable:
                db_ = std::move(attempt.db);
                statements_ = std::move(attempt.statements);
                return true;
            case Verdict::Unavailable:
                log_.Error("store: cannot open " + file.string() + ": " + attempt.reason +
                           "; progress will not be saved");
                return false;
            case Verdict::Invalid:
                invalidReason = attempt.reason;
                break;
        }
    }  // the bad database's handle is closed here, before its file moves
    return RecoverFromInvalid(invalidReason);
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
        return false;
    }
    if (std::string failure; !MoveCompanionsAside(file_, aside, failure)) {
        log_.Error(problem + "; moved it aside to " + aside.string() + " but " + failure +
                   "; progress will not be saved");
        return false;
    }
    Attempt fresh = TryOpen(file_);
    if (fresh.verdict != Verdict::Usable) {
        log_.Error(problem + "; moved it aside to " + aside.string() +
                   " but cannot create a fresh one: " + fresh.reason +
                   "; progress will not be saved");
        return false;
    }
    db_ = std::move(fresh.db);
    statements_ = std::move(fresh.statements);
    log_.Error(problem + "; moved it aside to " + aside.string() +
               " and started a fresh one with defaults");
    return true;
}

int KeyValueStore::GetInt(std::string_view key) const {
    if (!IsOpen()) {
        return 0;
    }
    const StatementUse use(statements_.select.get());
    BindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) {
        return ClampToInt(sqlite3_column_int64(use.get(), 0));
    }
    if (rc != SQLITE_DONE) {
        log_.Error("store: cannot read " + std::string(key) + ": " + sqlite3_errmsg(db_.get()));
    }
    return 0;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    if (!IsOpen()) {
        log_.Error("store: no database; dropped " + std::string(key) + " = " +
                   std::to_string(value));
        return;
    }
    const StatementUse use(statements_.upsert.get());
    BindKey(use.get(), key);
    sqlite3_bind_int64(use.get(), 2, value);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        log_.Error("store: cannot write " + std::string(key) + " = " + std::to_string(value) +
                   " to " + file_.string() + ": " + sqlite3_errmsg(db_.get()));
    }
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!IsOpen()) {
        return false;
    }
    const StatementUse use(statements_.select.get());
    BindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log_.Error("store: cannot read " + std::string(key) + ": " + sqlite3_errmsg(db_.get()));
    }
    return rc == SQLITE_ROW;
}

std::vector<std::pair<std::string, int>> KeyValueStore::All() const {
    std::vector<std::pair<std::string, int>> entries;
    if (!IsOpen()) {
        return entries;
    }
    const StatementUse use(statements_.selectAll.get());
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0));
        entries.emplace_back(text != nullptr ? std::string(text, length) : std::string(),
                             ClampToInt(sqlite3_column_int64(use.get(), 1)));
    }
    if (rc != SQLITE_DONE) {
        log_.Error("store: cannot list " + file_.string() + ": " + sqlite3_errmsg(db_.get()));
    }
    return entries;
}

bool KeyValueStore::CommitsAreDurable() const {
    if (!IsOpen()) {
        return false;
    }
    constexpr const char* kSynchronousFull = "2";
    return FirstText(db_.get(), "PRAGMA journal_mode") == "wal" &&
           FirstText(db_.get(), "PRAGMA synchronous") == kSynchronousFull;
}

std::filesystem::path DefaultDataDir() {
    if (auto dir = NonEmptyEnv("TILEBREAK_DATA_DIR")) {
        return *dir;
    }
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "tilebreak";
    }
    if (auto home = HomeDir()) {
        return std::filesystem::path(*home) / ".local" / "share" / "tilebreak";
    }
    return std::filesystem::path("tilebreak-data");
}

std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir) {
    return dataDir / "progress.db";
}

}  // namespace engine
