#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The player's progress: integer values by name, kept in one SQLite table.
///
/// The values are read into memory when the store opens, so a read never waits for the disk or
/// for another program's lock. A write commits in one transaction (WAL journal,
/// synchronous=FULL) before it returns, so a crash or a kill right after it never loses it.
/// A write that cannot reach the file (full disk, read-only file, locked by another program)
/// is kept in memory, reads still see it, and it goes out with the next write; SaveProblem()
/// says why meanwhile. A damaged file never stops the game: it is moved aside and the game
/// carries on with defaults. A file that can be read but not written is opened read-only, so
/// the progress on it stays visible.
class KeyValueStore {
  public:
    struct Entry {
        std::string_view key;
        int value;
    };

    enum class Access {
        Closed,     ///< no database: reads give what this run wrote, nothing reaches a file
        ReadOnly,   ///< the file's values are visible; writes stay in memory
        ReadWrite,  ///< writes go to the file
    };

    /// What OpenForReading found.
    enum class ReadResult { Opened, Missing, Failed };

    explicit KeyValueStore(Log& log);
    /// Makes one last attempt to write whatever is still waiting.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens or creates the database, creating its parent folders. A file that is not a usable
    /// database is moved aside to "<file>.corrupt-<YYYYmmdd-HHMMSS>" (with its write-ahead log;
    /// its stale shared-memory index is deleted) under one logged error line, and a fresh
    /// database takes its place. A file that cannot be written is opened read-only. Returns
    /// false only when no database can be read at all.
    bool Open(const std::filesystem::path& file);

    /// Opens an existing database for reading only: never creates, repairs or moves a file or
    /// a folder. Missing when there is no file.
    ReadResult OpenForReading(const std::filesystem::path& file);

    /// An absent key reads 0; values stored outside the int range are clamped.
    int GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    /// Every entry, sorted by key.
    std::vector<std::pair<std::string, int>> All() const;

    /// Write({{key, value}}).
    bool SetInt(std::string_view key, int value);
    /// Stores every entry, together with anything still waiting from earlier writes, in one
    /// transaction: all of them reach the file or none does. True when they did. Otherwise
    /// they are kept in memory (reads see them) and retried by the next write.
    bool Write(std::span<const Entry> entries);
    bool Write(std::initializer_list<Entry> entries) {
        return Write(std::span<const Entry>(entries.begin(), entries.size()));
    }
    /// Tries again to write what is waiting; true when nothing is left waiting.
    bool RetryPending();

    /// Why progress is not being saved, in words a player can read ("the disk is full");
    /// empty while everything written so far has reached the file.
    const std::string& SaveProblem() const { return problem_; }
    /// Values written in this run that have not reached the file yet.
    std::size_t PendingCount() const { return pending_.size(); }

    /// True when the open database commits through the write-ahead log and syncs it before a
    /// write returns (journal_mode=WAL, synchronous=FULL), so a write survives a power loss
    /// as well as a kill. False unless the store is open for writing.
    bool CommitsAreDurable() const;

    Access GetAccess() const { return access_; }
    const std::filesystem::path& File() const { return file_; }
    /// A database is open (for reading at least).
    bool IsOpen() const { return db_ != nullptr; }
    bool CanWrite() const { return access_ == Access::ReadWrite; }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using DatabasePtr = std::unique_ptr<sqlite3, DatabaseCloser>;
    using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    using Values = std::map<std::string, int, std::less<>>;

    enum class Verdict { Usable, Invalid, Unavailable };
    enum class How { Create, ReadOnly, Immutable };
    struct Attempt {
        Verdict verdict = Verdict::Unavailable;
        int code = 0;
        std::string reason;
        DatabasePtr db;
        StatementPtr upsert;  // only when the file can be written
        Values values;
        bool writable = false;
        bool truncated = false;  // more values than a game ever writes; the rest unread
        std::string whyReadOnly;
    };

    static Attempt TryOpen(const std::filesystem::path& file, How how);
    static Attempt TryOpenForReading(const std::filesystem::path& file);
    bool RecoverFromInvalid(const std::string& reason);
    void Adopt(Attempt&& attempt);
    bool Commit();
    bool ReopenForWriting();
    void ReportProblem(const std::string& problem, const std::string& detail);
    void Close();

    Log& log_;
    std::filesystem::path file_;
    Access access_ = Access::Closed;
    Values values_;
    Values pending_;
    std::string problem_;
    // Whether a later write may try to open the file for writing. Not when the file exists
    // but could not be read: values derived from an empty view would overwrite real ones.
    bool mayReopen_ = false;
    // The upsert statement is declared after the connection so that it is finalized first.
    DatabasePtr db_;
    StatementPtr upsert_;
};

}  // namespace engine
