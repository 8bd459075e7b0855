#include "app/BootShots.h"

#include <cstdio>

#include "app/AutoplayBot.h"
#include "app/BootMoments.h"
#include "app/WindowedGame.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace app {

namespace {

// The moments of a level the bot plays, from the frame the level's scene is running. The
// picture is taken a little after each moment, once what it brings is on screen: the level's
// banner has dropped in, the ball has left the paddle, a result dialog has opened.
bool ReachInPlay(const std::string& at, engine::Engine& eng, engine::HeadlessRunner& runner,
                 std::string& why) {
    AutoplayBot bot(eng, runner);
    MissingPlayer missing(eng, runner, bot);
    const bool losing = at == "gameover";
    auto step = [&] {
        if (losing)
            missing.Think();
        else
            bot.Think();
        runner.Step();
    };
    auto until = [&](auto&& reached, long most) {
        for (long f = 0; f < most; ++f) {
            if (reached())
                return true;
            step();
        }
        return reached();
    };
    auto afterwards = [&](int frames) {
        for (int f = 0; f < frames; ++f)
            step();
    };
    if (!until([&] { return eng.ActiveSceneName() == game::names::kMainGameScene; }, 600)) {
        why = "the level did not start";
        return false;
    }
    using game::PlayScript;
    const long aWhile = 60L * 60 * 30;  // half an hour of game time
    if (at == "start") {
        // Before the player touches anything: Start waits, the level's banner has dropped in.
        for (int f = 0; f < 80; ++f)
            runner.Step();
        return true;
    }
    if (at == "play") {
        if (!until([] { return game::PaddleScript::shared.StartFiredFlag; }, 60L * 30)) {
            why = "the bot did not launch";
            return false;
        }
        afterwards(30);
        return true;
    }
    const int dialog = losing ? game::outcome::kGameOverDialog : game::outcome::kClearDialog;
    if (!until([&] { return PlayScript::shared.GameOverType == dialog; }, aWhile)) {
        why = losing ? "the game did not end" : "the bot did not clear the level";
        return false;
    }
    afterwards(45);
    return PlayScript::shared.GameOverType == dialog;
}

// Brings the game to the moment; false with a message when it did not come.
bool Reach(const std::string& at, engine::Engine& eng, engine::HeadlessRunner& runner,
           BootNavigator& nav, std::string& why) {
    if (IsPlayMoment(at))
        return ReachInPlay(at, eng, runner, why);
    return ReachMoment(at, eng, runner, nav, why);
}

}  // namespace

int RunBootScreenshot(WindowedGame& game, const Options& o) {
    engine::Engine& eng = game.Eng();
    engine::HeadlessRunner runner(eng);
    BootNavigator nav(eng, runner);
    game.Gl().SetDrawing(false);
    std::string why;
    if (!Reach(o.at, eng, runner, nav, why)) {
        std::fprintf(stderr, "tilebreak: --at %s: %s\n", o.at.c_str(), why.c_str());
        return 1;
    }
    game.Gl().SetDrawing(true);
    runner.Step();

    std::vector<uint8_t> pixels;
    const int w = game.Window().PixelWidth(), h = game.Window().PixelHeight();
    if (!game.Gl().ReadPixels(w, h, pixels) || !engine::WritePng(o.screenshot, w, h, pixels)) {
        std::fprintf(stderr, "tilebreak: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
