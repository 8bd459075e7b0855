#include "tests/support/WindowEngine.h"

#include <memory>
#include <utility>

#include "game/GameRegistry.h"

namespace render_test {

app::WindowedGame::EngineMaker WindowEngineMaker(std::filesystem::path assets, bool captureLog) {
    return [assets = std::move(assets), captureLog](const app::WindowServices& w) {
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
        game::RegisterGameBehaviours(eng->Registry());
        return eng;
    };
}

}  // namespace render_test
