#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"

namespace app {

/// The audio device, opened once the first frame is on screen: probing for a device can take
/// a tenth of a second, and a player should see the game before that. Until it is open (or
/// when there is none) plays go to the recording output.
class DeviceAudio final : public engine::AudioOutput {
  public:
    DeviceAudio(engine::Log& log, std::filesystem::path assetRoot)
        : log_(log), root_(std::move(assetRoot)), fallback_(log, root_) {}

    /// Opens the device; later calls do nothing.
    void Open() {
        if (opened_)
            return;
        opened_ = true;
        device_ = engine::SdlMixerAudio::Create(log_, root_);
        if (device_ != nullptr && paused_)
            device_->Pause();
    }

    void PlayOneShot(std::string_view clip, float volume) override {
        if (device_ != nullptr) {
            device_->PlayOneShot(clip, volume);
        } else {
            fallback_.PlayOneShot(clip, volume);
        }
    }
    bool IsReal() const override { return device_ != nullptr; }
    void Pause() override {
        paused_ = true;
        if (device_ != nullptr)
            device_->Pause();
    }
    void Resume() override {
        paused_ = false;
        if (device_ != nullptr)
            device_->Resume();
    }

  private:
    engine::Log& log_;
    std::filesystem::path root_;
    engine::NullAudio fallback_;
    std::unique_ptr<engine::SdlMixerAudio> device_;
    bool opened_ = false;
    bool paused_ = false;
};

}  // namespace app
