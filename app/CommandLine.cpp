/*
 * Turns the argument list into an Options value or a message saying what is wrong. Arguments are
 * read left to right; an option with a value takes the next argument and has it checked on the
 * spot, and the first fault ends the parse. The one rule between options, recording against
 * replaying, is checked after the loop. The moment names tested here also decide which code later
 * brings the game to the picture.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "engine/ads/SimulatedAds.h"

namespace app {

namespace {
// The whole text must be the number: "12x", "+5", " 5" and an empty string all fail, as does a
// value too large for an int.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Smaller than this, the interface and the play field no longer fit.
constexpr int kMinWidth = 240;
constexpr int kMinHeight = 320;
// Limits width and height alike, and is itself allowed. The usage text and the --size message
// spell these limits out again, so a change here has to be made there too.
constexpr int kMaxSide = 8192;

// Any 64-bit value: 0 to 2^64 - 1, or a negative one standing for its two's complement.
bool ParseSeed(const std::string& s, unsigned long long& out) {
    const char* end = s.data() + s.size();
    // std::from_chars takes no minus sign for an unsigned type, so negative seeds are read as
    // signed and then converted: -1 becomes 2^64 - 1. The lowest accepted is -2^63.
    if (!s.empty() && s.front() == '-') {
        long long negative = 0;
        auto [p, ec] = std::from_chars(s.data(), end, negative);
        out = static_cast<unsigned long long>(negative);
        return ec == std::errc() && p == end;
    }
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Accepts "7" as 7 to 7 and "3-9" as 3 to 9, but not "9-3". The split is at the first dash, so
// "-5" fails on its empty first half. Limits on the numbers are left to the caller.
bool ParseRange(const std::string& s, int& from, int& to) {
    const size_t dash = s.find('-');
    if (dash == std::string::npos) {
        // The comma expression copies the single number into the upper end and yields true; it
        // runs only once the number has parsed.
        return ParseInt(s, from) && (to = from, true);
    }
    return ParseInt(s.substr(0, dash), from) && ParseInt(s.substr(dash + 1), to) && from <= to;
}
}  // namespace

// ReachMoment takes any name it does not recognise as "selection", so this check is what keeps a
// mistyped moment from quietly giving that picture. A new moment has to be added here or in
// IsPlayMoment, and in the --at message.
bool IsScreenshotMoment(const std::string& at) {
    for (const char* m : {"boot", "consent", "menu", "selection", "interstitial"}) {
        if (at == m)
            return true;
    }
    return IsPlayMoment(at);
}

// Reach in BootShots.cpp asks this too: these names go to the code where the bot plays a level,
// the others to ReachMoment. A name added here without a branch there would be handled like
// "clear".
bool IsPlayMoment(const std::string& at) {
    return at == "start" || at == "play" || at == "clear" || at == "gameover";
}

// Nothing ties this text to the parser: options, limits and defaults are typed in by hand and must
// follow any change to the branches below.
std::string UsageText() {
    return "Usage: tilebreak [options]\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "  --headless             no window, no GPU, no audio device\n"
           "  --data-dir DIR         where progress and the log are kept (also "
           "TILEBREAK_DATA_DIR)\n"
           "  --assets DIR           the asset folder (also TILEBREAK_ASSETS)\n"
           "  --size WxH             window or screen size in pixels, at least 240x320 (default "
           "540x1170)\n"
           "  --seed N               random seed (any 64-bit value)\n"
           "  --list-levels          one line per level: index, number, name, resource path\n"
           "  --dump-layout FILE     build a layout text file and print every object\n"
           "  --validate-levels      build every level and report its geometry; non-zero on a "
           "fault\n"
           "  --demo                 build the first level headless and show it settle\n"
           "  --autoplay --levels A-B  let the bot play level numbers A to B\n"
           "  --at EVENT             with --screenshot: the moment to take it: boot, consent,\n"
           "                         menu, selection, interstitial, or of the bot playing\n"
           "                         --level: start, play, clear, gameover\n"
           "  --from-boot            the bot starts at the first scene: consent, menu, selection\n"
           "  --ads MODE             how the simulated ad network answers: fill (default),\n"
           "                         nofill, error, noanswer, consent-required, consent-error\n"
           "  --progress             what the store holds for the player\n"
           "  --screenshot FILE      run --frames frames of --level in a window and save the last\n"
           "                         as PNG (with --autoplay the bot plays)\n"
           "  --level N              the level number to play (default 1)\n"
           "  --frames K             frames before the screenshot (default 60)\n"
           "  --after-dialog K       with --screenshot: the picture K frames after a result\n"
           "                         dialog opened (--frames is then the most to wait)\n"
           "  --bot-misses           with --screenshot --autoplay: the bot launches, then drags "
           "the\n"
           "                         paddle aside (how a game over gets on screen)\n"
           "  --stats                print fps, cpu_ms, draw_calls and bodies_awake on exit\n"
           "  --record FILE          write the run's input (seed, screen, every frame) to FILE\n"
           "  --replay FILE          play a recorded run back headless; ends as the run did\n";
}

// Reading starts at index 0, so the caller must leave out the program's name. When an option is
// repeated, the later value replaces the earlier one. On failure the result holds no options, so
// values already stored are dropped with it.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves the index past it, so the loop does not read it as an
        // option. A leading dash is not refused, which is what lets "--seed -5" through. When the
        // argument is missing or empty, the index stays put and the option's own message is
        // returned.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a faulty option later in the list still gives an error
        // instead of the help.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--list-levels") {
            o.listLevels = true;
        } else if (a == "--validate-levels") {
            o.validateLevels = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--progress") {
            o.progress = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--at") {
            if (!value(o.at) || !IsScreenshotMoment(o.at))
                return fail(
                    "--at needs one of boot, consent, menu, selection, interstitial, start, "
                    "play, clear, gameover");
        } else if (a == "--from-boot") {
            o.fromBoot = true;
        } else if (a == "--ads") {
            // The mode is parsed here just to refuse unknown names early; the options keep the
            // text itself.
            if (!value(o.ads) || !engine::ads::ParseAdsMode(o.ads))
                return fail(
                    "--ads needs one of fill, nofill, error, noanswer, consent-required, "
                    "consent-error");
        } else if (a == "--levels") {
            // ParseRange has already made sure that the first number is not above the second, so
            // one test at each end bounds both.
            if (!value(v) || !ParseRange(v, o.levelFrom, o.levelTo) || o.levelFrom < 1 ||
                o.levelTo > 240) {
                return fail("--levels needs a range of level numbers within 1-240, such as 1-20");
            }
        } else if (a == "--dump-layout") {
            if (!value(o.dumpLayout))
                return fail("--dump-layout needs a file");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return fail("--data-dir needs a folder");
        } else if (a == "--assets") {
            if (!value(o.assetDir))
                return fail("--assets needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return fail("--screenshot needs a file");
        } else if (a == "--after-dialog") {
            // Zero is accepted here, unlike for --frames, and asks for the picture with no frames
            // of delay.
            if (!value(v) || !ParseInt(v, o.afterDialog) || o.afterDialog < 0 ||
                o.afterDialog > 100000)
                return fail("--after-dialog needs a number of frames");
        } else if (a == "--bot-misses") {
            o.botMisses = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--level") {
            if (!value(v) || !ParseInt(v, o.level) || o.level < 1 || o.level > 240)
                return fail("--level needs a level number within 1-240");
            // Set apart from the number, because "--level 1" would otherwise look the same as
            // leaving the option out.
            o.levelGiven = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseInt(v, o.frames) || o.frames < 1 || o.frames > 10000000)
                return fail("--frames needs a positive number of frames");
            o.framesGiven = true;
        } else if (a == "--record") {
            if (!value(o.record))
                return fail("--record needs a file");
        } else if (a == "--replay") {
            if (!value(o.replay))
                return fail("--replay needs a file");
        } else if (a == "--seed") {
            if (!value(v) || !ParseSeed(v, o.seed))
                return fail("--seed needs a whole number of at most 64 bits");
            o.seedGiven = true;
        } else if (a == "--size") {
            // A missing value is treated like one without an "x", so both end in the same message.
            // "540x1170" splits into 540 and 1170; a second "x" makes the height fail to parse.
            const size_t x = (value(v) ? v.find('x') : std::string::npos);
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
                !ParseInt(v.substr(x + 1), o.height)) {
                return fail("--size needs WIDTHxHEIGHT, such as 540x1170");
            }
            // Tested apart from the format so that each fault gets its own message: 240x320
            // passes, while 239x320 is well formed but too small.
            if (o.width < kMinWidth || o.height < kMinHeight || o.width > kMaxSide ||
                o.height > kMaxSide) {
                return fail("--size must be between 240x320 and 8192x8192");
            }
        } else {
            // Bare words end up here as well, since there are no positional arguments.
            return fail("unknown option: " + a + " (see --help)");
        }
    }
    // Checked after the loop so that the order of the two options makes no difference.
    if (!o.record.empty() && !o.replay.empty()) {
        return fail("--record and --replay do not go together");
    }
    return ParseResult{o, {}};
}

}  // namespace app
