#include "engine/audio/AudioOutput.h"

#include <algorithm>

#include "engine/core/Resources.h"

namespace engine {

std::filesystem::path ClipFile(const std::filesystem::path& assetRoot, std::string_view clip) {
    // A resource path is always inside the asset folder, even if written with a leading '/';
    // one that climbs out of it ("../") names no clip at all.
    const std::size_t start = std::min(clip.find_first_not_of('/'), clip.size());
    const std::string_view relative = clip.substr(start);
    if (!IsSafeResourcePath(relative)) {
        return {};
    }
    std::filesystem::path file = assetRoot / std::filesystem::path(relative);
    file += ".wav";
    return file;
}

void MissingClipReport::Report(Log* log, std::string_view clip, std::string_view problem) {
    if (WasReported(clip)) {
        return;
    }
    clips_.emplace_back(clip);
    if (log != nullptr) {
        log->Error(problem);
    }
}

bool MissingClipReport::WasReported(std::string_view clip) const {
    return std::find(clips_.begin(), clips_.end(), clip) != clips_.end();
}

}  // namespace engine
