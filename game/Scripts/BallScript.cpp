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
    const bool outOfField = local.z < kLostBelowZ || local.y < kLostBelowY;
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
    }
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
