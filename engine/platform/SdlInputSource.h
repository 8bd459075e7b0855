#pragma once

#include <chrono>

#include "engine/platform/SdlWindow.h"
#include "engine/runtime/InputSource.h"

namespace engine {

/// The window as the engine's input source: each frame it handles the window's events, feeds
/// the pointer and keys, and measures the frame time. Time spent in the background is never
/// handed on as frame time, so a game resumes where it stopped.
class SdlInputSource final : public InputSource {
  public:
    explicit SdlInputSource(SdlWindow& window) : window_(window) {}

    void Poll(Input& input, float& dt) override;
    bool Finished() const override { return quit_; }

    /// What happened since the last call, gathered over the frames in between.
    WindowEvents TakeEvents();

  private:
    using Clock = std::chrono::steady_clock;
    SdlWindow& window_;
    WindowEvents pending_;
    Clock::time_point last_{};
    bool started_ = false;
    bool quit_ = false;
};

}  // namespace engine
