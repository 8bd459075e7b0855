#include "game/Scripts/PaddleScript.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/FramePrep.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"
#include "game/Scripts/Sub/GuiMoveToScript.h"

namespace game {

namespace {

using engine::Object;
using engine::Vec3;

constexpr std::string_view kTargetName = names::kAimTarget;
constexpr std::string_view kBallContainerName = names::kBallContainer;
constexpr std::string_view kArrowName = names::kLaunchArrow;
constexpr std::string_view kDisplayBallTemplate = "CellsObject/ArrayBallShowOnly";
constexpr std::string_view kDisplayBallName = names::kDisplayBall;
constexpr std::string_view kBallTemplate = "CellsObject/MastBall";
constexpr std::string_view kBigBallTemplate = "CellsObject/MastBallBig";
constexpr std::string_view kIronBallTemplate = "CellsObject/MastBallIron";
constexpr std::string_view kLifeEffectTemplate = "CellsObject/AddPaddleParticle";
constexpr std::string_view kBallName = names::kLiveBall;
constexpr std::string_view kCaughtName = names::kGone;
// A caught item's badge ("CellsObject/Caught" + the item's name) flies to the panel.
constexpr std::string_view kCaughtBadgePrefix = "CellsObject/Caught";
constexpr std::string_view kHudCanvas = "UiPanel/MenuPanel/Canvas";
constexpr std::string_view kHudBadgeTarget = "UiPanel/MenuPanel/Canvas/HudFrame";
constexpr int kHudHearts = 3;

const Vec3 kHomeLocalPosition{0.0f, 0.0f, -2.4f};
const Vec3 kDisplayBallOffset{0.0f, 0.0f, 1.5f};
const Vec3 kSpawnOffset{0.0f, 0.0f, 2.5f};
// A new ball's body starts just clear of the paddle's body (its radius 0.8 and the ball's 0.75
// reach 1.55), or it would touch the paddle at once: a paddle cue and a broken chain at every
// launch.
const Vec3 kBodyOffset{0.0f, 0.0f, 1.6f};
const Vec3 kLifeEffectOffset{0.0f, 0.0f, 5.0f};
constexpr float kLifeEffectSeconds = 0.8f;
const Vec3 kExtraBallEvenVelocity{30.0f, 0.0f, 18.0f};
const Vec3 kExtraBallOddVelocity{-20.0f, 0.0f, 18.0f};
constexpr float kGrowPerFrame = 1.02f;
constexpr float kShrinkPerFrame = 0.98f;
// How far from the paddle's centre a ball can touch it: half its length and the ball's radius.
constexpr float kBallReach = 0.75f;
constexpr float kMinSpeed = 1e-5f;
constexpr int kItemCue = PlayScript::AudioIdItem;

const engine::Quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

void SetShown(const engine::ObjectRef& ref, bool shown) {
    if (Object* o = ref.Get()) {
        o->SetActive(shown);
    }
}

std::string_view BallTemplate(int type) {
    switch (type) {
        case PaddleScript::kBallBig:
            return kBigBallTemplate;
        case PaddleScript::kBallIron:
            return kIronBallTemplate;
        default:
            return kBallTemplate;
    }
}

// The angle in degrees between two directions, 0 when either has no length.
float AngleBetween(const Vec3& v, const Vec3& f) {
    const double lengths = static_cast<double>(glm::length(v)) * glm::length(f);
    if (lengths < 1e-15) {
        return 0.0f;
    }
    const double cosine = std::clamp(static_cast<double>(glm::dot(v, f)) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine)) * engine::kRadToDeg;
}

}  // namespace

void PaddleScript::OnStart() {
    auto lookUp = [this](std::string_view name) {
        Object* o = Eng().Find(name);
        return o != nullptr ? o->Ref() : engine::ObjectRef();
    };
    StartTarget = lookUp(kTargetName);
    MastBallObjets = lookUp(kBallContainerName);
    StartFiredObject = lookUp(kArrowName);
    SetShown(StartFiredObject, false);
    shared.StartFiredFlag = false;
    RestartProc();
}

