/*
 * Turns the command line into one action and its exit code. The first matching option wins, so the
 * order of the tests decides what a combination of options does. A bad command line returns 2, and
 * an exception from an action returns 1.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/WindowedGame.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "tilebreak: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& o = *parsed.options;
    try {
        if (o.help) {
            std::fputs(app::UsageText().c_str(), stdout);
            return 0;
        }
        if (o.version) {
            std::printf("tilebreak %s\n", TB_VERSION);
            return 0;
        }
        if (o.listLevels)
            return app::ListLevels();
        if (!o.dumpLayout.empty())
            return app::DumpLayout(o);
        if (o.validateLevels)
            return app::ValidateLevels(o);
        if (o.progress)
            return app::PrintProgress(o);
        // Tested before autoplay because a screenshot run can itself be combined with --autoplay.
        if (!o.screenshot.empty())
            return app::RunScreenshot(o);
        if (o.autoplay || !o.replay.empty())
            return app::RunAutoplay(o);
        if (o.demo || o.headless)
            return app::RunDemo(o);
        // A negative result means no display was there, so the demo runs instead; zero or more is
        // the exit code.
        if (const int rc = app::RunWindowed(o); rc >= 0)
            return rc;
        std::puts("Tilebreak: no display found, running headless.");
        return app::RunDemo(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tilebreak: %s\n", e.what());
        return 1;
    }
}
