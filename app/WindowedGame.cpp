/*
 * Runs the game in a window and measures each frame. Open builds the window first, then the engine
 * through factories that leave raw pointers to the audio, input and renderer here while ownership
 * goes to whoever called them. Tick then repeats: match the size, refresh the overlay, run an
 * engine frame, record its cost, present, and act on window events. Close takes the engine down
 * before the window. FrameFigures collects the costs that the overlay and the printed statistics
 * both read.
 */
#include "app/WindowedGame.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "app/AutoplayBot.h"
#include "engine/audio/AudioOutput.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/PhysicsBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/SceneNames.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::filesystem::path TileAtlasPath() {
    // An empty variable counts as unset, so the path built in as TB_TILE_ATLAS is used.
    if (const char* env = std::getenv("TILEBREAK_TILE_ATLAS"); env != nullptr && *env != '\0') {
        return env;
    }
    return TB_TILE_ATLAS;
}

}  // namespace

void DrawFigures(engine::DebugOverlay& overlay, const FrameFigures& f, int height) {
    char line[96];
    overlay.Begin();
    // Line spacing follows the scale: at height 1080 the scale is 3 and the step 30, so the lines
    // sit at 1068, 1038, 1008 and 978, with y counted up from the bottom.
    const int scale = height >= 1600 ? 4 : 3;
    const float step = static_cast<float>(scale * 10);
    float top = static_cast<float>(height) - 12.0f;
    std::snprintf(line, sizeof line, "FPS %.0f", f.fps);
    overlay.Line(12.0f, top, line, scale);
    std::snprintf(line, sizeof line, "CPU %.2f MS  GPU PREP %.3f MS", f.cpuMs, f.prepareMs);
    overlay.Line(12.0f, top -= step, line, scale);
    std::snprintf(line, sizeof line, "DRAW CALLS %d", f.drawCalls);
    overlay.Line(12.0f, top -= step, line, scale);
    std::snprintf(line, sizeof line, "BODIES AWAKE %zu/%zu", f.awake, f.bodies);
    overlay.Line(12.0f, top - step, line, scale);
}

void PrintStats(const FrameFigures& f) {
    std::printf("fps %.1f\ncpu_ms %.3f\nprepare_ms %.4f\ndraw_calls %d\nbodies_awake %zu\n", f.fps,
                f.cpuMs, f.prepareMs, f.drawCalls, f.awake);
}

namespace {
const Clock::time_point kProcessStart = Clock::now();
}  // namespace

std::chrono::steady_clock::time_point ProcessStart() {
    return kProcessStart;
}

// Counts and body figures show the latest frame, while times are averaged over a window of at
// least half a second. 30 frames in 0.5 s give fps 60.
void FrameFigures::Add(double cpuSeconds, double prepareSeconds, int calls, size_t awakeNow,
                       size_t bodiesNow) {
    ++frames_;
    cpuSum_ += cpuSeconds;
    prepareSum_ += prepareSeconds;
    drawCalls = calls;
    awake = awakeNow;
    bodies = bodiesNow;
    const double span = Seconds(windowStart_, Clock::now());
    // Until the first window is full, fps stays 0 and the two averages are refreshed on every
    // call, so early readers already get times.
    if (span >= 0.5 || fps == 0.0) {
        if (span >= 0.5)
            fps = frames_ / span;
        cpuMs = cpuSum_ * 1000.0 / frames_;
        prepareMs = prepareSum_ * 1000.0 / frames_;
    }
    if (span >= 0.5) {
        frames_ = 0;
        cpuSum_ = prepareSum_ = 0.0;
        windowStart_ = Clock::now();
    }
}

