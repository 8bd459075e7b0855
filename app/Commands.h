#pragma once

#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace engine {
class UiSystem;
}  // namespace engine

namespace app {

/// What a windowed run hands the engine instead of the headless services.
struct WindowServices {
    std::function<std::unique_ptr<engine::InputSource>()> makeInput;
    std::function<std::unique_ptr<engine::Renderer>(engine::Log&)> makeRenderer;
    /// The audio output of a player's run; empty records, as headless runs do.
    std::function<std::unique_ptr<engine::AudioOutput>(engine::Log&, const std::filesystem::path&)>
        makeAudio;
    /// The interface layer, made ahead while the window opened; empty makes one.
    std::function<std::shared_ptr<engine::UiSystem>()> takeInterface;
};

/// An engine with the game's behaviours registered and the shared state at its start values;
/// headless unless `window` says otherwise.
/// `input`, when given, is where the frames' input comes from (a replay, a recorder).
std::unique_ptr<engine::Engine> MakeGameEngine(const Options& options, bool withStore,
                                               const WindowServices* window = nullptr,
                                               std::unique_ptr<engine::InputSource> input = {});

int ListLevels();
int DumpLayout(const Options& options);
int ValidateLevels(const Options& options);
int RunDemo(const Options& options);

}  // namespace app
