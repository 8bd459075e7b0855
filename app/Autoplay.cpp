#include "app/Autoplay.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/AutoplayBot.h"
#include "app/BootNavigator.h"
#include "app/Commands.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/DataFolders.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/InputRecording.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/MenuScript.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/StoreKeys.h"
#include "game/Scripts/TableName.h"

namespace app {

using engine::Object;

namespace {

constexpr int kMaxAttempts = 3;
constexpr double kMaxAttemptSeconds = 30.0 * 60.0;
constexpr long kMaxAttemptFrames = static_cast<long>(kMaxAttemptSeconds * 60.0) + 600;

// The signal that asked the bot to stop, or 0. Set by the handler, read between frames.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
}

// Interrupting or terminating the bot ends the level in play and cleans up its temporary
// store before the process ends the way the signal asked.
class StopSignals {
  public:
    StopSignals() {
        for (const int signal : kSignals) {
            std::signal(signal, OnStopSignal);
        }
    }
    ~StopSignals() {
        for (const int signal : kSignals) {
            std::signal(signal, SIG_DFL);
        }
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Ends the process by the signal that stopped the bot, if one did.
    static void Resend() {
        if (const int signal = stopSignal; signal != 0) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
};

// A fresh folder for the bot's store, removed with everything in it when the bot ends.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tilebreak-autoplay-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The first object, depth first from the roots, that satisfies `match`.
template <class Match>
Object* FindFirst(engine::World& world, Match match) {
    std::vector<Object*> stack = world.Roots();
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (match(*o))
            return o;
        for (Object* child : o->Children())
            stack.push_back(child);
    }
    return nullptr;
}

template <class T>
T* FindComponent(engine::World& world) {
    Object* o = FindFirst(world, [](const Object& c) { return c.GetComponent<T>() != nullptr; });
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

// The first active button whose object has this name: what a player would tap.
Object* FindButton(engine::World& world, std::string_view name) {
    return FindFirst(world, [name](const Object& o) {
        return o.Name() == name && o.GetComponent<engine::Button>() != nullptr &&
               o.ActiveInHierarchy();
    });
}

// Steps until `ready` holds, through the navigator when the bot came from boot: a full-screen
// ad may cover the game then, and only closing it lets play go on.
template <class Ready>
bool WaitUntil(engine::HeadlessRunner& runner, BootNavigator* nav, Ready ready, double seconds) {
    return nav != nullptr ? nav->WaitUntil(ready, seconds)
                          : runner.RunUntil(ready, static_cast<float>(seconds));
}

// Taps a shown button of the play scene with the pointer where it is laid out, once the
// screen's button lock has run out (a press during it would be ignored). False when the button
// is not there or the tap did not click it.
bool Press(engine::Engine& eng, engine::HeadlessRunner& runner, BootNavigator* nav,
           std::string_view name) {
    WaitUntil(
        runner, nav,
        [&] {
            auto* play = FindComponent<game::PlayScript>(eng.GetWorld());
            return play == nullptr || play->KeyBusyTime <= 0.0f;
        },
        3.0);
    Object* button = FindButton(eng.GetWorld(), name);
    if (button == nullptr) {
        return false;
    }
    return nav != nullptr ? nav->Tap(*button) : runner.Click(*button);
}

// Start releases play at once, as a player who does not wait for the count would.
void PressStart(engine::Engine& eng, engine::HeadlessRunner& runner, BootNavigator* nav) {
    WaitUntil(
        runner, nav,
        [] {
            return game::MakeCube::shared.CardAmount > 0 || game::MakeCube::shared.LevelLoadFailed;
        },
        3.0);
    if (!game::MakeCube::shared.LevelLoadFailed && !Press(eng, runner, nav, "PbStart")) {
        std::fprintf(stderr, "the Start button could not be pressed\n");
    }
}

struct LevelResult {
    int number = 0;
    std::string name;
    bool cleared = false;
    bool saved = false;  // the level's result reached the store's file
    std::string outcome;
    int attempts = 0;
    int tiles = 0;
    int score = 0;
    int lives = 0;
    double gameSeconds = 0.0;
    double wallMs = 0.0;
    /// The process's CPU time over the level: unlike the wall clock it does not grow while
    /// other programs have the machine.
    double cpuMs = 0.0;
    /// Counted tiles still standing when the clear dialog opened (or when play stopped).
    int left = 0;
    /// The longest stretch of game time without a tile going, over all attempts.
    double stallSeconds = 0.0;
};

struct GroupTotals {
    int levels = 0, cleared = 0, attempts = 0;
    double gameSeconds = 0.0, wallMs = 0.0, cpuMs = 0.0;
};

// The bot plays on one thread, so the process clock is that thread's time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Game seconds per second of `ms`: how many times faster than real time the bot plays.
double TimesRealTime(double gameSeconds, double ms) {
    return ms > 0 ? gameSeconds * 1000.0 / ms : 0.0;
}

// The counted tiles on the board that no ball has taken yet.
int CountedTilesStanding(engine::Engine& eng) {
    Object* root = eng.Find(game::names::kLayoutRoot);
    int standing = 0;
    for (size_t i = 0; root != nullptr && i < root->ChildCount(); ++i) {
        const Object* tile = root->Child(i);
        standing += tile != nullptr && !tile->Name().empty() && tile->Name()[0] == 'S' ? 1 : 0;
    }
    return standing;
}

// Plays until the level shows a dialog or the attempt runs out of time; `stall` grows to the
// longest stretch without a tile going. Without a bot the input comes from the engine's input
// source (a replay).
std::string PlayAttempt(engine::Engine& eng, engine::HeadlessRunner& runner, AutoplayBot* bot,
                        BootNavigator* nav, double& seconds, double& stall) {
    const double start = eng.GetTime().time;
    double lastTile = start;
    int removals = game::MakeCube::shared.CardEatCount;
    long frames = 0;
    // Counted in frames as well: game time stands still while an ad covers the game.
    while (eng.GetTime().time - start < kMaxAttemptSeconds && ++frames < kMaxAttemptFrames) {
        if (stopSignal != 0) {
            seconds = eng.GetTime().time - start;
            return "interrupted";
        }
        if ((nav == nullptr || !nav->HandleSdk()) && bot != nullptr)
            bot->Think();
        runner.Step();
        const double now = eng.GetTime().time;
        if (game::MakeCube::shared.CardEatCount != removals) {
            removals = game::MakeCube::shared.CardEatCount;
            lastTile = now;
        }
        stall = std::max(stall, now - lastTile);
        if (game::PlayScript::shared.GameOverType == game::outcome::kClearDialog) {
            seconds = eng.GetTime().time - start;
            return "cleared";
        }
        if (game::PlayScript::shared.GameOverType == game::outcome::kGameOverDialog) {
            // The flag belongs to the board this scene asked for only once it shows a dialog:
            // before that it may still be the previous level's.
            seconds = eng.GetTime().time - start;
            return game::MakeCube::shared.LevelLoadFailed ? "layout-missing" : "game-over";
        }
        if (eng.GetInputSource().Finished()) {
            seconds = eng.GetTime().time - start;
            return "input-ended";
        }
    }
    seconds = eng.GetTime().time - start;
    return "timeout";
}

// What kept a level from being cleared: the tiles still counted, where they are.
void ReportLeftOver(engine::Engine& eng, int number) {
    Object* root = eng.Find(game::names::kLayoutRoot);
    if (root == nullptr)
        return;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Object* tile = root->Child(i);
        if (tile->Name().empty() || tile->Name()[0] != 'S')
            continue;
        const engine::Vec3 p = tile->Position();
        const auto* body = tile->GetComponent<engine::RigidBody>();
        std::fprintf(stderr, "level %d left: %s at %.2f %.2f %.2f%s\n", number,
                     tile->Name().c_str(), static_cast<double>(p.x), static_cast<double>(p.y),
                     static_cast<double>(p.z),
                     body != nullptr && body->IsSleeping() ? " asleep" : "");
        // What it rests on, if anything: a tile that hangs in the air is a physics fault.
        for (size_t j = 0; j < root->ChildCount(); ++j) {
            const Object* other = root->Child(j);
            const engine::Vec3 q = other->Position();
            if (other != tile && q.y < p.y - 0.5f && std::abs(q.x - p.x) < 3.2f &&
                std::abs(q.z - p.z) < 4.2f) {
                std::fprintf(stderr, "level %d   under it: %s at %.2f %.2f %.2f\n", number,
                             other->Name().c_str(), static_cast<double>(q.x),
                             static_cast<double>(q.y), static_cast<double>(q.z));
            }
        }
    }
}

LevelResult PlayLevel(engine::Engine& eng, engine::HeadlessRunner& runner, AutoplayBot* bot,
                      BootNavigator* nav, bool started, int index, bool pressStart) {
    LevelResult r;
    r.number = index + 1;
    r.name = std::string(game::TableName::NameLevelbuf[static_cast<size_t>(index)]);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();

    if (nav == nullptr) {
        if (!started) {
            game::MenuScript::shared.SelLevelB =
                index;  // what the selection screen does before play
            eng.LoadScene(game::names::kMainGameScene);
            runner.Step();
        }
    } else if (!started && !nav->EnterLevel(index)) {
        r.outcome = nav->Failure() == "locked" ? "locked" : "no-way-in";
        if (r.outcome != "locked")
            std::fprintf(stderr, "level %d: %s\n", r.number, nav->Failure().c_str());
        return r;
    }
    while (r.attempts < kMaxAttempts) {
        ++r.attempts;
        if (bot != nullptr) {
            bot->NewAttempt();
            if (pressStart)
                PressStart(eng, runner, nav);
        }
        double seconds = 0.0;
        r.outcome = PlayAttempt(eng, runner, bot, nav, seconds, r.stallSeconds);
        r.gameSeconds += seconds;
        r.left = CountedTilesStanding(eng);
        r.tiles = game::MakeCube::shared.CardDefAmount;
        auto* play = FindComponent<game::PlayScript>(eng.GetWorld());
        r.score = play != nullptr && r.outcome == "cleared" ? play->LevelScore
                                                            : game::PlayScript::shared.CurrentScore;
        r.lives = play != nullptr ? play->LifeCount : 0;
        if (r.outcome == "cleared") {
            r.cleared = true;
            r.saved = eng.Store().PendingCount() == 0;
            if (!r.saved) {
                std::fprintf(stderr, "level %d %s cleared but not saved: %s\n", r.number,
                             r.name.c_str(), eng.Store().SaveProblem().c_str());
            }
            break;
        }
        if (r.outcome == "layout-missing") {
            std::fprintf(stderr, "level %d %s could not be loaded (the reason is above)\n",
                         r.number, r.name.c_str());
        }
        if (r.outcome == "timeout") {
            ReportLeftOver(eng, r.number);
        }
        if ((r.outcome != "game-over" && r.outcome != "timeout") || r.attempts == kMaxAttempts)
            break;
        if (r.outcome == "timeout") {
            // No dialog to press: start the level again the way the selection screen does.
            eng.LoadScene(game::names::kMainGameScene);
            runner.Step();
            continue;
        }
        if (!Press(eng, runner, nav, game::names::kButtonAgain)) {
            r.outcome = "no-again-button";
            break;
        }
        runner.Step();  // the scene reloads at the end of this frame
    }
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    r.cpuMs = ProcessCpuMs() - cpuStart;
    return r;
}

std::string GroupOf(const std::string& name) {
    return name.size() > 5 ? name.substr(3, 2) : "?";
}

// "final: score S tiles T lives L frames F": the state a run ends in, the same for a run
// and its replay.
void PrintFinalLine(engine::Engine& eng) {
    auto* play = FindComponent<game::PlayScript>(eng.GetWorld());
    std::printf("final: score %d tiles %d lives %d frames %lld\n",
                game::PlayScript::shared.CurrentScore, game::MakeCube::shared.CardAmount,
                play != nullptr ? play->LifeCount : 0, eng.GetTime().frameCount);
}

// How a run was driven, for its recording: the levels, and for a run from boot the ad
// network's answers, which the replay must meet again.
std::string SetupOf(const Options& o) {
    std::string setup = "autoplay " + std::to_string(o.levelFrom) + " " + std::to_string(o.levelTo);
    if (o.fromBoot)
        setup += " from-boot ads " + o.ads;
    return setup;
}

// The other way: false when the setup is not one this build can replay. `window` tells a game
// played in a window from a bot's run.
bool ReadSetup(const std::string& setup, Options& o, bool& window) {
    window = setup.starts_with("window ");
    if (window) {
        constexpr std::string_view kBoot = "window boot ads ";
        int used = 0;
        if (setup.starts_with(kBoot)) {
            o.levelGiven = false;
            o.ads = setup.substr(kBoot.size());
            return engine::ads::ParseAdsMode(o.ads).has_value();
        }
        o.levelGiven = true;
        return std::sscanf(setup.c_str(), "window level %d%n", &o.level, &used) == 1 &&
               static_cast<size_t>(used) == setup.size() && o.level >= 1 &&
               o.level <= game::TableName::kLevelCount;
    }
    int used = 0;
    if (std::sscanf(setup.c_str(), "autoplay %d %d%n", &o.levelFrom, &o.levelTo, &used) != 2 ||
        o.levelFrom < 1 || o.levelTo > game::TableName::kLevelCount || o.levelFrom > o.levelTo) {
        return false;
    }
    const std::string rest = setup.substr(static_cast<size_t>(used));
    constexpr std::string_view kFromBoot = " from-boot ads ";
    if (rest.empty())
        return true;
    if (!rest.starts_with(kFromBoot))
        return false;
    o.fromBoot = true;
    o.ads = rest.substr(kFromBoot.size());
    return engine::ads::ParseAdsMode(o.ads).has_value();
}

// Where the frames' input comes from: a recording to replay, the bot with a recorder around
// it, or the bot alone. False (with the line said) when a file cannot be used.
bool SetUpInput(Options& o, std::unique_ptr<engine::InputSource>& input, bool& window) {
    std::string error;
    if (!o.replay.empty()) {
        engine::RecordingHeader header;
        std::vector<engine::RecordedFrame> frames;
        if (!engine::InputRecordingFile::Read(o.replay, TB_VERSION, header, frames, error)) {
            std::fprintf(stderr, "tilebreak: %s\n", error.c_str());
            return false;
        }
        if (!ReadSetup(header.setup, o, window)) {
            std::fprintf(stderr, "tilebreak: %s: a run of \"%s\" cannot be replayed\n",
                         o.replay.c_str(), header.setup.c_str());
            return false;
        }
        o.seed = header.seed;
        o.width = header.width;
        o.height = header.height;
        input = std::make_unique<engine::ReplayInput>(std::move(frames));
        return true;
    }
    if (!o.record.empty()) {
        const engine::RecordingHeader header{TB_VERSION, o.seed, o.width, o.height, SetupOf(o)};
        input = engine::RecordingInput::Create(std::make_unique<engine::NoInput>(), o.record,
                                               header, error);
        if (input == nullptr) {
            std::fprintf(stderr, "tilebreak: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// The play scene as the bot needs it: loaded, with the play manager and the board builder.
// Empty when it is, else one line of what is wrong with it and why.
std::string CheckPlayScene(engine::Engine& eng) {
    engine::Log& log = eng.GetLog();
    log.SetConsole(false);
    log.SetCapture(true);
    const std::string scene(game::names::kMainGameScene);
    std::string problem;
    if (!eng.Builder().HasTemplate("Scenes/" + scene)) {
        problem = "no scene " + scene + " in " + eng.GetResources().Root().string();
    } else if (!eng.LoadSceneNow(scene)) {
        problem = "the " + scene + " scene could not be loaded";
    } else if (FindComponent<game::PlayScript>(eng.GetWorld()) == nullptr) {
        problem = "the " + scene + " scene cannot be played: it has no PlayScript";
    } else if (Object* builder = eng.Find(game::names::kBuilder);
               builder == nullptr || builder->GetComponent<game::MakeCube>() == nullptr) {
        problem = "the " + scene + " scene cannot be played: it has no " +
                  std::string(game::names::kBuilder) + " object with the board builder";
    }
    if (!problem.empty()) {
        // The first thing the engine found wrong is the reason.
        for (const engine::LogLine& line : log.Captured()) {
            if (line.level == engine::LogLevel::Error) {
                problem += " (" + line.text + ")";
                break;
            }
        }
    }
    log.ClearCaptured();
    log.SetCapture(false);
    log.SetConsole(true);
    return problem;
}

}  // namespace

// A game played in a window, replayed headless: it starts where the window started and runs
// frame by frame on the recorded input, with nothing of the bot's.
static int ReplayWindowRun(Options& o, std::unique_ptr<engine::InputSource> input) {
    std::optional<TemporaryFolder> fresh;
    if (o.dataDir.empty()) {
        fresh.emplace();
        o.dataDir = fresh->Path().string();
    }
    auto eng = MakeGameEngine(o, true, nullptr, std::move(input));
    eng->GetLog().SetInfoToConsole(false);
    game::MenuScript::shared.SelLevelB = o.level - 1;
    if (!eng->LoadSceneNow(o.levelGiven ? game::names::kMainGameScene : game::names::kFirstScene)) {
        std::fprintf(stderr, "tilebreak: the recorded game's first scene could not be loaded\n");
        return 1;
    }
    while (!eng->GetInputSource().Finished() && !eng->QuitRequested() && stopSignal == 0) {
        eng->Frame(1.0f / 60.0f);  // the recording's frame time replaces this
    }
    PrintFinalLine(*eng);
    eng->Quit();
    return 0;
}

std::string WindowSetupOf(const Options& o) {
    return o.levelGiven ? "window level " + std::to_string(o.level) : "window boot ads " + o.ads;
}

void PrintFinal(engine::Engine& eng) {
    PrintFinalLine(eng);
}

int RunAutoplay(const Options& options) {
    Options o = options;
    std::unique_ptr<engine::InputSource> input;
    bool window = false;
    if (!SetUpInput(o, input, window)) {
        return 2;
    }
    if (window) {
        const StopSignals signals;
        return ReplayWindowRun(o, std::move(input));
    }
    const bool replaying = !o.replay.empty();
    const StopSignals signals;
    std::optional<TemporaryFolder> fresh;
    if (o.dataDir.empty()) {
        // A fresh store unless the player names one: the bot must not touch real progress.
        fresh.emplace();
        if (fresh->Path().empty()) {
            std::fprintf(stderr, "tilebreak: cannot make a temporary folder for the bot's store\n");
            return 1;
        }
        o.dataDir = fresh->Path().string();
    }
    auto eng = MakeGameEngine(o, true, nullptr, std::move(input));
    if (const std::string problem = CheckPlayScene(*eng); !problem.empty()) {
        std::fprintf(stderr, "tilebreak: %s\n", problem.c_str());
        return 1;
    }
    // The table goes to standard output; what goes wrong goes to standard error.
    eng->GetLog().SetInfoToConsole(false);
    engine::HeadlessRunner runner(*eng);
    AutoplayBot bot(*eng, runner, o.seed);
    AutoplayBot* player = replaying ? nullptr : &bot;
    std::unique_ptr<BootNavigator> nav;
    if (o.fromBoot) {
        nav = std::make_unique<BootNavigator>(*eng, runner);
        if (!nav->ReachMenu()) {
            std::fprintf(stderr, "tilebreak: from boot: %s\n", nav->Failure().c_str());
            return 1;
        }
    }

    std::map<std::string, GroupTotals> groups;
    bool started = false;  // Next has already loaded the level
    int failed = 0;
    int unsaved = 0;
    // New columns go at the end, so that whatever reads a column by its place keeps reading it.
    std::printf("%-5s %-12s %-16s %8s %5s %6s %5s %9s %9s %4s %7s %5s %8s\n", "level", "name",
                "result", "attempts", "tiles", "score", "lives", "game_s", "wall_ms", "left",
                "stall_s", "saved", "cpu_ms");
    int leftMax = 0;
    double stallMax = 0.0;
    // A recorded run keeps the plain level order, so that its replay takes the same frames.
    const bool pressing = player != nullptr && o.record.empty();
    for (int number = o.levelFrom; number <= o.levelTo && stopSignal == 0; ++number) {
        const LevelResult r =
            PlayLevel(*eng, runner, player, nav.get(), started, number - 1, pressing);
        if (r.outcome == "interrupted") {
            break;
        }
        started = false;
        if (nav == nullptr && pressing && (r.cleared || r.outcome == "game-over")) {
            // On to the next level the way a player goes: Next on the dialog, and Exit back to
            // the selection screen after the last one.
            if (number < o.levelTo) {
                started = Press(*eng, runner, nullptr, "ButtonNext");
                if (!started)
                    std::fprintf(stderr, "level %d: the Next button could not be pressed\n",
                                 number);
                runner.Step();
            } else if (!Press(*eng, runner, nullptr, "ButtonExit")) {
                std::fprintf(stderr, "level %d: the Exit button could not be pressed\n", number);
            }
        } else if (nav != nullptr && r.attempts > 0) {
            // Next for every other level of a run, Exit and the selection screen otherwise.
            const bool next = r.cleared && number < o.levelTo && (number - o.levelFrom) % 2 == 0;
            if (nav->LeaveLevel(next))
                started = next;
            else
                std::fprintf(stderr, "level %d: %s\n", r.number, nav->Failure().c_str());
        }
        std::printf("%-5d %-12s %-16s %8d %5d %6d %5d %9.1f %9.0f %4d %7.1f %5s %8.0f\n", r.number,
                    r.name.c_str(), r.outcome.c_str(), r.attempts, r.tiles, r.score, r.lives,
                    r.gameSeconds, r.wallMs, r.left, r.stallSeconds,
                    r.cleared ? (r.saved ? "yes" : "no") : "-", r.cpuMs);
        leftMax = std::max(leftMax, r.left);
        stallMax = std::max(stallMax, r.stallSeconds);
        std::fflush(stdout);
        GroupTotals& g = groups[GroupOf(r.name)];
        ++g.levels;
        g.cleared += r.cleared ? 1 : 0;
        g.attempts += r.attempts;
        g.gameSeconds += r.gameSeconds;
        g.wallMs += r.wallMs;
        g.cpuMs += r.cpuMs;
        failed += r.cleared ? 0 : 1;
        unsaved += r.cleared && !r.saved ? 1 : 0;
    }
    GroupTotals all;
    for (const auto& [group, g] : groups) {
        std::printf(
            "group %s: %d/%d cleared, %d attempts, game %.0f s, wall %.1f s, %.0fx real time, "
            "cpu %.1f s, game/cpu %.0fx\n",
            group.c_str(), g.cleared, g.levels, g.attempts, g.gameSeconds, g.wallMs / 1000.0,
            TimesRealTime(g.gameSeconds, g.wallMs), g.cpuMs / 1000.0,
            TimesRealTime(g.gameSeconds, g.cpuMs));
        all.levels += g.levels;
        all.cleared += g.cleared;
        all.attempts += g.attempts;
        all.gameSeconds += g.gameSeconds;
        all.wallMs += g.wallMs;
        all.cpuMs += g.cpuMs;
    }
    std::printf(
        "summary: %d/%d levels cleared, %d attempts, game %.0f s, wall %.1f s, %.0fx real time, "
        "left_max %d, stall_max %.1f, cpu %.1f s, game/cpu %.0fx\n",
        all.cleared, all.levels, all.attempts, all.gameSeconds, all.wallMs / 1000.0,
        TimesRealTime(all.gameSeconds, all.wallMs), leftMax, stallMax, all.cpuMs / 1000.0,
        TimesRealTime(all.gameSeconds, all.cpuMs));
    if (unsaved > 0) {
        std::printf("not saved: %d cleared levels\n", unsaved);
    }
    PrintFinal(*eng);
    const bool framesLeft = replaying && !eng->GetInputSource().Finished();
    eng->Quit();
    std::fflush(stdout);
    eng.reset();
    fresh.reset();
    StopSignals::Resend();
    if (framesLeft) {
        std::fprintf(stderr, "tilebreak: the replay ended before its recording did\n");
        return 1;
    }
    return failed == 0 && unsaved == 0 ? 0 : 1;
}

int PrintProgress(const Options& o) {
    engine::Log log;
    log.SetInfoToConsole(false);
    engine::KeyValueStore store(log);
    const std::filesystem::path file = engine::StoreFileIn(engine::DataFolder(o.dataDir));
    switch (store.OpenForReading(file)) {
        case engine::KeyValueStore::ReadResult::Missing:
            std::printf("store %s\nno progress yet\n", file.string().c_str());
            return 0;
        case engine::KeyValueStore::ReadResult::Failed:
            std::fprintf(stderr, "tilebreak: cannot read the progress in %s: %s\n",
                         file.string().c_str(), store.SaveProblem().c_str());
            return 1;
        case engine::KeyValueStore::ReadResult::Opened:
            break;
    }
    using game::keys::Record;
    const int unlocked =
        std::clamp(store.GetInt(game::keys::kUnlockedLevel), 0, game::TableName::kLevelCount - 1);
    std::printf("store %s\n", file.string().c_str());
    std::printf("unlocked up to level %d\n", unlocked + 1);
    std::printf("sound %s\n", store.GetInt(game::keys::kSoundOff) == 0 ? "on" : "off");
    int played = 0;
    for (int index = 0; index < game::TableName::kLevelCount; ++index) {
        const int count =
            std::clamp(store.GetInt(Record(game::keys::kRecordCount, 0, index)), 0, 999);
        const int score = std::max(0, store.GetInt(Record(game::keys::kRecordScore, 0, index)));
        if (count == 0 && score == 0)
            continue;
        const int stars = store.GetInt(Record(game::keys::kRecordStar, 0, index));
        std::printf("level %d %s best %d finished %d stars %d\n", index + 1,
                    std::string(game::TableName::NameLevelbuf[static_cast<size_t>(index)]).c_str(),
                    score, count, stars >= 0 && stars <= 3 ? stars : 0);
        ++played;
    }
    std::printf("levels played %d\n", played);
    return 0;
}

}  // namespace app