// The interface future is a local: leaving early still waits for its task, because the destructor
// of a std::async future blocks.
bool WindowedGame::Open(const Options& o, bool player, const EngineMaker& make) {
    opened_ = Clock::now();
    // Baking the interface's font and pictures needs no GL: it runs while the window and its
    // context come up, which is most of the wait for the first frame.
    std::future<std::shared_ptr<engine::UiSystem>> interface =
        std::async(std::launch::async, [] { return std::make_shared<engine::UiSystem>(); });
    engine::Log bootLog;
    engine::WindowSettings settings;
    settings.width = o.width;
    settings.height = o.height;
    // Only a player's window waits for the display; other runs are not held to its refresh rate.
    settings.vsync = player;
    window_ = engine::SdlWindow::Create(settings, bootLog);
    if (window_ == nullptr)
        return false;

    WindowServices services;
    if (player) {
        services.makeAudio =
            [this](engine::Log& log,
                   const std::filesystem::path& root) -> std::unique_ptr<engine::AudioOutput> {
            auto audio = std::make_unique<DeviceAudio>(log, root);
            audio_ = audio.get();
            return audio;
        };
    }
    if (player) {
        // Screenshots take their input from the bot through the headless runner instead.
        services.makeInput = [this]() -> std::unique_ptr<engine::InputSource> {
            auto source = std::make_unique<engine::SdlInputSource>(*window_);
            input_ = source.get();
            return source;
        };
    }
    // Blocks until the interface is baked. A future gives its value once, and the capture is by
    // reference, so this may be called one time at most and only before Open returns.
    services.takeInterface = [&interface] { return interface.get(); };
    services.makeRenderer = [this](engine::Log& log) -> std::unique_ptr<engine::Renderer> {
        auto gl = engine::GlRenderer::Create(log, TileAtlasPath());
        renderer_ = gl.get();
        return gl;
    };
    engine_ = make(services);
    // The pointer is still null if the GL renderer could not be created. Setting failed_ separates
    // this from a missing window, which returns false with failed_ unset.
    if (renderer_ == nullptr) {
        failed_ = true;
        return false;
    }
    engine_->SetScreenSize(window_->PixelWidth(), window_->PixelHeight());
    // A player starts where the game starts: boot, consent, menu; --level goes straight in.
    game::MenuScript::shared.SelLevelB = o.level - 1;
    // SelLevelB counts from zero, so level 1 is stored as 0, and it is set before the scene loads.
    const std::string_view first =
        player && !o.levelGiven ? game::names::kFirstScene : game::names::kMainGameScene;
    if (!engine_->LoadSceneNow(first)) {
        failed_ = true;
        return false;
    }
    return true;
}

// The renderer receives a pointer to the list, so the list is a member that outlasts this call;
// null turns the overlay off.
void WindowedGame::UpdateOverlay() {
    if (overlay_) {
        DrawFigures(overlayList_, figures_, window_->PixelHeight());
        renderer_->SetOverlay(&overlayList_.List());
    } else {
        renderer_->SetOverlay(nullptr);
    }
}

bool WindowedGame::Tick() {
    engine::Engine& eng = *engine_;
    // The frame goes out at the size the window has now.
    if (eng.ScreenWidth() != window_->PixelWidth() ||
        eng.ScreenHeight() != window_->PixelHeight()) {
        eng.SetScreenSize(window_->PixelWidth(), window_->PixelHeight());
    }
    // Drawn before the frame is measured, so the overlay shows figures from earlier frames.
    UpdateOverlay();
    const Clock::time_point start = Clock::now();
    eng.Frame(1.0f / 60.0f);  // the window's input source measures the real frame time
    // The time is taken before Present, which keeps any wait for the display out of the CPU
    // figure.
    figures_.Add(Seconds(start, Clock::now()), renderer_->PrepareSeconds(),
                 renderer_->Stats().drawCalls, eng.Physics().AwakeCount(),
                 eng.Physics().BodyCount());
    window_->Present();
    // The sound device is opened once, after the first frame is on screen, so opening it cannot
    // delay that frame.
    if (!presented_) {
        presented_ = true;
        firstFrameAt_ = Clock::now();
        if (audio_ != nullptr)
            audio_->Open();
    }

    const engine::WindowEvents ev =
        input_ != nullptr ? input_->TakeEvents() : engine::WindowEvents{};
    if (ev.toggleOverlay)
        overlay_ = !overlay_;
    // Only a pause of the window's own is lifted here: a full-screen ad pauses the game too.
    if (pauseInBackground_ && window_->Paused() && !pausedByWindow_) {
        pausedByWindow_ = true;
        eng.Pause();
        eng.Audio().Pause();
    } else if (!window_->Paused() && pausedByWindow_) {
        pausedByWindow_ = false;
        eng.Resume();
        eng.Audio().Resume();
    }
    // Covers a pause from any source, not just the window's.
    if (eng.Paused())
        window_->WaitEvent(100);  // nothing moves: no need to spin
    // Without an input source only the engine's quit request ends the loop.
    return (input_ == nullptr || !input_->Finished()) && !eng.QuitRequested();
}

void WindowedGame::Close() {
    // The input source was made from *window_ and the renderer uses its GL context, so the engine
    // must go first. A second call does nothing.
    if (engine_ != nullptr) {
        engine_->Quit();
        engine_.reset();
    }
    window_.reset();
}

}  // namespace app
