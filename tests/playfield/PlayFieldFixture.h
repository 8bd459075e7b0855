#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/Scripts/PaddleScript.h"
#include "tests/support/GameTestSupport.h"

namespace game::testing {

/// The height of the balls' plane: the paddle's, 0.05 clear of the floor.
inline constexpr float kPlaneY = 0.8f;

/// The real "MainGame" scene with the level play manager switched off, so that the paddle and
/// the balls are seen on their own; input goes through the headless runner as a player's would.
class PlayField : public ::testing::Test {
  protected:
    /// Pixels of pointer movement that make one unit of "Mouse X" (the paddle sets the scale
    /// from the screen's projection).
    float PixelsPerAxisUnit() const { return 1.0f / eng->GetInput().AxisScale(); }

    PlayField() : eng(MakeEngine(TB_ASSET_DIR)), runner(*eng) {
        EXPECT_TRUE(eng->LoadSceneNow("MainGame"));
        if (engine::Object* manager = eng->Find("UiPanel")) {
            manager->SetActive(false);
        }
        runner.Step();
        paddle = eng->Find("Paddle");
        script = paddle->GetComponent<PaddleScript>();
        target = eng->Find("StartTargat");
        arrow = eng->Find("StartFireObject");
        balls = eng->Find("MastBallObjets");
    }

    engine::Vec2 Below() const {
        return {static_cast<float>(eng->ScreenWidth()) * 0.5f,
                static_cast<float>(eng->ScreenHeight()) * 0.3f};
    }

    /// Presses, drags sideways by `axisUnits` of "Mouse X" in steps of one unit a frame, and
    /// keeps holding.
    void PressAndDrag(float axisUnits) {
        engine::Vec2 at = Below();
        runner.PointerDown(at);
        runner.Step();
        const int frames = static_cast<int>(std::abs(axisUnits));
        const float step = axisUnits > 0.0f ? PixelsPerAxisUnit() : -PixelsPerAxisUnit();
        for (int i = 0; i < frames; ++i) {
            at.x += step;
            runner.PointerDown(at);
            runner.Step();
        }
    }

    void Drag(float axisUnits) {
        engine::Vec2 at = eng->GetInput().PointerPosition();
        const int frames = static_cast<int>(std::abs(axisUnits));
        const float step = axisUnits > 0.0f ? PixelsPerAxisUnit() : -PixelsPerAxisUnit();
        for (int i = 0; i < frames; ++i) {
            at.x += step;
            runner.PointerDown(at);
            runner.Step();
        }
    }

    void Release() {
        runner.PointerUp();
        runner.Step();
    }

    /// Aims at the field's centre line (no drag) and releases: one ball in play.
    engine::Object* Launch() {
        PressAndDrag(0.0f);
        Release();
        return FirstBall();
    }

    engine::Object* FirstBall() const {
        for (engine::Object* b : balls->Children()) {
            if (b->Name() == "MastBall") {
                return b;
            }
        }
        return nullptr;
    }

    int LiveBalls() const {
        int n = 0;
        for (engine::Object* b : balls->Children()) {
            n += b->Name() == "MastBall";
        }
        return n;
    }

    static engine::Vec3 Flat(const engine::Vec3& v) { return {v.x, 0.0f, v.z}; }
    static engine::Vec3 Dir(const engine::Vec3& v) { return glm::normalize(Flat(v)); }
    static engine::Vec3 VelocityOf(const engine::Object& o) {
        return o.GetComponent<engine::RigidBody>()->Velocity();
    }

    std::unique_ptr<engine::Engine> eng;
    engine::HeadlessRunner runner;
    engine::Object* paddle = nullptr;
    PaddleScript* script = nullptr;
    engine::Object* target = nullptr;
    engine::Object* arrow = nullptr;
    engine::Object* balls = nullptr;
};

}  // namespace game::testing
