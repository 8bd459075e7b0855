#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct PlayedSound {
    std::string_view clip;  ///< lives as long as the output that recorded it
    float volume;
};

/// Where the game's sounds go. The engine owns one: the device output on a machine with sound,
/// the null output in headless runs and tests.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// Plays a clip (a resource path such as "Sounds/HitBrick", read from
    /// <assetRoot>/<clip>.wav) once at `volume` (0 = silent, 1 = full; the device clamps).
    /// Overlapping one-shots mix. A clip that cannot be found logs one error line, the first
    /// time only, and plays nothing.
    virtual void PlayOneShot(std::string_view clip, float volume) = 0;
    /// True when sound reaches a real device.
    virtual bool IsReal() const = 0;
    /// While the application is in the background every sounding clip holds where it is, and
    /// carries on from there on Resume.
    virtual void Pause() {}
    virtual void Resume() {}
};

/// The file a clip's resource path names: "<assetRoot>/<clip>.wav"; empty for a name that
/// would leave the asset folder.
std::filesystem::path ClipFile(const std::filesystem::path& assetRoot, std::string_view clip);

/// Remembers which clips were reported missing, so each is logged once however often it plays.
class MissingClipReport {
  public:
    /// Logs `problem` (if there is a log) unless `clip` was reported before.
    void Report(Log* log, std::string_view clip, std::string_view problem);
    bool WasReported(std::string_view clip) const;
    const std::vector<std::string>& Clips() const { return clips_; }

  private:
    std::vector<std::string> clips_;
};

}  // namespace engine
