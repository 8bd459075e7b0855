#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

/// Drops a new-record or game-over text into place when a scene event asks for it; the
/// record text rises back out after a few seconds.
class TextProc : public engine::BehaviourOf<TextProc> {
  public:
    std::string NewRecordObj;
    engine::Vec2 NewRecordObjSpeed{10.0f, 10.0f};
    engine::Vec3 NewRecordObjStartPosition{0.0f, 0.0f, -8.0f};
    engine::Vec3 NewRecordObjEndPosition{0.0f, 0.0f, -8.0f};
    std::string GemaOverObj;
    engine::Vec2 GemaOverObjSpeed{10.0f, 10.0f};
    engine::Vec3 GemaOverObjStartPosition{0.0f, 0.0f, -8.0f};
    engine::Vec3 GemaOverObjEndPosition{0.0f, 0.0f, -8.0f};
    engine::Quat quatAng{1.0f, 0.0f, 0.0f, 0.0f};
    engine::ObjectRef childNewRecordObj;
    engine::ObjectRef childGemaOverObj;
    float NewRecordCurrentTime = 0.0f;

    void OnStart() override;
    void OnFrame() override;
    // Scene events; the text they carry is not used.
    void CreateNewRecord();
    void CreateGameOver();
    void DestroyGameOver();

  private:
    void RunNewRecord(engine::Object& copy, float dt);
    void RunGameOver(engine::Object& copy, float dt);
};

}  // namespace game
