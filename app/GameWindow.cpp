/*
 * Runs the game in a window, either as a live loop or as a fixed number of steps that end in a
 * picture. Both start with Session::Open, which makes the window, the engine and the renderer in
 * that order and loads the play scene. Each live pass polls events, advances the game by the
 * measured time, draws, records the figures and presents. The screenshot run steps a
 * HeadlessRunner instead, so its game time doesn't depend on the machine's speed, and it draws
 * once at the end. FrameFigures gathers timings in both and feeds the overlay and the printed
 * statistics.
 */
#include "app/GameWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AutoplayBot.h"
#include "app/Commands.h"
#include "engine/audio/AudioOutput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/FramePrep.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/PhysicsBridge.h"
#include "game/Scripts/MenuScript.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// The earlier time comes first; swapped arguments give a negative result.
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A variable that is set but empty counts as unset, and the path built in at compile time is used.
std::filesystem::path TileAtlasPath() {
    if (const char* env = std::getenv("TILEBREAK_TILE_ATLAS"); env != nullptr && *env != '\0') {
        return env;
    }
    return TB_TILE_ATLAS;
}

/// Frame figures over the last second, for the overlay and --stats.
struct FrameFigures {
    double fps = 0.0;
    double cpuMs = 0.0;
    int drawCalls = 0;
    size_t awake = 0;
    size_t bodies = 0;

    // These three cover the current measuring window and start again when it closes; the values
    // above keep the last result for display.
    int frames_ = 0;
    double cpuSum_ = 0.0;
    Clock::time_point windowStart_ = Clock::now();

    // Call once per frame. Draw calls and body counts are those of the latest frame, while fps and
    // cpuMs are averages over a measuring window.
    void Add(double cpuSeconds, const engine::RenderStats& stats, engine::PhysicsBridge& physics) {
        ++frames_;
        cpuSum_ += cpuSeconds;
        drawCalls = stats.drawCalls;
        awake = physics.AwakeCount();
        bodies = physics.BodyCount();
        const double span = Seconds(windowStart_, Clock::now());
        // A window closes after at least half a second: 30 frames in 0.5 s with 0.06 s of work
        // give 60 fps and 2 ms. The frame count was raised above, so neither division by it can
        // meet zero.
        if (span >= 0.5) {
            fps = frames_ / span;
            cpuMs = cpuSum_ * 1000.0 / frames_;
            frames_ = 0;
            cpuSum_ = 0.0;
            // Until the first window closes fps stays 0, and this branch gives cpuMs a running
            // average so that the early frames have a figure to show. Later windows leave the last
            // result standing.
            windowStart_ = Clock::now();
        } else if (fps == 0.0) {
            cpuMs = cpuSum_ * 1000.0 / frames_;
        }
    }
};

// Lines start 12 below the window height and step towards smaller y. At height 1170 the scale is 3
// and the step 30, which puts them at 1158, 1128, 1098 and 1068.
void DrawOverlay(engine::DebugOverlay& overlay, const FrameFigures& f, int height) {
    char line[96];
    overlay.Begin();
    const float top = static_cast<float>(height) - 12.0f;
    const int scale = height >= 1600 ? 4 : 3;
    const float step = static_cast<float>(scale * 10);
    std::snprintf(line, sizeof line, "FPS %.0f", f.fps);
    overlay.Line(12.0f, top, line, scale);
    std::snprintf(line, sizeof line, "CPU %.2f MS", f.cpuMs);
    overlay.Line(12.0f, top - step, line, scale);
    std::snprintf(line, sizeof line, "DRAW CALLS %d", f.drawCalls);
    overlay.Line(12.0f, top - 2 * step, line, scale);
    std::snprintf(line, sizeof line, "BODIES AWAKE %zu/%zu", f.awake, f.bodies);
    overlay.Line(12.0f, top - 3 * step, line, scale);
}

// One name and value per line. A run shorter than half a second prints fps 0.0, because no
// measuring window has closed.
void PrintStats(const FrameFigures& f) {
    std::printf("fps %.1f\ncpu_ms %.3f\ndraw_calls %d\nbodies_awake %zu\n", f.fps, f.cpuMs,
                f.drawCalls, f.awake);
}

/// What both the windowed game and the screenshots set up: a window, the engine with the
/// play scene on the chosen level, and the renderer.
struct Session {
    // Members are destroyed in reverse order, so the renderer goes while the window it draws in
    // still exists, and the engine goes last of the three. Keep this order.
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::FramePrep prep;
    engine::FrameData frame;
    engine::DebugOverlay overlay;

    bool Open(const Options& o, bool realAudio) {
        // The window is made before the engine, so the engine's log is not there yet to take its
        // messages.
        engine::Log bootLog;
        engine::WindowSettings settings;
        settings.width = o.width;
        settings.height = o.height;
        window = engine::SdlWindow::Create(settings, bootLog);
        if (window == nullptr) return false;
        engine = MakeGameEngine(o, true, realAudio);
        // The window's real size in pixels can differ from the size asked for, for example on a
        // high-density display, so the engine is told what the window reports.
        engine->SetScreenSize(window->PixelWidth(), window->PixelHeight());
        renderer = engine::GlRenderer::Create(engine->GetLog(), TileAtlasPath());
        if (renderer == nullptr) return false;
        // Levels count from 1 on the command line and from 0 here, so --level 1 selects 0. It has
        // to be set before the scene loads, and after the engine is made, since that resets the
        // game's shared state.
        game::MenuScript::SelLevelB = o.level - 1;
        return engine->LoadSceneNow("MainGame");
    }

