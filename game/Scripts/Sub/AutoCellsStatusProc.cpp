/*
 * Plays one of three animations on an object, chosen by Status, as a state machine that advances
 * in OnFrame. OnStart stores the resting place in OrgPos and hides the object; the drop and the
 * shake show it again and both finish at OrgPos. OnFrame hands the motion to MoveToProc, ShakeProc
 * or ScaleToRemoved, and Status returns to kIdle when an animation ends.
 */
#include "game/Scripts/Sub/AutoCellsStatusProc.h"

#include "engine/runtime/Engine.h"

namespace game {

engine::MeshRenderer* AutoCellsStatusProc::Renderer() const {
    return GetObject().GetComponent<engine::MeshRenderer>();
}

void AutoCellsStatusProc::SetVisible(bool visible) {
    if (engine::MeshRenderer* renderer = Renderer()) {
        renderer->visible = visible;
    }
}

void AutoCellsStatusProc::OnStart() {
    OrgPos = GetObject().Position();
    SetVisible(false);
}

void AutoCellsStatusProc::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    // RunTime counts down in every state, so the start delay uses up part of the fall time. With
    // the defaults about 20.4 of 20.5 seconds remain, and falling 100 units at 10 units a second
    // needs 10.
    if (RunTime > 0.0f) {
        RunTime -= dt;
    }
    switch (Status) {
        case kDropIn:
            Status = 11;
            break;
        case 11:
            // A delay that starts at 0 or below never ends: the object waits for ever.
            if (DelayTime > 0.0f) {
                DelayTime -= dt;
                if (DelayTime <= 0.0f) {
                    Status = 12;
                }
            }
            break;
        case 12:
            NewPos = OrgPos;
            GetObject().SetPosition(NewPos + engine::Vec3(0.0f, kDropHeight, 0.0f));
            SetVisible(true);
            Status = 13;
            break;
        case 13:
            // The move comes before the test, so the frame in which RunTime runs out still puts
            // the object on NewPos before going idle.
            MoveToProc(dt);
            if (RunTime <= 0.0f) {
                Status = kIdle;
            }
            break;
        case kShake:
            SetVisible(true);
            ShakeCubeStep = 0;
            Status = 71;
            break;
        case 71:
            ShakeProc(dt);
            break;
        case kShrinkAway:
            ScaleToRemoved(dt);
            break;
        default:
            break;
    }
}

void AutoCellsStatusProc::MoveToProc(float dtime) {
    engine::Object& o = GetObject();
    if (RunTime <= 0.0f) {
        // Out of time: at rest wherever the fall had got to.
        o.SetPosition(NewPos);
        return;
    }
    const engine::Vec3 here = o.Position();
    if (here != NewPos) {
        o.SetPosition(engine::MoveTowards(here, NewPos, RunSpeed * dtime));
    }
}

void AutoCellsStatusProc::ShakeProc(float dtime) {
    // Each pass takes the whole frame time, so the shake runs ten times as fast as its constants
    // read: a 0.2 second phase lasts about 0.02. Passes left over after the last cycle repeat step
    // 2 and put the object back on OrgPos.
    for (int pass = 0; pass < kShakePasses; ++pass) {
        ShakePass(dtime);
    }
}

void AutoCellsStatusProc::ShakePass(float dtime) {
    engine::Object& o = GetObject();
    switch (ShakeCubeStep) {
        case 0:
            ShakeCubePos = OrgPos + ShakeCubeShiftPos;
            ShakeCubeStep = 1;
            ShakeCubeOneTime = kShakePhaseTime;
            break;
        case 1:
            o.SetPosition(engine::MoveTowards(o.Position(), ShakeCubePos, kShakeSpeed * dtime));
            ShakeCubeOneTime -= dtime;
            if (ShakeCubeOneTime < 0.0f) {
                // Over to the other side, twice as far as the first swing.
                ShakeCubePos = OrgPos - 2.0f * ShakeCubeShiftPos;
                ShakeCubeStep = 2;
                ShakeCubeOneTime = kShakePhaseTime;
            }
            break;
        case 2:
            o.SetPosition(engine::MoveTowards(o.Position(), ShakeCubePos, kShakeSpeed * dtime));
            ShakeCubeOneTime -= dtime;
            if (ShakeCubeOneTime < 0.0f) {
                ShakeCubeCount += 1;
                if (ShakeCubeCount >= kShakeCycles) {
                    o.SetPosition(OrgPos);
                    Status = kIdle;
                } else {
                    ShakeCubeStep = 0;
                }
            }
            break;
        default:
            break;
    }
}

void AutoCellsStatusProc::ScaleToRemoved(float dtime) {
    if (RemoveScaleTime <= 0.0f) {
        return;
    }
    engine::Object& o = GetObject();
    RemoveScaleTime -= dtime;
    if (RemoveScaleTime <= 0.0f) {
        Eng().Remove(o);
        Status = kIdle;
    }
    const engine::Vec3 scale = o.LocalScale();
    // The factor applies per frame, not per second: 30 frames leave about 4% of the size.
    o.SetLocalScale(scale.x * kShrinkFactor < 0.0f ? engine::Vec3(0.0f) : scale * kShrinkFactor);
}

}  // namespace game
