#include "engine/audio/NullAudio.h"

#include <system_error>
#include <utility>

namespace engine {

NullAudio::NullAudio(Log& log, std::filesystem::path assetRoot)
    : log_(&log), assetRoot_(std::move(assetRoot)) {}

void NullAudio::PlayOneShot(std::string_view clip, float volume) {
    if (!ClipExists(clip)) {
        return;
    }
    if (played_.size() >= kMaxRecorded) {
        // A long headless run (the bot over every level) must not grow without bound; tests
        // look at the recent plays.
        played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
    }
    played_.push_back({std::string(clip), volume});
}

bool NullAudio::ClipExists(std::string_view clip) {
    if (assetRoot_.empty() || present_.contains(clip)) {
        return true;
    }
    if (missing_.WasReported(clip)) {
        return false;
    }
    const std::filesystem::path file = ClipFile(assetRoot_, clip);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        present_.emplace(clip);
        return true;
    }
    missing_.Report(log_, clip,
                    "audio: missing clip \"" + std::string(clip) + "\" (" + file.string() + ")");
    return false;
}

}  // namespace engine
