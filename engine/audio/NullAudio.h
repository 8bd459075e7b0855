#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

namespace engine {

/// The output for headless runs and tests: plays nothing and records every play in order. Given
/// an asset folder it also checks that each clip's file exists, like the device output would,
/// so that a test catches a misspelt or missing clip; a missing clip is logged once and not
/// recorded. The volume is recorded as the caller asked for it, unclamped.
class NullAudio final : public AudioOutput {
  public:
    /// Records every play without checking files and logs nothing.
    NullAudio() { played_.reserve(kMaxRecorded); }
    /// An empty `assetRoot` checks no files.
    explicit NullAudio(Log& log, std::filesystem::path assetRoot = {});
    // The record names clips by views of the names it keeps.
    NullAudio(const NullAudio&) = delete;
    NullAudio& operator=(const NullAudio&) = delete;

    void PlayOneShot(std::string_view clip, float volume) override;
    bool IsReal() const override { return false; }

    /// What was played, oldest first: the most recent plays (at least half of kMaxRecorded).
    const std::vector<PlayedSound>& Played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    /// The clips that could not be found, in the order they were first asked for.
    const std::vector<std::string>& MissingClips() const { return missing_.Clips(); }

  private:
    /// The kept name of a clip that exists, or null.
    const std::string* KnownClip(std::string_view clip);
    void FindClips();

    Log* log_ = nullptr;  // not owned; null when nothing is checked
    std::filesystem::path assetRoot_;
    std::set<std::string, std::less<>> present_;
    MissingClipReport missing_;
    static constexpr size_t kMaxRecorded = 4096;  ///< the most recent plays are kept
    std::vector<PlayedSound> played_;
};

}  // namespace engine