void PaddleScript::OnFrame() {
    if (shared.ReStartFlag) {
        RestartProc();
        shared.ReStartFlag = false;
    }
    ChkPaddleSize(Eng().GetTime().deltaTime);
    FollowPointerOneToOne();
    CheckMouse();
    if (shared.AddBallFlag) {
        SpawnBallGo(kBallNormal, true);
        shared.AddBallFlag = false;
    }
}

void PaddleScript::RestartProc() {
    Eng().GetLog().Info("RestartProc..................");
    shared.StartFiredFlag = false;
    Object& paddle = GetObject();
    Object* display = Eng().Instantiate(kDisplayBallTemplate,
                                        paddle.Position() + kDisplayBallOffset, kNoRotation);
    if (display != nullptr) {
        display->SetName(std::string(kDisplayBallName));
        display->SetParent(&paddle, true);
        ArrayBallShowOnlyObject = display->Ref();
    }
    SetShown(StartFiredObject, true);
    paddle.SetLocalPosition(kHomeLocalPosition);
}

void PaddleScript::CheckMouse() {
    if (PlayScript::shared.GameOverType != outcome::kPlaying) {
        return;
    }
    const engine::Input& input = Eng().GetInput();
    if (input.PointerOnInterface()) {
        return;  // a press on a HUD button neither drags, aims nor launches
    }
    const float axis = input.Axis("Mouse X");
    if (shared.StartFiredFlag) {
        if (input.PointerHeld()) {
            DragAlong(axis);
        }
        return;
    }
    if (input.PointerUp()) {
        const int height = Eng().ScreenHeight();
        if (height > 0 &&
            input.PointerPosition().y / static_cast<float>(height) > kLaunchReleaseMaxHeight) {
            return;
        }
        shared.StartFiredFlag = true;
        if (Object* display = ArrayBallShowOnlyObject.Get()) {
            Eng().Remove(*display);
        }
        SetShown(StartFiredObject, false);
        SpawnBallGo(kBallNormal, false);
    }
    AimAt(axis);
}

void PaddleScript::AimAt(float axis) {
    Object* target = StartTarget.Get();
    if (target == nullptr) {
        return;
    }
    const Object& paddle = GetObject();
    const Vec3 candidate = target->Position() + Vec3(axis, 0.0f, 0.0f);
    // 0 when the candidate lies straight ahead, perpendicular to the paddle's length.
    const float deviation = AngleBetween(candidate - paddle.Position(), paddle.Forward()) - 90.0f;
    if (Object* arrow = StartFiredObject.Get()) {
        Vec3 angles = arrow->LocalEulerAngles();
        angles.y = std::clamp(deviation, -kMaxAimDegrees, kMaxAimDegrees);
        arrow->SetLocalEulerAngles(angles);
    }
    if (deviation >= -kMaxAimDegrees && deviation <= kMaxAimDegrees) {
        target->SetPosition(candidate);
    }
}

void PaddleScript::DragAlong(float axis) {
    Object& paddle = GetObject();
    Vec3 p = paddle.Position();
    p.x += kDragGain * axis;
    const float half = kHalfLengthPerScale * paddle.LocalScale().z;
    if (p.x + half > kTravelMaxX) {
        p.x = kTravelMaxX - half;
    }
    // Checked second, so a paddle longer than the whole range keeps to the left limit.
    if (p.x - half < kTravelMinX) {
        p.x = kTravelMinX + half;
    }
    paddle.SetPosition(p);
}

void PaddleScript::SpawnBallGo(int type, bool flag) {
    const Vec3 at = GetObject().Position();
    Object* ball = Eng().Instantiate(BallTemplate(type), at + kSpawnOffset, kNoRotation);
    if (ball == nullptr) {
        return;
    }
    ball->SetName(std::string(kBallName));
    ball->SetEulerAngles(Vec3(0.0f));
    ball->SetParent(MastBallObjets.Get(), true);
    Vec3 velocity;
    if (flag) {
        velocity = SpawnBallIdx % 2 == 0 ? kExtraBallEvenVelocity : kExtraBallOddVelocity;
    } else {
        velocity = LaunchDirection();
    }
    if (auto* body = ball->GetComponent<engine::RigidBody>()) {
        body->SetPosition(at + kBodyOffset);
        body->SetKinematic(false);
        body->SetVelocity(velocity);
    }
    SpawnBallIdx += 1;
}

