#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool listLevels = false;
    bool validateLevels = false;
    bool demo = false;
    bool progress = false;
    bool autoplay = false;
    bool botMisses = false;
    int afterDialog = -1;
    int levelFrom = 1;
    int levelTo = 1;
    std::string dumpLayout;
    std::string dataDir;
    std::string assetDir;
    std::string screenshot;
    int frames = 60;
    bool framesGiven = false;
    int level = 1;
    bool stats = false;
    std::string record;  ///< write the run's input here
    std::string replay;  ///< play a recorded run back
    int width = 540;
    int height = 1170;
    unsigned long long seed = 1;
    bool seedGiven = false;
    /// How the simulated ad network answers: fill, nofill, error, noanswer,
    /// consent-required, consent-error.
    std::string ads = "fill";
    /// The bot starts at the first scene and goes through consent, menu and selection.
    bool fromBoot = false;
    /// --screenshot at a moment of the game rather than after --frames frames: boot,
    /// consent, menu, selection, interstitial; or of the bot playing --level: start, play,
    /// clear, gameover.
    std::string at;
    bool levelGiven = false;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  ///< one line, when options is empty
};

/// Reads the command line. Unknown options and missing or malformed values are errors.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
/// The moments `--at` knows.
bool IsScreenshotMoment(const std::string& at);
/// The moments of a level the bot plays (start, play, clear, gameover).
bool IsPlayMoment(const std::string& at);

}  // namespace app
