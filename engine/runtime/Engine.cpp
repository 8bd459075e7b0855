/*
 * Builds the engine's services and drives one frame at a time through a fixed order: input, fixed
 * steps, frame, late frame, interface, render and end of frame. Behaviour handlers run through the
 * world, and systems plugged into a phase follow them. Changes that could disturb running code,
 * such as scene loads and edits to the system lists, are noted when asked for and carried out at
 * the end of the frame.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/ads/SimulatedAds.h"
#include "engine/audio/NullAudio.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/InputSource.h"
#include "engine/runtime/PhysicsBridge.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

Engine::Engine(const EngineConfig& config, const ServiceMaker& makeServices)
    : resources_(config.assetRoot, log_),
      world_(this),
      builder_(world_, resources_, registry_, log_),
      random_(config.seed),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight) {
    log_.SetConsole(config.logToConsole);
    log_.SetCapture(config.captureLog);
    time_.fixedDeltaTime = config.fixedStep;
    RegisterPhysicsComponents(registry_);
    RegisterAudioComponents(registry_);
    RegisterRenderComponents(registry_);
    // The log is configured before the services are made, so their first messages already follow
    // the config. An empty maker yields all null pointers, which the checks below replace one by
    // one.
    EngineServices services = makeServices ? makeServices(log_) : EngineServices{};
    store_ = std::move(services.store);
    audio_ = std::move(services.audio);
    inputSource_ = std::move(services.input);
    renderer_ = std::move(services.renderer);
    ads_ = std::move(services.ads);
    if (store_ == nullptr) {
        store_ = std::make_unique<KeyValueStore>(log_);
    }
    if (audio_ == nullptr) {
        audio_ = std::make_unique<NullAudio>(log_, config.assetRoot);
    }
    if (inputSource_ == nullptr) {
        inputSource_ = std::make_unique<NoInput>();
    }
    if (ads_ == nullptr) {
        ads_ = std::make_unique<ads::SimulatedAds>(ads::OutcomesFor(ads::AdsMode::NoAnswer),
                                                   ads::CallbackQueue::Clock::Game, config.seed);
    }
    if (renderer_ == nullptr) {
        renderer_ = std::make_unique<NullRenderer>();
    }
    physics_ = std::make_unique<PhysicsBridge>(world_, log_);
}

// Members are destroyed in reverse order of declaration, so without this Clear the services would
// be gone before world_ let go of its objects.
Engine::~Engine() {
    // Behaviours' removal handlers may still reach the engine's services.
    world_.Clear();
}

void Engine::LoadScene(std::string_view name) {
    // Only one name is kept, so the last request in a frame wins. Whether the scene exists is
    // checked when the load runs; a missing one is logged and the current scene stays.
    pendingScene_ = std::string(name);
}

// The lookup comes before any clearing, so an unknown name leaves the current scene standing.
// While the world is locked, true means only that the load is scheduled.
bool Engine::LoadSceneNow(std::string_view name) {
    if (resources_.GetJson("Scenes/" + std::string(name)) == nullptr) {
        log_.Error("missing scene " + std::string(name));
        return false;
    }
    if (world_.Locked()) {
        // Called from behaviour code: the objects whose handlers are running must outlive
        // the call, so the scene changes where every load does, at the end of the frame.
        log_.Info("scene " + std::string(name) + " loads at the end of the frame");
        pendingScene_ = std::string(name);
        return true;
    }
    world_.ClearScene();
    physics_->Sync();
    activeScene_ = std::string(name);
    ++sceneLoads_;
    return builder_.LoadScene(name);
}

namespace {
// Depth first without a list of its own: the camera is looked up every frame.
Camera* FindMainCamera(Object& o) {
    if (auto* cam = o.GetComponent<Camera>(); cam != nullptr && cam->isMain) {
        return cam;
    }
    for (Object* child : o.EachChild()) {
        if (Camera* cam = FindMainCamera(*child)) {
            return cam;
        }
    }
    return nullptr;
}
}  // namespace

Camera* Engine::MainCamera() const {
    for (size_t i = 0; i < world_.RootCount(); ++i) {
        if (Object* root = world_.Root(i)) {
            if (Camera* cam = FindMainCamera(*root)) {
                return cam;
            }
        }
    }
    return nullptr;
}

SystemId Engine::AddSystem(FramePhase phase, std::function<void()> system) {
    const uint32_t id = nextSystemId_++;
    // A push_back could move the list RunSystems is looping over, so additions made by a running
    // system wait. Outside systems they go straight in and run from the next time their phase
    // comes up, possibly in this same frame.
    if (runningSystems_ > 0) {
        addedSystems_.push_back({phase, System{id, std::move(system)}});
    } else {
        systems_[static_cast<size_t>(phase)].push_back(System{id, std::move(system)});
    }
    return SystemId{id};
}

void Engine::RemoveSystem(SystemId id) {
    // Only emptied here: the list may be running; EndOfFrame drops the empty entries.
    for (auto& list : systems_) {
        for (System& s : list) {
            if (s.id == id.value) {
                s.run = nullptr;
                systemsRemoved_ = true;
            }
        }
    }
    std::erase_if(addedSystems_, [id](const auto& added) { return added.second.id == id.value; });
}

void Engine::RunSystems(FramePhase phase) {
    std::vector<System>& list = systems_[static_cast<size_t>(phase)];
    ++runningSystems_;
    for (System& s : list) {
        if (s.run) {
            s.run();
        }
    }
    --runningSystems_;
}

void Engine::Pause() {
    if (paused_) {
        return;
    }
    paused_ = true;
    // The unsimulated remainder is dropped, so no leftover time turns into a fixed step after
    // resuming.
    accumulator_ = 0.0;
    world_.NotifyApplicationPause(true);
}

void Engine::Resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    accumulator_ = 0.0;
    world_.NotifyApplicationPause(false);
}

void Engine::Quit() {
    if (quitRequested_) {
        return;
    }
    quitRequested_ = true;
    world_.NotifyApplicationQuit();
}

void Engine::Frame(float dt) {
    // Removals asked for between frames (by tests, tools, the platform layer) belong to the
    // frame that has ended: the next one must not simulate those objects any more.
    world_.FlushRemovals(time_.time);
    InputPhase(dt);
    // Tested after the input phase, so a Pause or Resume made by an input system counts in this
    // very frame. Removals and scene loads still happen while paused.
    if (paused_) {
        // Game time stands still; the screen goes on showing the last interface.
        RenderPhase();
        EndOfFrame();
        return;
    }
    time_.deltaTime = std::clamp(dt, 0.0f, time_.maxDeltaTime);
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    world_.SetClock(time_.time);

    // Objects made since the last frame start before their first handler of any kind.
    world_.RunStarts();
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // With a step of 1/120 s, a frame of 0.02 s runs two steps and carries about 0.0033 s over.
    // The 1e-9 keeps rounding from putting off a step that is due. The step must be above zero or
    // this loop never ends.
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        FixedStep();
    }

    // Objects created during the fixed steps get their start here, ahead of their first frame
    // handler.
    world_.RunStarts();
    world_.RunFrame();
    RunSystems(FramePhase::Frame);
    world_.RunLateFrame();
    RunSystems(FramePhase::LateFrame);
    interface_.Clear();
    world_.RunInterface();
    RunSystems(FramePhase::Interface);
    RenderPhase();
    EndOfFrame();
}

void Engine::InputPhase(float& dt) {
    inputSource_->Poll(input_, dt);
    input_.BeginFrame();
    RunSystems(FramePhase::Input);
}

void Engine::FixedStep() {
    world_.RunFixedSteps();
    physics_->Sync();
    physics_->Step(time_.fixedDeltaTime);
    {
        // Event handlers are behaviour code too: under the lock, a LoadSceneNow from one of them
        // is postponed instead of clearing the scene during dispatch.
        World::LockScope lock(world_);
        physics_->DispatchEvents();
    }
    RunSystems(FramePhase::FixedStep);
}

void Engine::RenderPhase() {
    renderer_->RenderFrame(world_, interface_, screenWidth_, screenHeight_);
    RunSystems(FramePhase::Render);
}

void Engine::EndOfFrame() {
    world_.FlushRemovals(time_.time);
    if (!pendingScene_.empty()) {
        std::string next;
        // The swap empties pendingScene_ before loading, so a request made during the load
        // survives until the next end of frame.
        next.swap(pendingScene_);
        LoadSceneNow(next);
    }
    RunSystems(FramePhase::EndOfFrame);
    if (systemsRemoved_) {
        for (auto& list : systems_) {
            std::erase_if(list, [](const System& s) { return !s.run; });
        }
        systemsRemoved_ = false;
    }
    // Runs after the last phase, so systems added by EndOfFrame systems are taken in too and first
    // run next frame.
    for (auto& [phase, system] : addedSystems_) {
        systems_[static_cast<size_t>(phase)].push_back(std::move(system));
    }
    addedSystems_.clear();
}

}  // namespace engine