Vec3 PaddleScript::LaunchDirection() const {
    const Object* target = StartTarget.Get();
    if (target == nullptr) {
        return Vec3(0.0f, 0.0f, 1.0f);
    }
    // Along the arrow: the arrow points from the paddle at the target, so the ball flies where
    // the player saw it aimed. Sideways it is measured from the centre line, where the paddle
    // waits.
    const Vec3 ahead = target->Position() - GetObject().Position();
    return Vec3(target->Position().x - kFieldCentreX, 0.0f, ahead.z);
}

void PaddleScript::FollowPointerOneToOne() {
    const engine::Camera* camera = Eng().MainCamera();
    const int height = Eng().ScreenHeight();
    if (camera == nullptr || height <= 0) {
        return;
    }
    const float perPixel = WorldUnitsPerPixel(camera->GetObject(), camera->fieldOfView, height,
                                              GetObject().Position());
    if (perPixel > 0.0f) {
        // The drag moves the paddle by kDragGain per axis unit; one pixel of finger then moves
        // it by exactly the width of one pixel where it stands on the screen.
        Eng().GetInput().SetAxisScale(perPixel / kDragGain);
    }
}

float PaddleScript::WorldUnitsPerPixel(const Object& camera, float fieldOfView, int screenHeight,
                                       const Vec3& at) {
    const float depth = glm::dot(at - camera.Position(), camera.Forward());
    const float halfTan = std::tan(0.5f * fieldOfView * engine::kDegToRad);
    if (depth <= 0.0f || halfTan <= 0.0f) {
        return 0.0f;
    }
    // A world unit along the camera's right axis at this depth spans focal / depth pixels.
    const float focalPixels = 0.5f * static_cast<float>(screenHeight) / halfTan;
    const float rightShare = std::abs(camera.Right().x);
    return rightShare > 1e-3f ? depth / (focalPixels * rightShare) : 0.0f;
}

void PaddleScript::ReturnBall(engine::RigidBody& ball, const engine::Collision& contact) const {
    const std::span<const engine::ContactPoint> points = contact.Points();
    if (points.empty()) {
        return;
    }
    const Vec3 v = ball.Velocity();
    const float speed = glm::length(Vec3(v.x, 0.0f, v.z));
    if (speed <= kMinSpeed || v.z <= 0.0f) {
        return;  // not on its way back up the field
    }
    float contactX = 0.0f;
    for (const engine::ContactPoint& p : points) {
        contactX += p.point.x;
    }
    contactX /= static_cast<float>(points.size());
    const float reach = kHalfLengthPerScale * GetObject().LocalScale().z + kBallReach;
    const float offset = std::clamp((contactX - GetObject().Position().x) / reach, -1.0f, 1.0f);
    // The centre returns the ball straight up the field; towards an end it leans further out,
    // so the player steers with where the ball meets the paddle.
    const float bend = ReturnBendDegrees * offset * engine::kDegToRad;
    ball.SetVelocity(Vec3(speed * std::sin(bend), 0.0f, speed * std::cos(bend)));
}

void PaddleScript::SetScaleZ(float z) {
    Object& paddle = GetObject();
    Vec3 scale = paddle.LocalScale();
    scale.z = z;
    paddle.SetLocalScale(scale);
}

void PaddleScript::ChkPaddleSize(float dtime) {
    if (PaddleSizeTime > 0.0f) {
        PaddleSizeTime -= dtime;
        if (PaddleSizeTime <= 0.0f) {
            PaddleSizeDest = kNormalSizeIndex;
        }
    }
    if (PaddleSizeSet == PaddleSizeDest) {
        return;
    }
    const float wanted = PaddleScaleTab[static_cast<size_t>(PaddleSizeDest)];
    if (PaddleSizeSet < PaddleSizeDest) {
        float z = GetObject().LocalScale().z * kGrowPerFrame;
        if (z >= wanted) {
            z = wanted;
            PaddleSizeSet += 1;
        }
        SetScaleZ(z);
    }
    if (PaddleSizeSet > PaddleSizeDest) {
        float z = GetObject().LocalScale().z * kShrinkPerFrame;
        if (z <= wanted) {
            z = wanted;
            PaddleSizeSet -= 1;
        }
        SetScaleZ(z);
    }
}

