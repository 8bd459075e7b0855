#pragma once

#include <random>
#include <string_view>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"

namespace app {

/// Plays the level in the "MainGame" scene the way a player would, through the pointer only:
/// it drags the aim target and releases to launch, then holds and drags the paddle under the
/// ball that will come down first, and goes for the useful items when no ball is close.
/// It reads the scene like a player reads the screen, and touches nothing else.
class AutoplayBot {
  public:
    /// `seed` picks the aims and the paddle's steering, so each seed plays other games.
    AutoplayBot(engine::Engine& engine, engine::HeadlessRunner& runner,
                unsigned long long seed = 1);

    /// Decides this frame's pointer; call before every runner step.
    void Think();
    /// A new attempt: the next launch aims elsewhere, so retries do not replay the same game.
    void NewAttempt() { ++attempt_; }

  private:
    struct Ball {
        engine::Vec3 position;
        engine::Vec3 velocity;
    };

    void Aim(engine::Object& paddle);
    void Play(engine::Object& paddle);
    /// Where the paddle should be now, in world X.
    float TargetX(const engine::Object& paddle);
    /// Seconds until the ball reaches the paddle's line and its X there, walls folded in;
    /// negative time when it is going away.
    static float ArrivalX(const Ball& ball, float lineZ, float& seconds);
    void DragBy(float pixels);
    /// No block stands on the straight line between the two points (in the ball's plane).
    bool PathIsClear(const engine::Vec3& from, const engine::Vec3& to) const;
    /// Where on the paddle (from its centre) the ball arriving at `arrivalX` should land to go
    /// towards a tile that is left.
    float SteerTowardsATile(float arrivalX, const engine::Object& paddle);
    /// The scene object of that name, remembered between frames.
    engine::Object* Scene(engine::ObjectRef& cached, std::string_view name);

    engine::Engine& engine_;
    engine::HeadlessRunner& runner_;
    engine::ObjectRef paddle_, target_, ballContainer_, itemContainer_, board_;
    engine::Vec2 pointer_;
    bool held_ = false;
    bool releaseNext_ = false;
    int attempt_ = 0;
    int launches_ = 0;
    float aimX_ = 100.0f;
    /// Where on the paddle the coming ball should land, from its centre: the return's angle.
    float steer_ = 0.0f;
    float lastSoonest_ = 0.0f;
    std::mt19937_64 random_;
    std::vector<Ball> balls_;            // reused every frame
    std::vector<engine::Vec3> targets_;  // reused every frame
    struct Box {
        engine::Vec3 centre, half;
    };
    std::vector<Box> blocks_;
};

/// A player who launches every ball and then lets it go: the bot aims and launches, then the
/// paddle is dragged into a corner and held there until the ball is lost, so the lives run
/// out. This is how a game over gets on screen for a picture.
class MissingPlayer {
  public:
    MissingPlayer(engine::Engine& engine, engine::HeadlessRunner& runner, AutoplayBot& bot)
        : engine_(engine), runner_(runner), bot_(bot) {}

    /// Decides this frame's pointer; call before every runner step.
    void Think();

  private:
    engine::Engine& engine_;
    engine::HeadlessRunner& runner_;
    AutoplayBot& bot_;
    float dragX_ = 0.0f;  ///< where the finger holds the paddle; 0 while it is off the screen
};

}  // namespace app
