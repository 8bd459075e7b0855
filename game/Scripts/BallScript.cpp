#include "game/Scripts/BallScript.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace game {

namespace {

using engine::Object;
using engine::Vec3;

constexpr std::string_view kBallContainerName = names::kBallContainer;
constexpr std::string_view kNormalGlowName = "Myparticle glow slave birth";
constexpr std::string_view kIronGlowName = "Myparticle glow slave birth_Iron";
constexpr std::string_view kNormalMaterial = "CellsMaterils/MyBallNormal";
constexpr std::string_view kPaddleBodyName = names::kPaddleBody;
constexpr std::string_view kLiveBallName = names::kLiveBall;
constexpr std::string_view kLostName = names::kGone;
constexpr float kGameOverRemoveDelay = 0.01f;
constexpr float kMinSpeed = 1e-5f;
// Paths closer than about 31 degrees to an axis are turned to the diagonal.
constexpr float kMinAxisShare = 0.518f;
constexpr float kDiagonalSpeed = 30.0f;
constexpr int kLostBallFlag = 9;
// After this long without any tile going, each wall or block bounce turns the path a little, so
// a ball circling the same loop past the board finds another way in.
constexpr float kStallTurnAfterSeconds = 3.0f;
constexpr float kStallTurnMinDegrees = 8.0f;
constexpr float kStallTurnMaxDegrees = 22.0f;
// The turned path stays inside the band that the path fix leaves alone.
constexpr float kSteepestDegrees = 58.0f;
constexpr float kFlattestDegrees = 32.0f;
// Turning at random is not enough when the last tiles sit where the loops never pass: after
// this long without a tile, every bounce (paddle, wall or block) also bends the path towards a
// counted tile that the ball can see, by an angle that grows the longer the stretch lasts. A
// ball in play that keeps taking tiles never meets it.
constexpr float kBendAfterSeconds = 8.0f;
constexpr float kBendDegreesPerSecond = 10.0f;
// The board's geometry, as the builder makes it: a tile at scale 100 is 3 wide and 4 deep;
// tiles above this height rest on others, out of the ball's plane.
constexpr float kUnitScale = 100.0f;
constexpr float kTileHalfWidth = 1.5f;
constexpr float kTileHalfDepth = 2.0f;
constexpr float kBallRadius = 0.75f;
constexpr float kPlaneTop = 1.6f;
// Where the walls stop the ball's centre (docs/play-field.md): their inner faces less its radius.
constexpr float kBallLeftX = 72.0f + kBallRadius;
constexpr float kBallRightX = 128.0f - kBallRadius;
constexpr float kBallTopZ = 102.0f - kBallRadius;
constexpr float kBehindPaddleZ = 0.0f;
constexpr float kPi = 3.14159265f;

// The angle from `from` to `to`, both in radians, folded into (-pi, pi].
float TurnBetween(float from, float to) {
    float d = std::fmod(to - from, 2.0f * kPi);
    if (d > kPi) {
        d -= 2.0f * kPi;
    } else if (d <= -kPi) {
        d += 2.0f * kPi;
    }
    return d;
}

// True when the segment from `a` to `b` (in the ball's plane) crosses the rectangle of half
// sizes `half` around `centre`.
bool SegmentCrosses(const Vec3& a, const Vec3& b, const Vec3& centre, const Vec3& half) {
    float enter = 0.0f;
    float leave = 1.0f;
    const float from[2] = {a.x - centre.x, a.z - centre.z};
    const float along[2] = {b.x - a.x, b.z - a.z};
    const float size[2] = {half.x, half.z};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(along[axis]) < 1e-6f) {
            if (std::abs(from[axis]) >= size[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (-size[axis] - from[axis]) / along[axis];
        float t1 = (size[axis] - from[axis]) / along[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter >= leave) {
            return false;
        }
    }
    return true;
}

Vec3 Direction(const Vec3& v) {
    const float s = glm::length(v);
    return s > kMinSpeed ? v / s : Vec3(0.0f);
}

void SetShown(const engine::ObjectRef& ref, bool shown) {
    if (Object* o = ref.Get()) {
        o->SetActive(shown);
    }
}

}  // namespace

void BallScript::OnStart() {
    if (BallType == kIron) {
        for (Object* child : GetObject().Children()) {
            if (child->Name() == kNormalGlowName) {
                particleObj0 = child->Ref();
                child->SetActive(false);
            } else if (child->Name() == kIronGlowName) {
                particleObj1 = child->Ref();
            }
        }
    }
    if (Object* container = Eng().Find(kBallContainerName)) {
        MastBallObjets = container->Ref();
    }
    if (Object* board = Eng().Find(names::kLayoutRoot)) {
        board_ = board->Ref();
    }
}

void BallScript::OnFrame() {
    ChkChangeBallProc();
    if (PlayScript::shared.GameOverType != outcome::kPlaying) {
        Eng().Remove(GetObject(), kGameOverRemoveDelay);
        return;
    }
    // Lost already, or taken away by the play manager with every other ball.
    if (GetObject().Name().empty() || GetObject().Name()[0] != 'M' ||
        GetObject().IsRemovalScheduled()) {
        return;
    }
    KeepSpeed();
    CountStall(Eng().GetTime().deltaTime);
    CheckLost();
}

void BallScript::LoseWithin(float seconds) {
    if (!inHole_ || seconds < loseIn_) {
        loseIn_ = seconds;
    }
    inHole_ = true;
}

void BallScript::CountStall(float dt) {
    if (MakeCube::shared.CardEatCount != seenRemovals_) {
        seenRemovals_ = MakeCube::shared.CardEatCount;
        SecondsWithoutTile = 0.0f;
    } else {
        SecondsWithoutTile += dt;
    }
}

void BallScript::ChkChangeBallProc() {
    if (CountDownTime <= 0.0f) {
        return;
    }
    CountDownTime -= Eng().GetTime().deltaTime;
    if (CountDownTime <= 0.0f) {
        RevertLook();
    }
}

void BallScript::RevertLook() {
    Object& ball = GetObject();
    if (BallType == kIron) {
        SetShown(particleObj1, false);
        SetShown(particleObj0, true);
        ball.SetLocalScale(Vec3(kNormalScale));
        if (auto* body = ball.GetComponent<engine::RigidBody>()) {
            body->SetMass(kNormalMass);
        }
        ChangeMaterial(0);
    } else if (BallType == kBig) {
        ball.SetLocalScale(Vec3(kNormalScale));
    }
}

void BallScript::ChangeMaterial(int /*val*/) {
    auto* renderer = GetObject().GetComponentInChildren<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    // A failed load leaves an empty slot, which draws nothing.
    engine::MaterialPtr material = Eng().GetResources().GetMaterial(kNormalMaterial);
    if (renderer->materials.empty()) {
        renderer->materials.push_back(std::move(material));
    } else {
        renderer->materials.front() = std::move(material);
    }
}

void BallScript::KeepSpeed() {
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    if (body == nullptr) {
        return;
    }
    const Vec3 n = Direction(body->Velocity());
    // The vertical part goes after normalising: the ball stays in the play plane.
    body->SetVelocity(Vec3(n.x * _maxForce, 0.0f, n.z * _maxForce));
}

void BallScript::CheckLost() {
    Object& ball = GetObject();
    const Vec3 local = ball.LocalPosition();
    if (inHole_) {
        loseIn_ -= Eng().GetTime().deltaTime;
    }
    const bool outOfField = local.z < kLostBelowZ || local.y < kLostBelowY ||
                            local.x < kLostLeftOfX || local.x > kLostRightOfX;
    // A ball that the hole took is lost when its time there is up, wherever it is by then.
    const bool holeTimeUp = inHole_ && loseIn_ <= 0.0f;
    if (!outOfField && !holeTimeUp) {
        return;
    }
    const bool last = IsLastBall();
    ball.SetName(std::string(kLostName));
    PlayScript::shared.HitBrickCount = 0;
    Eng().Remove(ball);
    if (last) {
        MakeCube::shared.FinalFlag = kLostBallFlag;
    }
}

bool BallScript::IsLastBall() const {
    const Object* container = MastBallObjets.Get();
    if (container == nullptr) {
        return true;
    }
    // Balls lost earlier in this frame are still children until the frame ends; they were
    // renamed, so counting live names keeps two balls lost together from both passing the
    // signal on to each other. A ball on its way through the hole is still in play until it
    // is lost: counted as gone, it would let two balls lost a moment apart cost two lives.
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const Object* other = container->Child(i);
        if (other != nullptr && other != &GetObject() && other->Name() == kLiveBallName) {
            return false;
        }
    }
    return true;
}

