/*
 * Builds the engine that headless and windowed runs share and carries out the commands that print
 * to the terminal: listing the levels, dumping one layout, checking the boards and a short demo.
 * MakeGameEngine turns the options into a configuration and a set of services, then attaches the
 * interface, the ads and the game's behaviours. Commands that need an engine call it first and
 * then drive the world themselves. The game keeps state that is shared across engines, so making
 * an engine resets it, and results such as the tile count are read back from it. The returned
 * numbers serve as exit codes, with 0 for success.
 */
#include "app/Commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/ads/system/AdsSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/DataFolders.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/runtime/InputSource.h"
#include "engine/runtime/PhysicsBridge.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceLayer.h"
#include "game/GameRegistry.h"
#include "game/Scripts/LayoutText.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/TableName.h"
#ifdef TB_HAVE_LEVELCHECK
#include "tools/levelcheck/LevelCheck.h"
#endif

namespace app {

namespace {

// The first source that is set wins: the option, then the environment variable, then the path
// built in at compile time. A variable that is set but empty counts as unset.
std::filesystem::path AssetRoot(const Options& o) {
    if (!o.assetDir.empty())
        return o.assetDir;
    if (const char* env = std::getenv("TILEBREAK_ASSETS"); env != nullptr && *env != '\0')
        return env;
    return TB_ASSET_DIR;
}

std::filesystem::path DataDir(const Options& o) {
    return engine::DataFolder(o.dataDir);
}

// The buffer holds the largest float at two decimals: 39 digits, a sign, the point and two
// decimals make 43 characters. More decimals than the callers use need that sum done again.
std::string Fixed(float v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    // "-0.00" reads as a different value to a person than it is.
    std::string s = buf;
    // True when the text has no digit but 0, so the sign is dropped after rounding: -0.004 at two
    // decimals prints "-0.00" and becomes "0.00", while -0.01 keeps its sign because of the 1.
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-')
        s.erase(0, 1);
    return s;
}

}  // namespace

// The window argument decides the services: each maker in it may be empty, and a missing or null
// audio, input or renderer is replaced by one that needs no device. The reset comes first, so
// nothing from an earlier engine in the same process reaches the new one.
std::unique_ptr<engine::Engine> MakeGameEngine(const Options& o, bool withStore,
                                               const WindowServices* window,
                                               std::unique_ptr<engine::InputSource> input) {
    game::ResetSharedState();
    engine::EngineConfig config;
    config.assetRoot = AssetRoot(o);
    config.screenWidth = o.width;
    config.screenHeight = o.height;
    config.seed = o.seed;
    // This captures by reference and moves `input` out, so it can serve a single engine and must
    // run while this function's arguments are alive. A second call would find `input` null and
    // fall through to the window's input.
    auto services = [&](engine::Log& log) {
        engine::EngineServices s;
        // The store exists in every run, but without `withStore` it is not opened on a file, so
        // DumpLayout and ValidateLevels leave the player's data folder alone.
        s.store = std::make_unique<engine::KeyValueStore>(log);
        if (withStore) {
            // The log first, so that what the store finds on opening (a file moved aside, a
            // read-only folder) is in the log file as well.
            const std::filesystem::path dir = DataDir(o);
            // The error code keeps a folder that can't be created from throwing; the run goes on
            // to the two open calls.
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            log.OpenFile(engine::LogFileIn(dir));
            s.store->Open(engine::StoreFileIn(dir));
        }
        // The device output only for a player in a window; every other run records.
        if (window != nullptr && window->makeAudio) {
            s.audio = window->makeAudio(log, config.assetRoot);
        }
        if (s.audio == nullptr) {
            s.audio = std::make_unique<engine::NullAudio>(log, config.assetRoot);
        }
        // An input handed in by the caller goes before the window's own. A recorder already wraps
        // the window's input, so makeInput must not be called again here.
        if (input != nullptr)
            s.input = std::move(input);
        else if (window != nullptr && window->makeInput)
            s.input = window->makeInput();
        if (window != nullptr && window->makeRenderer)
            s.renderer = window->makeRenderer(log);
        if (s.input == nullptr)
            s.input = std::make_unique<engine::NoInput>();
        if (s.renderer == nullptr)
            s.renderer = std::make_unique<engine::NullRenderer>();
        // Headless, seeded, bot and screenshot runs hear the network on the game clock, so they
        // repeat;
        // a player's game hears it from the simulation's own thread in real time.
        const bool gameClock = window == nullptr || o.seedGiven || o.autoplay ||
                               !o.screenshot.empty() || !o.record.empty() || !o.replay.empty();
        const auto clock = gameClock ? engine::ads::CallbackQueue::Clock::Game
                                     : engine::ads::CallbackQueue::Clock::Wall;
        // The mode is dereferenced unchecked, so o.ads must already be a name that ParseAdsMode
        // accepts, such as the default "fill".
        s.ads = std::make_unique<engine::ads::SimulatedAds>(
            engine::ads::OutcomesFor(*engine::ads::ParseAdsMode(o.ads)), clock, o.seed);
        return s;
    };
    auto eng = std::make_unique<engine::Engine>(config, services);
    // Buttons are pressed where the interface lays them out, window or not; only a window
    // draws them. The interface joins first so that the ad panels, drawn after it, lie on top
    // of the game's.
    engine::AttachInterface(
        *eng, window != nullptr,
        window != nullptr && window->takeInterface ? window->takeInterface() : nullptr);
    engine::ads::AttachSimulatedAds(*eng, window != nullptr);
    game::RegisterGameBehaviours(eng->Registry());
    return eng;
}

// Each line holds the index from 0, the level number from 1, the name and the resource path, so
// the first line starts with "0 1". The name is a string_view, which need not end in a zero, so
// its length is passed along.
int ListLevels() {
    for (int i = 0; i < game::TableName::kLevelCount; ++i) {
        const std::string_view name = game::TableName::NameLevelbuf[static_cast<size_t>(i)];
        std::printf("%d %d %.*s %s\n", i, i + 1, static_cast<int>(name.size()), name.data(),
                    game::TableName::ResourcePath(i).c_str());
    }
    return 0;
}

// Builds the layout file under a fresh root with the game's own builder and prints one line per
// child object, then the tile count. An unreadable file or a refused layout gives 2.
int DumpLayout(const Options& o) {
    std::string error;
    const std::optional<std::string> bytes =
        engine::ReadBoundedFile(o.dumpLayout, engine::kMaxResourceBytes, error);
    if (!bytes) {
        std::fprintf(stderr, "tilebreak: %s %s\n", o.dumpLayout.c_str(), error.c_str());
        return 2;
    }
    auto eng = MakeGameEngine(o, false);
    // Info messages go to stderr so that stdout carries just the listing.
    eng->GetLog().SetInfoToStderr(true);
    engine::Object* root = eng->GetWorld().Create(std::string(game::names::kLayoutRoot));
    const std::string text = game::LayoutText::RemoveDecoration(*bytes);
    const game::BuildResult result = game::MakeCube::BufferToCobe(*eng, *root, text);
    if (result.refused) {
        return 2;  // the builder said why
    }
    for (engine::Object* obj : root->Children()) {
        const std::string& name = obj->Name();
        // The type is the part of the name before the first comma: "A,3" gives "A". Without a
        // comma, find returns npos and substr keeps the whole name.
        const std::string type = name.substr(0, name.find(','));
        std::string material = "-";
        if (auto* r = obj->GetComponent<engine::MeshRenderer>();
            r != nullptr && !r->materials.empty() && r->materials[0]) {
            material = r->materials[0]->path;
        }
        // Local values are printed, so the figures are relative to the root and don't depend on
        // where it stands.
        const engine::Vec3 p = obj->LocalPosition();
        const engine::Vec3 e = obj->LocalEulerAngles();
        const engine::Vec3 s = obj->LocalScale();
        std::printf("%s Fbx/%s %s %s %s %s %s %s %s %s %s %s\n", name.c_str(), type.c_str(),
                    material.c_str(), Fixed(p.x, 2).c_str(), Fixed(p.y, 2).c_str(),
                    Fixed(p.z, 2).c_str(), Fixed(e.x, 1).c_str(), Fixed(e.y, 1).c_str(),
                    Fixed(e.z, 1).c_str(), Fixed(s.x, 0).c_str(), Fixed(s.y, 0).c_str(),
                    Fixed(s.z, 0).c_str());
    }
    std::printf("tiles %d\n", result.tiles);
    return 0;
}

// Builds each level in turn in one engine and checks the finished board. Returns 0 when no level
// has faults, 1 when some do, and 2 when the checks are not built in.
int ValidateLevels(const Options& o) {
#ifdef TB_HAVE_LEVELCHECK
    auto eng = MakeGameEngine(o, false);
    eng->GetLog().SetInfoToStderr(true);
    engine::World& world = eng->GetWorld();
    int faults = 0;
    for (int index = 0; index < game::TableName::kLevelCount; ++index) {
        engine::Object* root = world.Create(std::string(game::names::kLayoutRoot));
        // The checks below receive world positions, so this offset is part of what they see: a
        // tile at local z 0 is reported at z 25.
        root->SetPosition({0.0f, 0.0f, 25.0f});
        engine::Object* scripts = world.Create(std::string(game::names::kBuilder));
        eng->Registry().AddBehaviour<game::MakeCube>(*scripts);
        auto& cube = *scripts->GetComponent<game::MakeCube>();
        // Called directly rather than through a scene or a message; the tiles must be under the
        // root when it returns, since the next loop reads them.
        cube.Start0(index);
        std::vector<levels::BoardObject> objects;
        for (engine::Object* obj : root->Children()) {
            objects.push_back(
                {obj->Name(), obj->Position(), obj->EulerAngles(), obj->LocalScale()});
        }
        levels::LevelReport report = levels::CheckBoard(objects, cube.LastBuild.skipped);
        // A failed load can leave a board with nothing on it to object to, so the failure is added
        // as a fault of its own.
        if (game::MakeCube::shared.LevelLoadFailed) {
            report.faults.push_back("layout could not be loaded");
        }
        const std::string name(game::TableName::NameLevelbuf[static_cast<size_t>(index)]);
        std::printf("%s\n", levels::FormatReportLine(index, name, report).c_str());
        // Counts levels, not faults: a level with three faults adds 1.
        faults += report.faults.empty() ? 0 : 1;
        // Levels share the world, so the old root, builder and tiles must go before the next pass
        // creates objects with the same names. The sync then lets the physics catch up with the
        // emptied world.
        world.Clear();
        eng->Physics().Sync();
    }
    std::printf("levels %d, with faults %d\n", game::TableName::kLevelCount, faults);
    return faults == 0 ? 0 : 1;
#else
    (void)o;
    std::fprintf(stderr, "tilebreak: built without the level checks\n");
    return 2;
#endif
}

// Opens the store like a player's run, unlike the two commands above. A scene that doesn't load,
// or one without the builder object, gives 1.
int RunDemo(const Options& o) {
    auto eng = MakeGameEngine(o, true);
    if (!eng->LoadSceneNow(game::names::kMainGameScene)) {
        return 1;
    }
    engine::HeadlessRunner runner(*eng);
    engine::Object* scripts = eng->Find(game::names::kBuilder);
    if (scripts == nullptr) {
        std::fprintf(stderr, "tilebreak: the MainGame scene has no Scripts object\n");
        return 1;
    }
    // The message carries the level index, counted from 0, which is why the text below says level
    // 1.
    eng->SendMessage(*scripts, "Start0", 0);
    runner.RunFor(5.0f);
    std::printf(
        "Tilebreak (headless): level 1 built with %d tiles; after 5 s of play time %zu bodies, %zu "
        "awake\n",
        game::MakeCube::shared.CardAmount, eng->Physics().BodyCount(), eng->Physics().AwakeCount());
    return 0;
}

}  // namespace app
