/*
 * Sets up engines and scene pieces for game tests. MakeEngine supplies the engine that the level
 * scan, ball maker and play switch-off then work on through its resources or its world.
 * ScopedWorkDir stands apart: it changes the working directory of the whole process for as long as
 * it lives.
 */
#include "tests/support/GameTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/physics/PhysicsComponents.h"
#include "game/GameRegistry.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/TableName.h"

namespace game::testing {

std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& assets, bool captureLog) {
    ResetSharedState();
    engine::EngineConfig config;
    config.assetRoot = assets;
    config.logToConsole = false;
    config.captureLog = captureLog;
    auto eng = std::make_unique<engine::Engine>(config);
    RegisterGameBehaviours(eng->Registry());
    return eng;
}

// Counts the '*' characters in each level's text. A level without text counts as 0, a tie keeps
// the lower index (counts 5, 9, 9 give 1), and 0 comes back when no level has a record.
int LevelWithMostRecords(engine::Resources& resources) {
    int best = 0;
    long bestRecords = 0;
    for (int i = 0; i < TableName::kLevelCount; ++i) {
        const auto text = resources.GetText(TableName::ResourcePath(i));
        const long records = text ? std::count(text->begin(), text->end(), '*') : 0;
        if (records > bestRecords) {
            bestRecords = records;
            best = i;
        }
    }
    return best;
}

engine::Object& MakePlainBall(engine::Engine& eng, std::string name, engine::Vec3 from,
                              engine::Vec3 velocity) {
    engine::Object* ball = eng.GetWorld().Create(std::move(name));
    ball->SetPosition(from);
    auto& shape = ball->AddComponent<engine::Collider>();
    shape.shape = engine::ColliderShape::Sphere;
    shape.radius = 0.75f;
    auto& body = ball->AddComponent<engine::RigidBody>();
    body.settings = {.mass = 1.0f,
                     .useGravity = false,
                     .friction = 0.0f,
                     .restitution = 1.0f,
                     .linearDamping = 0.0f,
                     .angularDamping = 0.0f,
                     .canSleep = false,
                     .freezeRotation = false,
                     .freezePositionY = true};
    body.SetVelocity(velocity);
    return *ball;
}

// Walks the object tree depth first and disables each PlayScript it meets; the objects and their
// components stay in the world.
void RemovePlayFlow(engine::Engine& eng) {
    // A copy of the root list, so pushing and popping here leaves the world's own list alone.
    std::vector<engine::Object*> stack = eng.GetWorld().Roots();
    while (!stack.empty()) {
        engine::Object* o = stack.back();
        stack.pop_back();
        if (auto* play = o->GetComponent<PlayScript>()) {
            play->SetEnabled(false);
        }
        for (engine::Object* c : o->Children())
            stack.push_back(c);
    }
}

// The process id keeps test processes running at once apart, while two instances with one tag in
// one process would share a directory. The old directory is stored before the switch, and
// leftovers under the same name are deleted first.
ScopedWorkDir::ScopedWorkDir(const std::string& tag)
    : old_(std::filesystem::current_path()),
      dir_(std::filesystem::temp_directory_path() /
           ("tilebreak-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

ScopedWorkDir::~ScopedWorkDir() {
    // Step out before deleting, so the process is not left in a removed directory. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace game::testing