void BallScript::OnContact(const engine::Collision& collision) {
    Object* other = collision.Other();
    if (other == nullptr) {
        return;
    }
    const std::string& touched = other->Name();
    if (touched == kPaddleBodyName) {
        PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdPaddle;
        PlayScript::shared.HitBrickCount = 0;
        ReturnFromPaddle(*other, collision);
        BendTowardsATile();
        return;
    }
    const char first = touched.empty() ? '\0' : touched[0];
    if (first == 'w') {
        PlayScript::shared.PlayAudioIndex = PlayScript::AudioIdWall;
    }
    if (first == 'w' || first == 'B') {
        PlayScript::shared.HitBrickCount = 0;
        FixPath();
        if (SecondsWithoutTile >= kStallTurnAfterSeconds) {
            TurnPath();
        }
        BendTowardsATile();
    }
}

void BallScript::BendTowardsATile() {
    if (SecondsWithoutTile < kBendAfterSeconds) {
        return;
    }
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    const Object* board = board_.Get();
    if (body == nullptr || board == nullptr) {
        return;
    }
    const Vec3 v = body->Velocity();
    const float speed = std::hypot(v.x, v.z);
    const Vec3 at = GetObject().Position();
    if (speed <= kMinSpeed || at.z < kBehindPaddleZ) {
        return;  // on its way out: bent now, it could drift sideways behind the paddle
    }
    const float heading = std::atan2(v.z, v.x);
    float turn = 0.0f;
    if (!TurnTowardsATile(*board, at, heading, turn)) {
        return;  // every tile is hidden from here: the next bounce looks again
    }
    const float most =
        (SecondsWithoutTile - kBendAfterSeconds) * kBendDegreesPerSecond * engine::kDegToRad;
    const float to = heading + std::clamp(turn, -most, most);
    body->SetVelocity(Vec3(speed * std::cos(to), 0.0f, speed * std::sin(to)));
}

