#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/runtime/PhysicsBridge.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

Engine::Engine(const EngineConfig& config)
    : resources_(config.assetRoot, log_),
      world_(this),
      builder_(world_, resources_, registry_, log_),
      random_(config.seed),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight) {
    log_.SetConsole(config.logToConsole);
    log_.SetCapture(config.captureLog);
    time_.fixedDeltaTime = config.fixedStep;
    store_ = std::make_unique<KeyValueStore>(log_);
    if (!config.storeFile.empty()) {
        store_->Open(config.storeFile);
    }
    if (config.realAudio) {
        audio_ = SdlMixerAudio::Create(log_, config.assetRoot);
    }
    if (audio_ == nullptr) {
        audio_ = std::make_unique<NullAudio>(log_, config.assetRoot);
    }
    physics_ = std::make_unique<PhysicsBridge>(world_, log_);
}

Engine::~Engine() {
    // Behaviours' removal handlers may still reach the engine's services.
    world_.Clear();
}

void Engine::LoadScene(std::string_view name) {
    pendingScene_ = std::string(name);
}

bool Engine::LoadSceneNow(std::string_view name) {
    if (resources_.GetJson("Scenes/" + std::string(name)) == nullptr) {
        log_.Error("missing scene " + std::string(name));
        return false;
    }
    world_.ClearScene();
    physics_->Sync();
    activeScene_ = std::string(name);
    return builder_.LoadScene(name);
}

Camera* Engine::MainCamera() const {
    std::vector<Object*> stack = world_.Roots();
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (auto* cam = o->GetComponent<Camera>(); cam != nullptr && cam->isMain) {
            return cam;
        }
        for (Object* c : o->Children()) {
            stack.push_back(c);
        }
    }
    return nullptr;
}

void Engine::Frame(float dt) {
    // Removals asked for between frames (by tests, tools, the platform layer) belong to the
    // frame that has ended: the next one must not simulate those objects any more.
    world_.FlushRemovals(time_.time);
    time_.deltaTime = std::clamp(dt, 0.0f, time_.maxDeltaTime);
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    world_.SetClock(time_.time);
    input_.BeginFrame();

    // Objects made since the last frame start before their first handler of any kind.
    world_.RunStarts();
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        FixedStep();
    }

    world_.RunStarts();
    world_.RunFrame();
    world_.RunLateFrame();
    world_.RunInterface();
    EndOfFrame();
}

void Engine::FixedStep() {
    world_.RunFixedSteps();
    physics_->Sync();
    physics_->Step(time_.fixedDeltaTime);
    physics_->DispatchEvents();
}

void Engine::EndOfFrame() {
    world_.FlushRemovals(time_.time);
    if (!pendingScene_.empty()) {
        std::string next;
        next.swap(pendingScene_);
        LoadSceneNow(next);
    }
}

}  // namespace engine
