#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// Places a title image, a progress bar and four texts for the screen size, and copies the
/// shared texts and bar value into them whenever the interface is drawn.
class UI_Script : public engine::BehaviourOf<UI_Script> {
  public:
    static inline std::string UiTextLevelStr;
    static inline std::string UiTextTilesStr;
    static inline std::string UiTextTimeStr;
    static inline std::string UiTextBestStr;
    static inline float ProgressBarVal = 0.0f;

    float ScaleRateX = 1.0f;
    std::array<float, 10> TextLocXY = {167, 60, 540, 60, 167, 125, 540, 125, 0, 0};

    void OnStart() override;
    void OnDrawInterface() override;
    void BottonProc1();

  private:
    engine::ObjectRef titleImage_, barBack_, bar_;
    std::array<engine::ObjectRef, 4> texts_;
};

}  // namespace game