    void Render(engine::RenderStats& stats, const engine::DrawList2D* overlayList) {
        prep.Build(engine->GetWorld(), window->PixelWidth(), window->PixelHeight(),
                   engine->GetTime().time, frame);
        // Set on every draw, after the frame is built, so that null removes an overlay shown
        // before. The list is held by pointer and must live until Draw returns.
        frame.interfaces[1] = overlayList;
        renderer->Draw(frame, stats);
    }
};

}  // namespace

int RunWindowed(const Options& o) {
    const Clock::time_point processStart = Clock::now();
    Session s;
    if (!s.Open(o, true)) {
        // A null window tells the caller that none could be opened; a renderer or scene that
        // failed after that is an error.
        return s.window == nullptr ? -1 : 1;
    }
    engine::Engine& eng = *s.engine;
    FrameFigures figures;
    bool overlay = o.stats;
    bool firstFrame = true;
    Clock::time_point last = Clock::now();
    for (;;) {
        engine::WindowEvents ev;
        s.window->Poll(eng.GetInput(), ev);
        if (ev.quit) break;
        if (ev.toggleOverlay) overlay = !overlay;
        if (ev.resized) eng.SetScreenSize(s.window->PixelWidth(), s.window->PixelHeight());
        // No frame is run or presented while paused. Waiting for an event with a limit keeps the
        // loop from spinning, and quitting still works because each pass polls first.
        if (s.window->Paused()) {
            // Game time and sound stop while the player is elsewhere.
            if (ev.paused) eng.Audio().Pause();
            s.window->WaitEvent(100);
            continue;
        }
        if (ev.resumed) {
            eng.Audio().Resume();
            // The time away is not game time: the next frame is an ordinary one.
            last = Clock::now() - std::chrono::milliseconds(16);
        }
        const Clock::time_point now = Clock::now();
        // Measured from the start of one frame to the start of the next, so the time spent
        // presenting counts as game time.
        const float dt = static_cast<float>(Seconds(last, now));
        last = now;
        const Clock::time_point cpuStart = Clock::now();
        eng.Frame(dt);
        // The overlay is laid out before this frame's figures are added, so it shows those up to
        // the frame before.
        if (overlay) DrawOverlay(s.overlay, figures, s.window->PixelHeight());
        engine::RenderStats stats;
        s.Render(stats, overlay ? &s.overlay.List() : nullptr);
        // Taken before Present, so waiting for the display to swap is not counted as CPU time.
        figures.Add(Seconds(cpuStart, Clock::now()), stats, eng.Physics());
        s.window->Present();
        // Logged after Present, so the time runs until the first picture has been handed to the
        // display.
        if (firstFrame) {
            firstFrame = false;
            eng.GetLog().Info("first frame after " +
                              std::to_string(Seconds(processStart, Clock::now()) * 1000.0) + " ms");
        }
    }
    if (o.stats) PrintStats(figures);
    return 0;
}

// Any failure to open gives 1 here, with no -1 for a fallback, since a picture can't be taken
// without a window.
int RunScreenshot(const Options& o) {
    Session s;
    if (!s.Open(o, false)) {
        std::fprintf(stderr, "tilebreak: --screenshot needs a display (try xvfb-run)\n");
        return 1;
    }
    engine::Engine& eng = *s.engine;
    engine::HeadlessRunner runner(eng);
    std::unique_ptr<AutoplayBot> bot;
    if (o.autoplay) bot = std::make_unique<AutoplayBot>(eng, runner);
    FrameFigures figures;
    engine::RenderStats stats;
    for (int i = 0; i < o.frames; ++i) {
        // The bot acts before the step, so its input belongs to the frame about to run.
        if (bot) bot->Think();
        const Clock::time_point cpuStart = Clock::now();
        runner.Step();
        // Every frame is prepared, so that effects age as on screen; only the last is drawn.
        s.prep.Build(eng.GetWorld(), s.window->PixelWidth(), s.window->PixelHeight(),
                     eng.GetTime().time, s.frame);
        figures.Add(Seconds(cpuStart, Clock::now()), stats, eng.Physics());
    }
    if (o.stats) DrawOverlay(s.overlay, figures, s.window->PixelHeight());
    // Runs even when --frames is 0, in which case the picture shows the scene as loaded.
    s.Render(stats, o.stats ? &s.overlay.List() : nullptr);
    // Nothing was drawn in the loop, so the count it recorded was not from a draw; the printed
    // figure comes from this one.
    figures.drawCalls = stats.drawCalls;
    std::vector<uint8_t> pixels;
    // The pixels are read before Present, because the contents of the back buffer are undefined
    // after a swap.
    if (!s.renderer->ReadPixels(s.window->PixelWidth(), s.window->PixelHeight(), pixels) ||
        !engine::WritePng(o.screenshot, s.window->PixelWidth(), s.window->PixelHeight(), pixels)) {
        std::fprintf(stderr, "tilebreak: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    s.window->Present();
    if (o.stats) PrintStats(figures);
    return 0;
}

}  // namespace app
