#include "engine/ads/system/AdsSystem.h"

#include <memory>

#include "engine/ads/system/AdsPainter.h"
#include "engine/runtime/Engine.h"

namespace engine::ads {

namespace {

struct State {
    Engine* engine = nullptr;
    SimulatedAds* sdk = nullptr;
    double clock = 0.0;
    float lastDt = 1.0f / 60.0f;
    bool pausedByAd = false;
    std::unique_ptr<AdsPainter> painter;
};

void OnInput(State& s) {
    Engine& eng = *s.engine;
    s.sdk->SetScreenSize(eng.ScreenWidth(), eng.ScreenHeight());
    Input& input = eng.GetInput();
    if (s.sdk->HandlePointer(input.PointerPosition(), input.PointerHeld())) {
        input.ClaimPointer();
    }
}

void OnEndOfFrame(State& s) {
    Engine& eng = *s.engine;
    // The network's clock runs on while the game stands still under an ad.
    if (eng.Paused()) {
        s.clock += s.lastDt;
    } else {
        s.lastDt = eng.GetTime().deltaTime;
        s.clock += s.lastDt;
    }
    // Pause or resume before the answers run: the game hears the pause while the ad that
    // caused it is still the one showing, so it can tell it from the player leaving.
    const bool covered = s.sdk->FullScreenAdShowing();
    if (covered && !eng.Paused()) {
        s.pausedByAd = true;
        eng.Pause();
    } else if (!covered && s.pausedByAd) {
        s.pausedByAd = false;
        eng.Resume();
    }
    s.sdk->Pump(s.clock);
}

}  // namespace

SimulatedAds* AttachSimulatedAds(Engine& engine, bool drawPanels) {
    auto* sdk = dynamic_cast<SimulatedAds*>(&engine.Ads());
    if (sdk == nullptr) {
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->engine = &engine;
    state->sdk = sdk;
    state->clock = engine.GetTime().time;
    engine.AddSystem(FramePhase::Input, [state] { OnInput(*state); });
    engine.AddSystem(FramePhase::EndOfFrame, [state] { OnEndOfFrame(*state); });
    if (drawPanels) {
        state->painter = std::make_unique<AdsPainter>();
        engine.AddSystem(FramePhase::Interface, [state] {
            Engine& eng = *state->engine;
            state->painter->Draw(*state->sdk, eng.ScreenWidth(), eng.ScreenHeight(),
                                 eng.InterfaceDrawList());
        });
    }
    return sdk;
}

}  // namespace engine::ads
