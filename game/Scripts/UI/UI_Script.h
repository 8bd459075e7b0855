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
    /// Class-level state: it outlives scene loads, and a fresh run starts from `Shared{}`.
    struct Shared {
        std::string UiTextLevelStr;
        std::string UiTextTilesStr;
        std::string UiTextTimeStr;
        std::string UiTextBestStr;
        float ProgressBarVal = 0.0f;
        bool operator==(const Shared&) const = default;
    };
    static Shared shared;

    float ScaleRateX = 1.0f;
    std::array<float, 10> TextLocXY = {167, 60, 540, 60, 167, 125, 540, 125, 0, 0};

    void OnStart() override;
    void OnDrawInterface() override;
    void BottonProc1();

  private:
    engine::ObjectRef titleImage_, barBack_, bar_;
    std::array<engine::ObjectRef, 4> texts_;
};

// Defined after the class: the struct's start values are complete only there.
inline UI_Script::Shared UI_Script::shared;

}  // namespace game
