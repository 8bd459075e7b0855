#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The player's progress: integer values by name, kept in one SQLite table. Every write is
/// committed (WAL journal, synchronous=FULL) before SetInt returns, so a crash or a kill right
/// after a write never loses it. A damaged file never stops the game: it is moved aside and the
/// game carries on with defaults.
class KeyValueStore {
  public:
    explicit KeyValueStore(Log& log);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens or creates the database, creating its parent folders. A file that is not a usable
    /// database is moved aside to "<file>.corrupt-<YYYYmmdd-HHMMSS>" (with any leftover journal
    /// files) under one logged error line, and a fresh database takes its place. Returns false
    /// only when no database can be had at all; the store then reads 0 and drops writes.
    bool Open(const std::filesystem::path& file);

    /// An absent key reads 0; values stored outside the int range are clamped.
    int GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    /// Every entry, sorted by key.
    std::vector<std::pair<std::string, int>> All() const;

    /// True when the open database commits through the write-ahead log and syncs it before a
    /// write returns (journal_mode=WAL, synchronous=FULL), so a write survives a power loss
    /// as well as a kill. False when the store is closed.
    bool CommitsAreDurable() const;

    const std::filesystem::path& File() const { return file_; }
    bool IsOpen() const { return db_ != nullptr; }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using DatabasePtr = std::unique_ptr<sqlite3, DatabaseCloser>;
    using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct Statements {
        StatementPtr select;
        StatementPtr upsert;
        StatementPtr selectAll;
    };

    enum class Verdict { Usable, Invalid, Unavailable };
    struct Attempt {
        Verdict verdict = Verdict::Unavailable;
        std::string reason;
        DatabasePtr db;
        Statements statements;
    };

    static Attempt TryOpen(const std::filesystem::path& file);
    static int PrepareStatements(sqlite3* db, Statements& statements);
    bool RecoverFromInvalid(const std::string& reason);
    void Close();

    Log& log_;
    std::filesystem::path file_;
    // Statements are declared after the connection so that they are finalized before it closes.
    DatabasePtr db_;
    Statements statements_;
};

/// $TILEBREAK_DATA_DIR if set, else $XDG_DATA_HOME/tilebreak, else $HOME/.local/share/tilebreak.
std::filesystem::path DefaultDataDir();

/// The database file inside a data folder: "<dir>/progress.db".
std::filesystem::path StoreFileIn(const std::filesystem::path& dataDir);

}  // namespace engine
