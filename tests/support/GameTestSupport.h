#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"
#include "game/GameRegistry.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/TableName.h"

namespace game::testing {

/// An engine over an asset folder with the game's behaviours registered, its shared state
/// fresh and, unless told otherwise (benchmarks), its log captured.
std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& assets,
                                           bool captureLog = true);

/// The level index with the most layout records: the fullest board of the catalogue.
int LevelWithMostRecords(engine::Resources& resources);

/// A bare ball with the play field's ball physics (no BallScript): a sphere of radius 0.75 that
/// bounces with restitution 1, without friction, damping or gravity, and keeps its height.
engine::Object& MakePlainBall(engine::Engine& eng, std::string name, engine::Vec3 from,
                              engine::Vec3 velocity);

/// Switches the level play manager of a freshly loaded scene off, for tests that drive the board
/// builder or the physics themselves.
void RemovePlayFlow(engine::Engine& eng);

/// Runs a test inside a fresh temporary directory (the editor's file is relative to it).
class ScopedWorkDir {
  public:
    explicit ScopedWorkDir(const std::string& tag);
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
    const std::filesystem::path& Path() const { return dir_; }

  private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

}  // namespace game::testing
