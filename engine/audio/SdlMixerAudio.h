#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

struct Mix_Chunk;

namespace engine {

/// Sound on the machine's audio device through SDL_mixer. Clips are decoded on first use and
/// kept; each one-shot takes a free mixing channel (or the oldest busy one when all are
/// taken), so overlapping plays mix, each at its own volume. Destroying it closes the device.
class SdlMixerAudio final : public AudioOutput {
    struct Passkey {};

  public:
    static constexpr int kMixingChannels = 32;

    /// Opens the audio device; returns nullptr (and logs why) when there is none, so that the
    /// caller falls back to NullAudio. Only one may exist at a time.
    static std::unique_ptr<SdlMixerAudio> Create(Log& log, std::filesystem::path assetRoot);

    SdlMixerAudio(Passkey, Log& log, std::filesystem::path assetRoot);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void PlayOneShot(std::string_view clip, float volume) override;
    bool IsReal() const override { return true; }
    void Pause() override;
    void Resume() override;

    /// How many one-shots are sounding right now.
    int PlayingVoices() const;
    const std::vector<std::string>& MissingClips() const { return missing_.Clips(); }

  private:
    struct ChunkFreer {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFreer>;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    /// The decoded clip, or nullptr when it cannot be loaded (reported once).
    Mix_Chunk* Clip(std::string_view clip);

    Log& log_;
    std::filesystem::path assetRoot_;
    std::unordered_map<std::string, ChunkPtr, NameHash, std::equal_to<>> clips_;
    MissingClipReport missing_;
    bool playFailureReported_ = false;
};

}  // namespace engine
