#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

/// A board tile's side of a ball contact: the first ball that touches an "S" or "C" tile
/// knocks it out. The removal counts the tile off the board, scores it, feeds the chain bonus
/// queue and, on the item rhythm, asks the level play manager for an item drop; the tile
/// itself goes 0.4 s later, named "Dead" meanwhile so that no later contact counts it again.
class BrickScript : public engine::BehaviourOf<BrickScript> {
  public:
    static constexpr float kRemoveDelay = 0.4f;
    static constexpr float kBurstLifetime = 10.5f;
    static constexpr float kItemHeight = 0.5f;
    /// The chain length from which every further tile queues a bonus.
    static constexpr int kFirstBonusChain = 4;

    /// True when this tile's own removal asked for an item drop.
    bool CheckAddItemFlag = false;

    void OnContact(const engine::Collision& collision) override;

    /// Shows the tile's burst effect at a world position.
    void CreateParticlesPair(const engine::Vec3& pos);
    /// Counts the removal into the chain and queues its bonus.
    void CheckBonus();
    /// Requests an item drop when the removal count falls on the item rhythm.
    void CheckAddItem();

    /// Whether an object of this name is a tile that a ball can knock out.
    static bool IsRemovableTileName(const std::string& name);

  private:
    /// Wakes what rests on this object, so that it comes down when its support goes; with
    /// `pushOff`, also sends it sideways off the edge.
    void StirWhatRestsOnIt(bool pushOff);
};

}  // namespace game
