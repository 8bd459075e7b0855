#include "engine/audio/NullAudio.h"

#include <system_error>
#include <utility>

namespace engine {

NullAudio::NullAudio(Log& log, std::filesystem::path assetRoot)
    : log_(&log), assetRoot_(std::move(assetRoot)) {
    // Recording a play then never allocates: the room is there, and the names of the clips
    // that exist are known before the first play.
    played_.reserve(kMaxRecorded);
    FindClips();
}

void NullAudio::FindClips() {
    std::error_code ec;
    if (assetRoot_.empty() || !std::filesystem::is_directory(assetRoot_, ec)) {
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(assetRoot_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() == ".wav" && it->is_regular_file(ec)) {
            std::filesystem::path name = file.lexically_relative(assetRoot_);
            name.replace_extension();
            present_.insert(name.generic_string());
        }
    }
}

void NullAudio::PlayOneShot(std::string_view clip, float volume) {
    const std::string* name = KnownClip(clip);
    if (name == nullptr) {
        return;
    }
    if (played_.size() >= kMaxRecorded) {
        // A long headless run (the bot over every level) must not grow without bound; tests
        // look at the recent plays.
        played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
    }
    played_.push_back({*name, volume});
}

const std::string* NullAudio::KnownClip(std::string_view clip) {
    if (const auto found = present_.find(clip); found != present_.end()) {
        return &*found;
    }
    if (assetRoot_.empty()) {
        return &*present_.emplace(clip).first;
    }
    if (missing_.WasReported(clip)) {
        return nullptr;
    }
    const std::filesystem::path file = ClipFile(assetRoot_, clip);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        return &*present_.emplace(clip).first;
    }
    missing_.Report(
        log_, clip,
        file.empty() ? "audio: clip \"" + std::string(clip) + "\" is outside the asset folder"
                     : "audio: missing clip \"" + std::string(clip) + "\" (" + file.string() + ")");
    return nullptr;
}

}  // namespace engine
