#include "tests/support/WindowEngine.h"

#include <memory>
#include <utility>

#include "engine/ui/InterfaceLayer.h"
#include "game/GameRegistry.h"

namespace render_test {

app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets, bool captureLog,
                                                 std::shared_ptr<engine::UiSystem>* ui) {
    return [assets = std::move(assets), captureLog, ui](const app::WindowServices& w) {
        game::ResetSharedState();
        engine::EngineConfig config;
        config.assetRoot = assets;
        config.logToConsole = false;
        config.captureLog = captureLog;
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

}  // namespace render_test
