#pragma once

#include <string>

#include "app/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace app {

/// `--autoplay --levels A-B`: the bot plays those level numbers, retrying with Again after a
/// game over, and prints one line per level and a summary. Non-zero when a level was not
/// cleared within three attempts of at most thirty minutes of game time each.
int RunAutoplay(const Options& options);

/// The first line a recording of a game in a window carries in its setup: where it started.
std::string WindowSetupOf(const Options& options);

/// Ends a run with "final: score S tiles T lives L frames F", the same for a run and its
/// replay.
void PrintFinal(engine::Engine& eng);

/// `--progress`: what the store holds for the player.
int PrintProgress(const Options& options);

}  // namespace app
