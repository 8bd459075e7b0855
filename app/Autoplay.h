#pragma once

#include "app/CommandLine.h"

namespace app {

/// `--autoplay --levels A-B`: the bot plays those level numbers, retrying with Again after a
/// game over, and prints one line per level and a summary. Non-zero when a level was not
/// cleared within three attempts of at most thirty minutes of game time each.
int RunAutoplay(const Options& options);

/// `--progress`: what the store holds for the player.
int PrintProgress(const Options& options);

}  // namespace app
