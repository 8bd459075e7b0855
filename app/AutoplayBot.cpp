#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/physics/PhysicsComponents.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/Outcome.h"
#include "game/Scripts/PaddleScript.h"
#include "game/Scripts/PlayScript.h"
#include "game/Scripts/SceneNames.h"

namespace app {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

// The field as the ball's centre sees it (docs/play-field.md): walls at X 72 and 128 less
// the ball's radius; the paddle's surface line a little above its centre.
constexpr float kBallLeft = 72.75f;
constexpr float kBallRight = 127.25f;
constexpr float kPaddleLineZ = 1.5f;
constexpr float kPaddleSpeedPerAxisUnit = 0.6f;
// A finger moves fast but not without limit: at most this many pixels a frame.
constexpr float kMaxDragPixels = 80.0f;
constexpr float kGripMargin = 40.0f;
// Launch aims (aim target X) and how far off the paddle's centre the bot lets a ball land.
constexpr float kAimLeft = 86.0f;
constexpr float kAimRight = 114.0f;
constexpr float kMaxSteer = 3.5f;
// Tiles below this height lie in the ball's plane; the paddle's ends bend a return this far.
constexpr float kPlaneTop = 1.6f;
constexpr float kPaddleBendDegrees = 60.0f;
constexpr float kRadToDeg = 57.29578f;

// Items worth fetching: extra balls, a wider paddle and an extra life; never the smaller paddle.
bool Useful(std::string_view name) {
    using namespace game::names;
    return name == kItemBall || name == kItemBigBall || name == kItemWiderPaddle ||
           name == kItemIronBall || name == kItemExtraLife;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, engine::HeadlessRunner& runner,
                         unsigned long long seed)
    : engine_(engine), runner_(runner), random_(seed) {
    pointer_ = {static_cast<float>(engine.ScreenWidth()) * 0.5f,
                static_cast<float>(engine.ScreenHeight()) * 0.2f};
    balls_.reserve(16);
    // Room for the largest board a layout may build, so aiming never grows it in play.
    targets_.reserve(game::kMaxLayoutRecords);
    blocks_.reserve(game::kMaxLayoutRecords);
}

Object* AutoplayBot::Scene(engine::ObjectRef& cached, std::string_view name) {
    // Looked up again only after a scene change took the old object away.
    if (!cached) {
        if (Object* o = engine_.Find(name)) {
            cached = o->Ref();
        }
    }
    return cached.Get();
}

void AutoplayBot::Think() {
    if (releaseNext_) {
        releaseNext_ = false;
        held_ = false;
        runner_.PointerTo(pointer_, false);
        return;
    }
    Object* paddle = Scene(paddle_, game::names::kPaddle);
    const bool boardReady =
        game::MakeCube::shared.CardAmount > 0 && !game::MakeCube::shared.LevelLoadFailed;
    if (paddle == nullptr || game::PlayScript::shared.GameOverType != game::outcome::kPlaying ||
        !boardReady) {
        if (held_)
            releaseNext_ = true;
        return;
    }
    if (!game::PaddleScript::shared.StartFiredFlag) {
        Aim(*paddle);
    } else {
        Play(*paddle);
    }
}

void AutoplayBot::Aim(Object&) {
    Object* target = Scene(target_, game::names::kAimTarget);
    if (target == nullptr)
        return;
    if (!held_) {
        // Each launch aims at another part of the board, so a retry is a different game.
        aimX_ = std::uniform_real_distribution<float>(kAimLeft, kAimRight)(random_);
        pointer_ = {static_cast<float>(engine_.ScreenWidth()) * 0.5f,
                    static_cast<float>(engine_.ScreenHeight()) * 0.2f};
        held_ = true;
        runner_.PointerDown(pointer_);
        return;
    }
    const float error = aimX_ - target->Position().x;
    if (std::abs(error) < 0.25f) {
        ++launches_;
        releaseNext_ = true;  // released below the top fifth of the screen: the launch
        return;
    }
    DragBy(error / engine_.GetInput().AxisScale());
}

void AutoplayBot::Play(Object& paddle) {
    if (!held_) {
        held_ = true;
        pointer_.x = static_cast<float>(engine_.ScreenWidth()) * 0.5f;
        runner_.PointerDown(pointer_);
        return;
    }
    const float want = TargetX(paddle);
    const float pixels =
        (want - paddle.Position().x) / (kPaddleSpeedPerAxisUnit * engine_.GetInput().AxisScale());
    const float width = static_cast<float>(engine_.ScreenWidth());
    if ((pixels > 0 && pointer_.x > width - kGripMargin) ||
        (pixels < 0 && pointer_.x < kGripMargin)) {
        // Out of room on the glass: lift the finger and put it down in the middle again.
        releaseNext_ = true;
        return;
    }
    DragBy(pixels);
}

float AutoplayBot::TargetX(const Object& paddle) {
    balls_.clear();
    if (Object* container = Scene(ballContainer_, game::names::kBallContainer)) {
        // By index: Children() would build a vector every frame.
        for (size_t i = 0; i < container->ChildCount(); ++i) {
            const Object* b = container->Child(i);
            if (b == nullptr || b->Name() != game::names::kLiveBall)
                continue;
            auto* body = b->GetComponent<engine::RigidBody>();
            balls_.push_back({b->Position(), body != nullptr ? body->Velocity() : Vec3(0.0f)});
        }
    }
    float soonest = 1e9f;
    float ballX = paddle.Position().x;
    for (const Ball& ball : balls_) {
        float t = 0.0f;
        const float x = ArrivalX(ball, kPaddleLineZ, t);
        if (t >= 0.0f && t < soonest) {
            soonest = t;
            ballX = x;
        }
    }
    if (soonest > 1e8f && !balls_.empty()) {
        ballX = balls_.front().position.x;  // all going away: stay under the first one
    }
    // A new ball to meet (the time to the next one jumped up): choose where on the paddle it
    // lands, and so where it goes next.
    if (soonest < 1e8f && soonest > lastSoonest_ + 0.3f) {
        steer_ = SteerTowardsATile(ballX, paddle);
    }
    lastSoonest_ = soonest < 1e8f ? soonest : 0.0f;
    ballX -= steer_;

    // With time to spare, fetch a useful item and come back.
    if (Object* items = Scene(itemContainer_, game::names::kItemContainer)) {
        for (size_t i = 0; i < items->ChildCount(); ++i) {
            const Object* item = items->Child(i);
            if (item == nullptr)
                continue;
            const Vec3 p = item->Position();
            if (!Useful(item->Name()) || p.z < 0.0f || p.z > 25.0f)
                continue;
            const float returnTime = std::abs(p.x - ballX) / 150.0f + 0.25f;
            if (soonest > returnTime + 0.5f)
                return p.x;
        }
    }
    return ballX;
}

float AutoplayBot::SteerTowardsATile(float arrivalX, const Object& paddle) {
    // A player aims the return at what is left: one of the tiles in the ball's plane, picked
    // at random, reached by where on the paddle the ball lands (the centre sends it straight,
    // the ends up to 60 degrees out).
    targets_.clear();
    blocks_.clear();
    if (Object* board = Scene(board_, game::names::kLayoutRoot)) {
        for (size_t i = 0; i < board->ChildCount(); ++i) {
            const Object* o = board->Child(i);
            if (o == nullptr || o->Name().empty() || o->Position().y > kPlaneTop) {
                continue;
            }
            if (o->Name()[0] == 'S') {
                targets_.push_back(o->Position());
            } else if (o->Name()[0] == 'B') {
                // Half its extent, grown by the ball's radius: the centre line must stay out.
                const Vec3 s = o->LocalScale() / 100.0f;
                blocks_.push_back(
                    {o->Position(), Vec3(1.5f * s.x + 0.8f, 0.0f, 2.0f * s.z + 0.8f)});
            }
        }
    }
    // Tiles that a straight return reaches without a block in the way come first: a player
    // aims through the gaps of a guard row rather than at the blocks.
    // The first clear one in shuffled order (a stable partition would pick the same, but
    // takes a heap buffer every call).
    std::shuffle(targets_.begin(), targets_.end(), random_);
    const auto clear = std::find_if(targets_.begin(), targets_.end(), [&](const Vec3& t) {
        return PathIsClear(Vec3(arrivalX, 0.0f, kPaddleLineZ), t);
    });
    const float reach = 0.05f * paddle.LocalScale().z + 0.75f;
    if (targets_.empty()) {
        return std::uniform_real_distribution<float>(-kMaxSteer, kMaxSteer)(random_);
    }
    const Vec3 target = clear != targets_.end() ? *clear : targets_.front();
    const float ahead = std::max(1.0f, target.z - kPaddleLineZ);
    auto angleTo = [&](float x) { return std::atan2(x - arrivalX, ahead) * kRadToDeg; };
    // Straight at it if the paddle can bend that far, else off the nearer side wall.
    float degrees = angleTo(target.x);
    if (std::abs(degrees) > kPaddleBendDegrees * 0.9f) {
        const float offRight = angleTo(2.0f * kBallRight - target.x);
        const float offLeft = angleTo(2.0f * kBallLeft - target.x);
        degrees = std::abs(offRight) < std::abs(offLeft) ? offRight : offLeft;
    }
    const float share = std::clamp(degrees / kPaddleBendDegrees, -0.9f, 0.9f);
    return share * reach;
}

bool AutoplayBot::PathIsClear(const Vec3& from, const Vec3& to) const {
    const Vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    const float length = std::hypot(d.x, d.z);
    const int steps = static_cast<int>(length / 0.5f) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float x = from.x + d.x * t;
        const float z = from.z + d.z * t;
        for (const Box& b : blocks_) {
            if (std::abs(x - b.centre.x) < b.half.x && std::abs(z - b.centre.z) < b.half.z) {
                return false;
            }
        }
    }
    return true;
}

