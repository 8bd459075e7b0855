#include "engine/core/Log.h"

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
        std::fflush(file_);
    }
    if (capture_) {
        captured_.push_back({level, std::string(text)});
    }
}

bool Log::OpenFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) {
        Error("cannot open log file " + path.string());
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
