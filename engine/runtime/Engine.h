#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Components.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

class KeyValueStore;
class AudioOutput;
class PhysicsBridge;

struct EngineConfig {
    std::filesystem::path assetRoot;
    /// Where the store lives; empty keeps the store closed (reads 0, writes dropped).
    std::filesystem::path storeFile;
    int screenWidth = 540;
    int screenHeight = 1170;
    uint64_t seed = 1;
    bool logToConsole = true;
    bool captureLog = false;
    float fixedStep = 1.0f / 120.0f;
    /// Use the audio device when there is one; otherwise (and headless) a recording output.
    bool realAudio = false;
};

/// The platform stand-in as game code sees it: the world of scene objects, scenes, time,
/// input, screen, random numbers, the log, resources, the store, audio and physics, and the
/// frame loop that drives them in a fixed order.
class Engine {
  public:
    explicit Engine(const EngineConfig& config);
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
    AudioOutput& Audio() { return *audio_; }
    PhysicsBridge& Physics() { return *physics_; }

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
    /// Runs one frame of `dt` seconds (clamped to Time::maxDeltaTime).
    void Frame(float dt);

  private:
    void FixedStep();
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
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<PhysicsBridge> physics_;
    int screenWidth_;
    int screenHeight_;
    double accumulator_ = 0.0;
    std::string activeScene_;
    std::string pendingScene_;
};

}  // namespace engine
