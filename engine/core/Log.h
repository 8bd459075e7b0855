#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log: one line per call, to the console, to an optional log file, and to an
/// in-memory capture that tests read. Owned by the Engine; passed by reference to whoever logs.
///
/// Logging allocates nothing once warm: a line given in pieces is joined in a reused buffer,
/// and the capture keeps the newest lines in text slots reserved when it is switched on, so a
/// line logged in play (a ball lost in the hole) costs no heap.
class Log {
  public:
    /// Lines the capture keeps at most; when full, the oldest kCaptureDrop go at once.
    static constexpr size_t kCaptureLines = 4096;
    static constexpr size_t kCaptureDrop = kCaptureLines / 4;
    /// Text reserved per kept line; a longer line grows its slot once.
    static constexpr size_t kCaptureLineReserve = 120;

    Log() { joined_.reserve(kCaptureLineReserve); }
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    /// One line made of pieces, joined without building a string of the caller's.
    void Info(std::initializer_list<std::string_view> pieces) { Write(LogLevel::Info, pieces); }
    void Error(std::initializer_list<std::string_view> pieces) { Write(LogLevel::Error, pieces); }
    void Write(LogLevel level, std::string_view text);
    void Write(LogLevel level, std::initializer_list<std::string_view> pieces);

    /// Appends to this file from now on; returns false (and logs why) when it cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void SetConsole(bool enabled) { console_ = enabled; }
    /// With the console on, information lines too (the default) or only errors (a command
    /// whose standard output is its result still tells what went wrong on standard error).
    void SetInfoToConsole(bool enabled) { infoToConsole_ = enabled; }
    /// Sends information lines to standard error too, keeping standard output for results.
    void SetInfoToStderr(bool enabled) { infoToStderr_ = enabled; }

    void SetCapture(bool enabled);
    /// The kept lines, oldest first.
    const std::vector<LogLine>& Captured() const { return captured_; }
    void ClearCaptured() { DropOldest(captured_.size()); }
    /// True when a captured line's text equals `text` exactly.
    bool HasLine(std::string_view text) const;
    /// Number of captured lines whose text contains `fragment`.
    int CountContaining(std::string_view fragment) const;

  private:
    void Keep(LogLevel level, std::string_view text);
    void DropOldest(size_t count);  // their text slots go back to spare_

    bool console_ = true;
    bool infoToConsole_ = true;
    bool capture_ = false;
    bool infoToStderr_ = false;
    std::FILE* file_ = nullptr;
    std::string joined_;              // the pieces of the last line given in pieces
    std::vector<LogLine> captured_;   // at most kCaptureLines
    std::vector<std::string> spare_;  // reserved text slots not holding a kept line
};

}  // namespace engine