bool BallScript::TurnTowardsATile(const Object& board, const Vec3& at, float heading,
                                  float& turn) const {
    // The counted tile needing the smallest turn among those the ball can reach straight;
    // failing that, off one wall. One in the ball's plane comes before one resting on others
    // (the ball reaches that through its support).
    int bestRank = -1;
    auto consider = [&](const Vec3& aim, int rank) {
        const float t = TurnBetween(heading, std::atan2(aim.z - at.z, aim.x - at.x));
        if (rank > bestRank || (rank == bestRank && std::abs(t) < std::abs(turn))) {
            bestRank = rank;
            turn = t;
        }
    };
    for (size_t i = 0; i < board.ChildCount(); ++i) {
        const Object* tile = board.Child(i);
        if (tile == nullptr || tile->Name().empty() || tile->Name()[0] != 'S' ||
            tile->IsRemovalScheduled()) {
            continue;
        }
        const Vec3 p = tile->Position();
        const int inPlane = p.y < kPlaneTop ? 1 : 0;
        if (std::hypot(p.x - at.x, p.z - at.z) < kBallRadius) {
            continue;
        }
        if (CanSee(board, at, p, true)) {
            consider(p, 2 + inPlane);
        } else if (Vec3 mirror; bestRank < 2 && OffAWall(board, at, p, mirror)) {
            consider(mirror, inPlane);
        }
    }
    return bestRank >= 0;
}

