#pragma once

#include <cstdio>
#include <filesystem>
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
class Log {
  public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    /// Appends to this file from now on; returns false (and logs why) when it cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void SetConsole(bool enabled) { console_ = enabled; }
    /// With the console on, information lines too (the default) or only errors (a command
    /// whose standard output is its result still tells what went wrong on standard error).
    void SetInfoToConsole(bool enabled) { infoToConsole_ = enabled; }
    /// Sends information lines to standard error too, keeping standard output for results.
    void SetInfoToStderr(bool enabled) { infoToStderr_ = enabled; }

    void SetCapture(bool enabled) { capture_ = enabled; }
    const std::vector<LogLine>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }
    /// True when a captured line's text equals `text` exactly.
    bool HasLine(std::string_view text) const;
    /// Number of captured lines whose text contains `fragment`.
    int CountContaining(std::string_view fragment) const;

  private:
    bool console_ = true;
    bool infoToConsole_ = true;
    bool capture_ = false;
    bool infoToStderr_ = false;
    std::FILE* file_ = nullptr;
    std::vector<LogLine> captured_;
};

}  // namespace engine
