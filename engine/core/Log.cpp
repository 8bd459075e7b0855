/*
 * Sends each log line to up to three places: the console, a file and the in-memory capture. Lines
 * given in pieces are joined in one member buffer first and then take the same path as plain ones.
 * The capture moves its strings between the kept lines and the spare slots, so their storage
 * circulates instead of being freed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

Log::~Log() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void Log::Write(LogLevel level, std::string_view text) {
    const char* tag = level == LogLevel::Error ? "E " : "I ";
    if (console_ && (level == LogLevel::Error || infoToConsole_)) {
        std::FILE* out = (level == LogLevel::Error || infoToStderr_) ? stderr : stdout;
        std::fprintf(out, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (file_ != nullptr) {
        std::fprintf(file_, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
        // Flushed per line, so that what was logged last has left the process's buffer if the
        // program dies.
        std::fflush(file_);
    }
    if (capture_) {
        Keep(level, text);
    }
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> pieces) {
    joined_.clear();
    for (std::string_view piece : pieces) {
        joined_.append(piece);
    }
    Write(level, joined_);
}

void Log::SetCapture(bool enabled) {
    capture_ = enabled;
    // Reserves on the first switch-on only; turning capture off and on again keeps the lines and
    // slots.
    if (enabled && captured_.capacity() == 0) {
        captured_.reserve(kCaptureLines);
        spare_.reserve(kCaptureLines);
        for (size_t i = 0; i < kCaptureLines; ++i) {
            spare_.emplace_back().reserve(kCaptureLineReserve);
        }
        joined_.reserve(kCaptureLineReserve);
    }
}

void Log::Keep(LogLevel level, std::string_view text) {
    // At 4096 lines the oldest 1024 go, so the shift in DropOldest is paid once per 1024 further
    // lines.
    if (captured_.size() >= kCaptureLines) {
        DropOldest(kCaptureDrop);
    }
    std::string slot;
    if (!spare_.empty()) {
        slot = std::move(spare_.back());
        spare_.pop_back();
    }
    slot.assign(text);
    captured_.push_back({level, std::move(slot)});
}

void Log::DropOldest(size_t count) {
    count = std::min(count, captured_.size());
    // Swapping keeps every text buffer alive: the dropped lines' buffers end at the back and
    // return to the spare slots instead of being freed and allocated again.
    for (size_t i = 0; i + count < captured_.size(); ++i) {
        std::swap(captured_[i], captured_[i + count]);
    }
    for (size_t i = 0; i < count; ++i) {
        std::string& text = captured_.back().text;
        text.clear();
        spare_.push_back(std::move(text));
        captured_.pop_back();
    }
}

bool Log::OpenFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) {
        // Logged before file_ is touched, so a file opened earlier receives this error and stays
        // in use.
        Error({"cannot open log file ", path.native()});
        return false;
    }
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = f;
    return true;
}

bool Log::HasLine(std::string_view text) const {
    for (const auto& line : captured_) {
        if (line.text == text) {
            return true;
        }
    }
    return false;
}

int Log::CountContaining(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : captured_) {
        if (line.text.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
