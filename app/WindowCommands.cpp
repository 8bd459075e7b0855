#include "app/WindowedGame.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/Autoplay.h"
#include "app/AutoplayBot.h"
#include "app/BootShots.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/InputRecording.h"
#include "engine/runtime/PhysicsBridge.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PlayScript.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::unique_ptr<engine::Engine> MakeEngine(const Options& o, const WindowServices& services) {
    return MakeGameEngine(o, true, &services);
}

/// A data directory of the run's own, for a run that must start from a new player's progress
/// and never touch the player's; gone when the run ends, however it ends.
class FreshDataDir {
  public:
    FreshDataDir() = default;
    FreshDataDir(const FreshDataDir&) = delete;
    FreshDataDir& operator=(const FreshDataDir&) = delete;
    ~FreshDataDir() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }

    void Use(const std::string& kind, Options& o) {
        path_ = std::filesystem::temp_directory_path() /
                ("tilebreak-" + kind + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        o.dataDir = path_.string();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace

int RunWindowed(const Options& options) {
    Options o = options;
    FreshDataDir fresh;  // outlives the game, whose store lies in it
    // A recorded game starts from a new player's progress, as its replay does.
    if (!o.record.empty() && o.dataDir.empty())
        fresh.Use("record", o);
    WindowedGame game;
    std::string recordError;
    auto make = [&](const WindowServices& s) {
        if (o.record.empty())
            return MakeEngine(o, s);
        // The window's input, written to the recording on its way to the engine.
        const engine::RecordingHeader header{TB_VERSION, o.seed, game.Window().PixelWidth(),
                                             game.Window().PixelHeight(), WindowSetupOf(o)};
        auto recorder =
            engine::RecordingInput::Create(s.makeInput(), o.record, header, recordError);
        if (recorder == nullptr)
            return std::unique_ptr<engine::Engine>();
        return MakeGameEngine(o, true, &s, std::move(recorder));
    };
    const bool opened = game.Open(o, true, make);
    if (!recordError.empty()) {
        std::fprintf(stderr, "tilebreak: %s\n", recordError.c_str());
        return 1;
    }
    if (!opened) {
        return game.Failed() ? 1 : -1;
    }
    game.SetOverlay(o.stats);
    game.SetPauseInBackground(o.record.empty());
    // --frames in a window plays that many frames and closes, as a player closing it would.
    int frames = 0;
    const bool counted = o.framesGiven;
    while (game.Tick() && (!counted || ++frames < o.frames)) {
    }
    if (o.stats) {
        PrintStats(game.Figures());
        std::printf("first_frame_ms %.1f\n", Seconds(ProcessStart(), game.FirstFrameAt()) * 1000.0);
    }
    if (!o.record.empty())
        PrintFinal(game.Eng());
    game.Close();
    return 0;
}

int RunScreenshot(const Options& options) {
    Options o = options;
    FreshDataDir fresh;
    // A moment from boot starts as a new player would, never from the player's progress.
    if (!o.at.empty() && o.dataDir.empty())
        fresh.Use("shot", o);
    // A moment of play opens straight into the level, as --level does.
    if (IsPlayMoment(o.at))
        o.levelGiven = true;
    WindowedGame game;
    if (!game.Open(o, false, [&](const WindowServices& s) { return MakeEngine(o, s); })) {
        std::fprintf(stderr,
                     "tilebreak: --screenshot needs a display with OpenGL 3.3 (try xvfb-run)\n");
        return 1;
    }
    if (!o.at.empty()) {
        const int rc = RunBootScreenshot(game, o);
        game.Close();
        return rc;
    }
    engine::Engine& eng = game.Eng();
    engine::HeadlessRunner runner(eng);
    std::unique_ptr<AutoplayBot> bot;
    std::unique_ptr<MissingPlayer> missing;
    if (o.autoplay)
        bot = std::make_unique<AutoplayBot>(eng, runner);
    if (bot && o.botMisses)
        missing = std::make_unique<MissingPlayer>(eng, runner, *bot);
    FrameFigures figures;
    engine::DebugOverlay overlay;
    // Every frame is prepared, so that effects age as on screen; only the last one is drawn.
    game.Gl().SetDrawing(false);
    int frames = o.frames;
    bool ended = false;
    for (int i = 0; i < frames; ++i) {
        // With --after-dialog the picture is taken that many frames after a result dialog
        // opened, whenever that is.
        const int outcome = game::PlayScript::shared.GameOverType;
        if (o.afterDialog >= 0 && !ended &&
            (outcome == game::outcome::kClearDialog || outcome == game::outcome::kGameOverDialog)) {
            ended = true;
            frames = i + o.afterDialog + 1;
        }
        if (missing)
            missing->Think();
        else if (bot)
            bot->Think();
        if (i + 1 == frames) {
            game.Gl().SetDrawing(true);
            if (o.stats) {
                DrawFigures(overlay, figures, game.Window().PixelHeight());
                game.Gl().SetOverlay(&overlay.List());
            }
        }
        const Clock::time_point start = Clock::now();
        runner.Step();
        figures.Add(Seconds(start, Clock::now()), game.Gl().PrepareSeconds(),
                    game.Gl().Stats().drawCalls, eng.Physics().AwakeCount(),
                    eng.Physics().BodyCount());
    }
    figures.drawCalls = game.Gl().Stats().drawCalls;
    std::vector<uint8_t> pixels;
    const int w = game.Window().PixelWidth(), h = game.Window().PixelHeight();
    if (!game.Gl().ReadPixels(w, h, pixels) || !engine::WritePng(o.screenshot, w, h, pixels)) {
        std::fprintf(stderr, "tilebreak: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    if (o.stats)
        PrintStats(figures);
    game.Close();
    return 0;
}

}  // namespace app
