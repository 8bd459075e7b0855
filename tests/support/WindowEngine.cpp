/*
 * Builds engines that run inside a window and reads their frames back as pixels. The maker
 * returned by WindowEngineMaker runs later, when the game hands it the window's services;
 * DrawFrame then steps such a game once and fills a Picture, whose two lookups differ in where
 * they count y from.
 */
#include "tests/support/WindowEngine.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "engine/ui/InterfaceLayer.h"
#include "game/GameRegistry.h"

namespace render_test {

app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets, bool captureLog,
                                                 std::shared_ptr<engine::UiSystem>* ui) {
    // The folder is captured by value, but ui is a bare pointer whose target must still exist when
    // the maker runs.
    return [assets = std::move(assets), captureLog, ui](const app::WindowServices& w) {
        game::ResetSharedState();
        engine::EngineConfig config;
        config.assetRoot = assets;
        config.logToConsole = false;
        config.captureLog = captureLog;
        // A callback, because the renderer needs the engine's log. A service the window does not
        // offer stays unset.
        auto services = [&](engine::Log& log) {
            engine::EngineServices s;
            if (w.makeInput)
                s.input = w.makeInput();
            if (w.makeRenderer)
                s.renderer = w.makeRenderer(log);
            return s;
        };
        auto eng = std::make_unique<engine::Engine>(config, services);
        // The HUD is part of every played frame: its texts are drawn and its draw calls count.
        std::shared_ptr<engine::UiSystem> layer =
            engine::AttachInterface(*eng, true, w.takeInterface ? w.takeInterface() : nullptr);
        if (ui != nullptr)
            *ui = std::move(layer);
        game::RegisterGameBehaviours(eng->Registry());
        return eng;
    };
}

// Points outside are clamped to the nearest edge pixel, so the picture needs at least one. The
// weights add up to 1, giving 0 for black and 1 for white.
float Picture::Luma(float x, float yFromTop) const {
    const int xi = std::clamp(static_cast<int>(x), 0, width - 1);
    const int yi = std::clamp(static_cast<int>(yFromTop), 0, height - 1);
    const uint8_t* p = &rgba[static_cast<size_t>((yi * width + xi) * 4)];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
}

engine::Vec3 Picture::At(float x, float y) const {
    const int xi = std::clamp(static_cast<int>(x), 0, width - 1);
    // Flips y, as rows are stored from the top: at height 600, y 0 reads row 599 and y 599 reads
    // row 0.
    const int yi = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
    const uint8_t* p = &rgba[static_cast<size_t>((yi * width + xi) * 4)];
    return engine::Vec3(p[0], p[1], p[2]) / 255.0f;
}

// Drawing ends up off whatever it was before, even when the read fails. The size is taken after
// the step, in the window's pixels.
bool DrawFrame(app::WindowedGame& game, engine::HeadlessRunner& runner, Picture& out) {
    game.Gl().SetDrawing(true);
    runner.Step();
    out.width = game.Window().PixelWidth();
    out.height = game.Window().PixelHeight();
    const bool read = game.Gl().ReadPixels(out.width, out.height, out.rgba);
    game.Gl().SetDrawing(false);
    return read;
}

}  // namespace render_test