float AutoplayBot::ArrivalX(const Ball& ball, float lineZ, float& seconds) {
    if (ball.velocity.z >= -1e-3f) {
        seconds = -1.0f;
        return ball.position.x;
    }
    seconds = std::max(0.0f, (ball.position.z - lineZ) / -ball.velocity.z);
    // Fold the straight path back between the walls.
    const float span = kBallRight - kBallLeft;
    float u = std::fmod(ball.position.x - kBallLeft + ball.velocity.x * seconds, 2.0f * span);
    if (u < 0.0f)
        u += 2.0f * span;
    if (u > span)
        u = 2.0f * span - u;
    return kBallLeft + u;
}

void AutoplayBot::DragBy(float pixels) {
    pointer_.x += std::clamp(pixels, -kMaxDragPixels, kMaxDragPixels);
    runner_.PointerDown(pointer_);
}

void MissingPlayer::Think() {
    if (!game::PaddleScript::shared.StartFiredFlag) {
        if (dragX_ > 0.0f) {
            // The finger comes off before the bot aims the next ball.
            runner_.PointerUp();
            dragX_ = 0.0f;
        } else {
            bot_.Think();
        }
        return;
    }
    if (dragX_ <= 0.0f)
        dragX_ = static_cast<float>(engine_.ScreenWidth()) * 0.5f;
    dragX_ = std::max(1.0f, dragX_ - 12.0f);
    runner_.PointerTo({dragX_, static_cast<float>(engine_.ScreenHeight()) * 0.2f}, true);
}

}  // namespace app
