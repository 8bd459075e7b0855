#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RenderComponents.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/InputSource.h"
#include "engine/ads/Ads.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

class PhysicsBridge;

struct EngineConfig {
    std::filesystem::path assetRoot;
    int screenWidth = 540;
    int screenHeight = 1170;
    uint64_t seed = 1;
    bool logToConsole = true;
    bool captureLog = false;
    float fixedStep = 1.0f / 120.0f;
};

/// The platform services the app hands to the engine. Whatever is left empty gets the
/// headless one: a closed store (reads 0, drops writes), the recording audio output, no input
/// of its own and the null renderer.
struct EngineServices {
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<InputSource> input;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ads::AdsSdk> ads;
};
/// Builds the services once the engine's log exists, so that they can log from the start.
using ServiceMaker = std::function<EngineServices(Log&)>;

/// The named parts of a frame, in the order they run. Modules plug their per-frame work into
/// a phase with Engine::AddSystem; in each phase the behaviours' handlers come first.
enum class FramePhase {
    Input,      ///< after the input source was asked and the frame's input taken in
    FixedStep,  ///< every fixed step, after the behaviours' handlers and the physics step
    Frame,
    LateFrame,
    Interface,   ///< the interface draw list is built here
    Render,      ///< after the renderer drew the frame
    EndOfFrame,  ///< after removals and scene loads were done
    Count
};

struct SystemId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

/// The platform stand-in as game code sees it: the world of scene objects, scenes, time,
/// input, screen, random numbers, the log, resources, the store, audio and physics, and the
/// frame loop that drives them in a fixed order.
class Engine {
  public:
    explicit Engine(const EngineConfig& config, const ServiceMaker& makeServices = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& GetLog() { return log_; }
    Resources& GetResources() { return resources_; }
    BehaviourRegistry& Registry() { return registry_; }
    World& GetWorld() { return world_; }
    ObjectBuilder& Builder() { return builder_; }
    const Time& GetTime() const { return time_; }
    Input& GetInput() { return input_; }
    Random& GetRandom() { return random_; }
    KeyValueStore& Store() { return *store_; }
    /// The advertising SDK; left empty, a device that never hears back from the network.
    ads::AdsSdk& Ads() { return *ads_; }
    AudioOutput& Audio() { return *audio_; }
    PhysicsBridge& Physics() { return *physics_; }
    Renderer& GetRenderer() { return *renderer_; }
    InputSource& GetInputSource() { return *inputSource_; }
    /// The frame's interface, filled in the interface phase and drawn in the render phase.
    DrawList2D& InterfaceDrawList() { return interface_; }

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }

    // Scenes ------------------------------------------------------------------------------
    /// Replaces the scene at the end of this frame (single-scene load).
    void LoadScene(std::string_view name);
    /// Loads a scene right away (start-up, tests); false when it does not exist.
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    /// Scenes loaded so far; a reload of the same scene counts too.
    uint64_t SceneLoads() const { return sceneLoads_; }
    bool SceneLoadPending() const { return !pendingScene_.empty(); }

    // Objects -----------------------------------------------------------------------------
    Object* Find(std::string_view name) const { return world_.FindByName(name); }
    Object* FindPath(std::string_view path) const { return world_.FindPath(path); }
    Object* Instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr) {
        return builder_.Instantiate(templatePath, position, rotation, parent);
    }
    /// Removal at the end of the frame, or after `delaySeconds` of game time.
    void Remove(Object& object, float delaySeconds = 0.0f) {
        world_.ScheduleRemoval(object, delaySeconds);
    }
    void KeepAcrossScenes(Object& object) { world_.MarkSurvivor(object); }
    /// A named message with one int to every behaviour of `target` that answers it; none
    /// answering is not an error.
    int SendMessage(Object& target, std::string_view message, int arg) {
        return registry_.Send(target, message, arg);
    }
    /// The first main camera of the scene.
    Camera* MainCamera() const;

    // The frame ----------------------------------------------------------------------------
    /// Runs one frame of `dt` seconds (clamped to Time::maxDeltaTime), phase by phase.
    void Frame(float dt);
    /// Runs `system` in `phase` of every frame from now on, after those added before it.
    /// The engine does not own what the function refers to: remove it before that goes.
    SystemId AddSystem(FramePhase phase, std::function<void()> system);
    void RemoveSystem(SystemId id);

    // The application ----------------------------------------------------------------------
    /// Stops game time: frames still take input and render, but no handler or physics step
    /// runs and time does not advance. Behaviours hear OnApplicationPause(true).
    void Pause();
    /// Game time goes on from where it stopped, without catching up on the paused time.
    void Resume();
    bool Paused() const { return paused_; }
    /// The app is about to end: every behaviour hears OnApplicationQuit once, while the store
    /// and the other services are still there. QuitRequested tells the app's loop to stop.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

  private:
    struct System {
        uint32_t id;
        std::function<void()> run;
    };
    void RunSystems(FramePhase phase);
    void InputPhase(float& dt);
    void FixedStep();
    void RenderPhase();
    void EndOfFrame();

    Log log_;
    Resources resources_;
    BehaviourRegistry registry_;
    World world_;
    ObjectBuilder builder_;
    Time time_;
    Input input_;
    Random random_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<ads::AdsSdk> ads_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<InputSource> inputSource_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PhysicsBridge> physics_;
    DrawList2D interface_;
    std::vector<System> systems_[static_cast<size_t>(FramePhase::Count)];
    // Systems added while systems run wait here until the end of the frame, so that the
    // running list never moves under the function being called.
    std::vector<std::pair<FramePhase, System>> addedSystems_;
    uint32_t nextSystemId_ = 1;
    int runningSystems_ = 0;
    bool systemsRemoved_ = false;
    int screenWidth_;
    int screenHeight_;
    double accumulator_ = 0.0;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::string activeScene_;
    uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
};

}  // namespace engine