void PaddleScript::SetPaddleSize(int type) {
    if (type == 1 && PaddleSizeDest > 0) {
        PaddleSizeDest -= 1;
    } else if (type == 2 && PaddleSizeDest < kLargestSizeIndex) {
        PaddleSizeDest += 1;
    }
    PaddleSizeTime = kSizeItemSeconds;
}

void PaddleScript::PaddleHitSpceItem(const std::string& str) {
    PlayScript::shared.PlayAudioIndex = kItemCue;
    if (str == names::kItemBall) {
        SpawnBallGo(kBallNormal, true);
    } else if (str == names::kItemBigBall) {
        SpawnBallGo(kBallBig, true);
    } else if (str == names::kItemWiderPaddle) {
        if (PaddleSizeDest <= 2) {
            PaddleSizeDest += 1;
        }
        PaddleSizeTime = kSizeItemSeconds;
    } else if (str == names::kItemNarrowerPaddle) {
        if (PaddleSizeDest > 0) {
            PaddleSizeDest -= 1;
        }
        PaddleSizeTime = kSizeItemSeconds;
    } else if (str == names::kItemIronBall) {
        SpawnBallGo(kBallIron, true);
    } else if (str == names::kItemExtraLife) {
        PlayScript::shared.AddLifeCountFlag = true;
        AddPaddleParticle();
    }
}

void PaddleScript::AddPaddleParticle() {
    const Vec3 at = GetObject().Position() + kLifeEffectOffset;
    Object* effect = Eng().Instantiate(kLifeEffectTemplate, at, kNoRotation);
    if (effect == nullptr) {
        return;
    }
    effect->SetPosition(at);
    Eng().Remove(*effect, kLifeEffectSeconds);
}

void PaddleScript::FlyCaughtToHud(std::string_view item, const Vec3& at) {
    Object* hud = Eng().FindPath(kHudCanvas);
    engine::Camera* camera = Eng().MainCamera();
    engine::Vec2 screen(0.0f);
    if (hud == nullptr || camera == nullptr ||
        !engine::ScreenPointOf(*camera, camera->GetObject().WorldMatrix(), at, Eng().ScreenWidth(),
                               Eng().ScreenHeight(), screen)) {
        return;
    }
    std::string path(kCaughtBadgePrefix);
    path += item;
    Object* badge = Eng().Instantiate(path, Vec3(0.0f), kNoRotation, hud);
    if (badge == nullptr) {
        return;
    }
    // An extra life goes to the first empty heart, as the player sees it; anything else lands
    // on the middle of the panel.
    std::string target(kHudBadgeTarget);
    if (item == names::kItemExtraLife) {
        for (int i = 0; i < kHudHearts; ++i) {
            const std::string slot = std::to_string(i);
            const Object* heart = hud->FindPath("ImageLife" + slot);
            if (heart != nullptr && !heart->ActiveSelf()) {
                target = std::string(kHudCanvas) + "/LifeSlot" + slot;
                break;
            }
        }
    }
    Object* to = Eng().FindPath(target);
    // Children of the interface canvas have pixel world positions.
    badge->SetPosition(Vec3(screen, 0.0f));
    if (auto* fly = badge->GetComponent<GuiMoveToScript>(); fly != nullptr && to != nullptr) {
        fly->NewPosition = Vec3(engine::Vec2(to->Position()), 0.0f);
    }
}

void PaddleScript::OnTriggerEnter(const engine::TriggerContact& contact) {
    Object* item = contact.OtherObject();
    if (item == nullptr || item->Name().empty() || item->Name()[0] != 'I') {
        return;
    }
    const std::string name = item->Name();
    // Renamed at once, as every caught or lost object is, so that a second trigger report in
    // this frame (another of its colliders, another step) does not catch it twice.
    item->SetName(std::string(kCaughtName));
    FlyCaughtToHud(name, item->Position());
    PaddleHitSpceItem(name);
    Eng().Remove(*item);
}

}  // namespace game