bool BallScript::OffAWall(const Object& board, const Vec3& at, const Vec3& tile, Vec3& aim) const {
    // Aimed at the tile's mirror image behind a wall, the ball meets that wall where the bounce
    // sends it to the tile.
    const Vec3 mirrors[3] = {{2.0f * kBallLeftX - tile.x, tile.y, tile.z},
                             {2.0f * kBallRightX - tile.x, tile.y, tile.z},
                             {tile.x, tile.y, 2.0f * kBallTopZ - tile.z}};
    const float lines[3] = {kBallLeftX, kBallRightX, kBallTopZ};
    for (int wall = 0; wall < 3; ++wall) {
        const Vec3& m = mirrors[wall];
        const bool side = wall < 2;
        const float from = side ? at.x : at.z;
        const float to = side ? m.x : m.z;
        // Off the wall it touches now, that would only be the straight path again.
        if (std::abs(lines[wall] - from) < kBallRadius || std::abs(to - from) < kMinSpeed) {
            continue;
        }
        const float t = (lines[wall] - from) / (to - from);
        const Vec3 w = at + (m - at) * t;
        const bool onWall = t > 0.0f && t < 1.0f &&
                            (side ? w.z > kBehindPaddleZ && w.z < kBallTopZ
                                  : w.x > kBallLeftX && w.x < kBallRightX);
        if (onWall && CanSee(board, at, w, false) && CanSee(board, w, tile, true)) {
            aim = m;
            return true;
        }
    }
    return false;
}

bool BallScript::CanSee(const Object& board, const Vec3& from, const Vec3& to, bool toATile) const {
    for (size_t i = 0; i < board.ChildCount(); ++i) {
        const Object* block = board.Child(i);
        if (block == nullptr || block->Name().empty() || block->Name()[0] != 'B') {
            continue;
        }
        // Grown by the ball's radius: the ball's centre must pass outside it.
        const Vec3 s = block->LocalScale() / kUnitScale;
        const Vec3 half(kTileHalfWidth * s.x + kBallRadius, 0.0f,
                        kTileHalfDepth * s.z + kBallRadius);
        const Vec3 c = block->Position();
        const bool under =
            toATile && std::abs(to.x - c.x) < half.x && std::abs(to.z - c.z) < half.z;
        // A tile lying on a block is reached through the block, which shakes it off.
        if (!under && SegmentCrosses(from, to, c, half)) {
            return false;
        }
    }
    return true;
}

void BallScript::ReturnFromPaddle(Object& paddleBody, const engine::Collision& collision) {
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    Object* holder = paddleBody.Parent();
    auto* paddle = holder != nullptr ? holder->GetComponent<PaddleScript>() : nullptr;
    if (body != nullptr && paddle != nullptr) {
        paddle->ReturnBall(*body, collision);
    }
}

void BallScript::TurnPath() {
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    if (body == nullptr) {
        return;
    }
    const Vec3 v = body->Velocity();
    const float speed = std::hypot(v.x, v.z);
    if (speed <= kMinSpeed) {
        return;
    }
    engine::Random& random = Eng().GetRandom();
    const float size =
        kStallTurnMinDegrees + (kStallTurnMaxDegrees - kStallTurnMinDegrees) * random.Value01();
    const float turn = random.Value01() < 0.5f ? -size : size;
    // The angle from the X axis in the ball's own quadrant, turned and kept inside the band.
    const float from = std::atan2(std::abs(v.z), std::abs(v.x)) * engine::kRadToDeg;
    float to = std::clamp(from + turn, kFlattestDegrees, kSteepestDegrees);
    if (std::abs(to - from) < kStallTurnMinDegrees * 0.5f) {
        to = std::clamp(from - turn, kFlattestDegrees, kSteepestDegrees);
    }
    const float sx = v.x < 0.0f ? -1.0f : 1.0f;
    const float sz = v.z < 0.0f ? -1.0f : 1.0f;
    const float radians = to * engine::kDegToRad;
    body->SetVelocity(Vec3(sx * speed * std::cos(radians), 0.0f, sz * speed * std::sin(radians)));
}

void BallScript::FixPath() {
    auto* body = GetObject().GetComponent<engine::RigidBody>();
    if (body == nullptr) {
        return;
    }
    const Vec3 n = Direction(body->Velocity());
    const Vec3 up(kDiagonalSpeed, 0.0f, kDiagonalSpeed);
    const Vec3 down = -up;
    // Each rule tests the same direction; the last one that holds sets the velocity.
    if (n.x >= 0.0f && n.x < kMinAxisShare) {
        body->SetVelocity(up);
    }
    if (n.x > -kMinAxisShare && n.x <= 0.0f) {
        body->SetVelocity(down);
    }
    if (n.z >= 0.0f && n.z < kMinAxisShare) {
        body->SetVelocity(up);
    }
    if (n.z > -kMinAxisShare && n.z <= 0.0f) {
        body->SetVelocity(down);
    }
}

}  // namespace game
