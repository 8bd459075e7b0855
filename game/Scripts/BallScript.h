#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// A ball in play: keeps its speed constant in the play plane, breaks flat or steep paths after
/// a wall or block, turns a big or iron ball back into a normal one after its special time,
/// reports paddle and wall touches, and notices when it leaves the field.
class BallScript : public engine::BehaviourOf<BallScript> {
  public:
    static constexpr int kNormal = 0;
    static constexpr int kBig = 1;
    static constexpr int kIron = 2;
    /// Past these local coordinates (relative to the ball container) the ball is lost.
    static constexpr float kLostBelowZ = -10.0f;
    static constexpr float kLostBelowY = -8.0f;
    static constexpr float kNormalScale = 2.5f;
    /// The normal ball's mass, which a reverted iron ball takes back. Masses are on the scale
    /// of the tiles (10): a ball lighter than a tile bounces off it instead of shoving it.
    static constexpr float kNormalMass = 1.0f;

    int BallType = kNormal;
    float CountDownTime = 20.0f;
    engine::ObjectRef particleObj0;
    engine::ObjectRef particleObj1;
    engine::ObjectRef MastBallObjets;
    float _maxForce = 30.0f;
    /// Game seconds since the last tile of the board went (any ball's hit counts).
    float SecondsWithoutTile = 0.0f;

    void OnStart() override;
    void OnFrame() override;
    void OnContact(const engine::Collision& collision) override;

    /// One frame of the special-look countdown, reverting the look once when it runs out.
    void ChkChangeBallProc();
    /// Puts the normal ball material into the first slot of the ball's renderer.
    void ChangeMaterial(int val);
    /// The hole has the ball: it is lost at the latest `seconds` from now, with the same signal
    /// as a ball that left the field, even if it never gets past the loss line.
    void LoseWithin(float seconds);

  private:
    void RevertLook();
    void KeepSpeed();
    void CheckLost();
    void FixPath();
    void CountStall(float dt);
    /// Turns the path by a small random angle, keeping it clear of the axes.
    void TurnPath();
    void ReturnFromPaddle(engine::Object& paddleBody, const engine::Collision& collision);
    /// True when no other ball of the container is still in play.
    bool IsLastBall() const;

    bool inHole_ = false;
    float loseIn_ = 0.0f;  // while in the hole: seconds left before the ball counts as lost
    int seenRemovals_ = -1;
};

}  // namespace game
