#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DeviceAudio.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/Engine.h"

namespace app {

/// Frame figures over the last half second: for the F3 overlay and --stats.
struct FrameFigures {
    double fps = 0.0;
    double cpuMs = 0.0;  ///< the whole frame on the CPU: game, physics, preparing the GPU's work
    double prepareMs = 0.0;  ///< of which preparing the frame for the GPU
    int drawCalls = 0;
    size_t awake = 0;
    size_t bodies = 0;

    void Add(double cpuSeconds, double prepareSeconds, int calls, size_t awakeNow,
             size_t bodiesNow);

  private:
    using Clock = std::chrono::steady_clock;
    int frames_ = 0;
    double cpuSum_ = 0.0, prepareSum_ = 0.0;
    Clock::time_point windowStart_ = Clock::now();
};

/// The game in a window: the engine gets the window as its input source and the GL renderer,
/// plays the chosen level, pauses while the window is in the background (game time and sound)
/// and resumes where it stopped, shows the figures with F3, and quits cleanly on close.
class WindowedGame {
  public:
    using EngineMaker = std::function<std::unique_ptr<engine::Engine>(const WindowServices&)>;

    /// Opens the window and builds the engine through `make`; false when there is no display
    /// (Failed() tells a display without a usable GL apart).
    bool Open(const Options& options, bool player, const EngineMaker& make);
    bool Failed() const { return failed_; }

    /// One pass of the loop; false once the window was closed or the game asked to quit.
    bool Tick();
    /// Every behaviour hears the quit while the store is still open; then everything goes.
    void Close();

    engine::Engine& Eng() { return *engine_; }
    engine::SdlWindow& Window() { return *window_; }
    engine::GlRenderer& Gl() { return *renderer_; }
    const FrameFigures& Figures() const { return figures_; }
    void SetOverlay(bool on) { overlay_ = on; }
    /// A recorded game plays on in the background: its replay cannot see the window's focus.
    void SetPauseInBackground(bool on) { pauseInBackground_ = on; }
    /// When the first frame went on screen.
    std::chrono::steady_clock::time_point FirstFrameAt() const { return firstFrameAt_; }

  private:
    void UpdateOverlay();

    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    engine::SdlInputSource* input_ = nullptr;
    engine::GlRenderer* renderer_ = nullptr;
    DeviceAudio* audio_ = nullptr;
    engine::DebugOverlay overlayList_;
    FrameFigures figures_;
    bool overlay_ = false;
    bool failed_ = false;
    bool presented_ = false;
    bool pausedByWindow_ = false;
    bool pauseInBackground_ = true;
    std::chrono::steady_clock::time_point firstFrameAt_{};
    std::chrono::steady_clock::time_point opened_;
};

/// The figures in the overlay's list, in the top-left corner of a frame `height` pixels tall.
void DrawFigures(engine::DebugOverlay& overlay, const FrameFigures& figures, int height);
/// The figures once, one per line ("draw_calls 12"), for --stats.
void PrintStats(const FrameFigures& figures);

/// The start of the process, as near as static initialisation gets (for the start-up figure).
std::chrono::steady_clock::time_point ProcessStart();

/// `make play` and a plain start: plays in a window; -1 when no display is there.
int RunWindowed(const Options& options);
/// `--screenshot FILE`: `--frames` frames of 1/60 s, the bot playing with --autoplay, the last
/// one drawn and written as a PNG.
int RunScreenshot(const Options& options);

}  // namespace app
