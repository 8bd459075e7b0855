/*
 * Spawns the two texts and moves their copies by hand. The Create methods keep a ref to the new
 * copy; OnFrame follows the refs and passes each live object to its Run method with the frame
 * time. The record text leaves by its own timer, while the game-over text stays until
 * DestroyGameOver.
 */
#include "game/Scripts/TextProc.h"

#include "engine/runtime/Engine.h"

namespace game {

namespace {
// Seconds on the record text's timer: it moves towards its end position before 1, rests until 3,
// moves the opposite way until 5.5 and is then removed.
constexpr float kRiseEnds = 1.0f;
constexpr float kFallStarts = 3.0f;
constexpr float kGone = 5.5f;
}  // namespace

void TextProc::OnStart() {
    NewRecordCurrentTime = 0.0f;
}

void TextProc::CreateNewRecord() {
    Eng().GetLog().Info("Create new record text!\n");
    if (engine::Object* o = Eng().Instantiate(NewRecordObj, NewRecordObjStartPosition, quatAng)) {
        childNewRecordObj = o->Ref();
    }
}

void TextProc::CreateGameOver() {
    Eng().GetLog().Info("Create game over!\n");
    if (engine::Object* o = Eng().Instantiate(GemaOverObj, GemaOverObjStartPosition, quatAng)) {
        childGemaOverObj = o->Ref();
    }
}

void TextProc::DestroyGameOver() {
    if (engine::Object* o = childGemaOverObj.Get()) {
        Eng().Remove(*o);
    }
}

void TextProc::OnFrame() {
    const float dt = Eng().GetTime().deltaTime;
    // A copy already due for removal is skipped, or it would be removed a second time.
    if (engine::Object* o = childNewRecordObj.Get(); o != nullptr && !o->IsRemovalScheduled()) {
        RunNewRecord(*o, dt);
    }
    if (engine::Object* o = childGemaOverObj.Get()) {
        RunGameOver(*o, dt);
    }
}

void TextProc::RunNewRecord(engine::Object& copy, float dt) {
    NewRecordCurrentTime += dt;
    engine::Log& log = Eng().GetLog();
    if (NewRecordCurrentTime < kRiseEnds) {
        log.Info("p1!\n");
        // The descent needs a negative y speed; once at or below the end height, the copy is set
        // exactly there.
        if (copy.Position().y > NewRecordObjEndPosition.y) {
            copy.TranslateLocalAxes(engine::Vec3(0.0f, NewRecordObjSpeed.y * dt, 0.0f));
        } else {
            copy.SetPosition(NewRecordObjEndPosition);
        }
    } else if (NewRecordCurrentTime > kGone) {
        log.Info("p3!\n");
        Eng().Remove(copy);
    } else if (NewRecordCurrentTime > kFallStarts) {
        log.Info("p2!\n");
        copy.TranslateLocalAxes(engine::Vec3(0.0f, -NewRecordObjSpeed.y * dt, 0.0f));
    }
}

void TextProc::RunGameOver(engine::Object& copy, float dt) {
    if (copy.Position().y > GemaOverObjEndPosition.y) {
        copy.TranslateLocalAxes(
            engine::Vec3(GemaOverObjSpeed.x * dt, GemaOverObjSpeed.y * dt, 0.0f));
    } else {
        copy.SetPosition(GemaOverObjEndPosition);
    }
}

}  // namespace game
