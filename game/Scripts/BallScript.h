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
    /// Outside the side walls' outer faces: a ball that slipped round a wall's end behind the
    /// paddle can never come back, however slowly it drifts towards the loss line.
    static constexpr float kLostLeftOfX = 70.0f;
    static constexpr float kLostRightOfX = 130.0f;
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
    /// After a long stretch without a tile, bends the path towards a counted tile in sight.
    void BendTowardsATile();
    /// The turn (radians, from `heading`) towards the counted tile in sight that needs the
    /// least, reached straight or else off one wall; false when none is in sight.
    bool TurnTowardsATile(const engine::Object& board, const engine::Vec3& at, float heading,
                          float& turn) const;
    /// A point to aim at from `at` so that one wall sends the ball on to `tile` with no block
    /// in the way, if there is one.
    bool OffAWall(const engine::Object& board, const engine::Vec3& at, const engine::Vec3& tile,
                  engine::Vec3& aim) const;
    /// No block of the board stands between the ball's centre at `from` and `to`; a tile at
    /// `to` (`toATile`) may lie on a block, which the ball then hits instead.
    bool CanSee(const engine::Object& board, const engine::Vec3& from, const engine::Vec3& to,
                bool toATile) const;
    void ReturnFromPaddle(engine::Object& paddleBody, const engine::Collision& collision);
    /// True when no other ball of the container is still in play.
    bool IsLastBall() const;

    bool inHole_ = false;
    float loseIn_ = 0.0f;  // while in the hole: seconds left before the ball counts as lost
    int seenRemovals_ = -1;
    engine::ObjectRef board_;
};

}  // namespace game
