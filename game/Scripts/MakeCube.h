#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

/// What building one layout text produced.
struct BuildResult {
    int tiles = 0;         ///< records of kind S
    int built = 0;         ///< objects created
    int skipped = 0;       ///< records that could not be built (missing template, short record)
    bool refused = false;  ///< far more records than any board holds: nothing was built
};

/// More records than this and a layout is refused whole: no level comes near it, and building
/// it would take minutes and gigabytes.
inline constexpr std::size_t kMaxLayoutRecords = 2000;

/// The board builder on "Scripts": turns a level index into a board of tiles and blocks under
/// the layout root "MjMastObj", keeps the tile counters, and answers the layout editor's save
/// and load.
class MakeCube : public engine::BehaviourOf<MakeCube> {
  public:
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        int CardDefAmount = 0;
        int CardAmount = 0;
        int CardEatCount = 0;
        int CardSeledAmount = 0;
        int FinalFlag = 0;
        float TriggerDelayTime = -0.1f;
        /// Set when the last level load found no layout or built no tile, so that play never takes
        /// the empty board for a cleared one.
        bool LevelLoadFailed = false;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    static constexpr std::string_view kEditorFile = "mjdef.txt";

    engine::ObjectRef MjMastObj;
    engine::ObjectRef KinematicToggle;
    std::string FileLevelTabDef;
    bool KinematicFlago = true;
    /// What the last level or editor load built.
    BuildResult LastBuild;

    void OnCreate() override;
    void OnFrame() override;

    // Named messages.
    void Start0(int levelIndex);
    void StartFile(int unused);
    void OnButton_Save();
    void OnButton_Load();

    void LoadResourceData(int levelIndex);
    void SetAllObjToKinematic(bool flag);
    void CheckKinematicToggle();
    void ChangeCubeMaterial(engine::Object& object, int face);

    /// Builds one record under `root`; true when it is a counted tile (kind S).
    static bool BufferToCobeOne(engine::Engine& engine, engine::Object& root,
                                std::string_view piece, BuildResult& result);
    /// Builds every record of a cleaned layout text under `root`.
    static BuildResult BufferToCobe(engine::Engine& engine, engine::Object& root,
                                    std::string_view text);

    void DemoSaveMastObjsData();
    void DemoLoadDatas();

  private:
    engine::Object* LayoutRoot() const;
    /// Takes tiles that left the field off the board and off the count.
    void TakeOffStrayTiles();

    /// Wakes every tile above the ball's plane.
    void WakeRaisedTiles();

    float strayCheckIn_ = 0.0f;
    int removalsSeen_ = -1;
    float quietFor_ = 0.0f;
};

// Defined after the class: the struct's start values are complete only there.
inline MakeCube::Shared MakeCube::shared;

}  // namespace game
