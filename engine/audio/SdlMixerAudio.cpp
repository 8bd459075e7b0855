/*
 * Plays one-shot clips through SDL_mixer. Create opens the device and hands out an object only if
 * that worked, so the other methods can rely on an open mixer. PlayOneShot takes a decoded chunk
 * from the cache that Clip fills on first use, then starts it on a free channel or on the one
 * playing longest. The destructor undoes this in reverse.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 frames a second, 1024 frames are about 23 ms of sound per buffer.
constexpr int kBufferFrames = 1024;

// Maps 0 to 1 onto the mixer's integer scale, so 0.5 becomes 64 of 128. Volumes below 1/256 round
// to 0, which PlayOneShot treats as silence.
int MixerVolume(float volume) {
    if (!(volume > 0.0f)) {  // also catches NaN
        return 0;
    }
    const float clamped = std::min(volume, 1.0f);
    return static_cast<int>(std::lround(clamped * static_cast<float>(MIX_MAX_VOLUME)));
}

}  // namespace

void SdlMixerAudio::ChunkFreer::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Create(Log& log, std::filesystem::path assetRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Error(std::string("audio: no audio device (") + SDL_GetError() +
                  "); continuing without sound");
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        log.Error(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                  "); continuing without sound");
        // Balances the successful SDL_InitSubSystem above, since no object will exist to do it in
        // its destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixingChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    log.Info(std::string("audio: opened the device through ") +
             (driver != nullptr ? driver : "an unknown driver"));
    return std::make_unique<SdlMixerAudio>(Passkey{}, log, std::move(assetRoot));
}

SdlMixerAudio::SdlMixerAudio(Passkey, Log& log, std::filesystem::path assetRoot)
    : log_(log), assetRoot_(std::move(assetRoot)) {}

SdlMixerAudio::~SdlMixerAudio() {
    // Channels still reading a chunk must stop before the chunk is freed, and every chunk must
    // go before the device closes.
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::PlayOneShot(std::string_view clip, float volume) {
    // Looked up before the volume is checked, so a missing clip is reported even when played
    // silently.
    Mix_Chunk* chunk = Clip(clip);
    const int mixerVolume = MixerVolume(volume);
    if (chunk == nullptr || mixerVolume == 0) {
        return;
    }
    int channel = Mix_GroupAvailable(-1);
    if (channel == -1) {
        // With every channel busy, the sound that started longest ago is cut off for the new one.
        channel = Mix_GroupOldest(-1);
    }
    if (channel == -1) {
        return;
    }
    // The volume is set before the channel starts so that no sample plays at the old one.
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume);
    // Only the first failure to start is logged, whichever clip it concerns.
    if (Mix_PlayChannel(channel, chunk, 0) == -1 && !playFailureReported_) {
        playFailureReported_ = true;
        log_.Error("audio: cannot play \"" + std::string(clip) + "\": " + Mix_GetError());
    }
}

// Paused channels still count as playing.
int SdlMixerAudio::PlayingVoices() const {
    return Mix_Playing(-1);
}

// The cache keeps ownership of the returned chunk; callers must not free it.
Mix_Chunk* SdlMixerAudio::Clip(std::string_view clip) {
    if (const auto found = clips_.find(clip); found != clips_.end()) {
        return found->second.get();
    }
    const std::filesystem::path file = ClipFile(assetRoot_, clip);
    ChunkPtr chunk(file.empty() ? nullptr : Mix_LoadWAV(file.c_str()));
    if (file.empty()) {
        missing_.Report(&log_, clip,
                        "audio: clip \"" + std::string(clip) + "\" is outside the asset folder");
    } else if (chunk == nullptr) {
        missing_.Report(&log_, clip,
                        "audio: cannot load clip \"" + std::string(clip) + "\" from " +
                            file.string() + ": " + Mix_GetError());
    }
    // A clip that failed stays cached as null: the file is not read again on every play.
    return clips_.emplace(std::string(clip), std::move(chunk)).first->second.get();
}

void SdlMixerAudio::Pause() {
    Mix_Pause(-1);
}

void SdlMixerAudio::Resume() {
    Mix_Resume(-1);
}

}  // namespace engine
