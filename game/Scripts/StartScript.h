#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The boot object. Its class-level flags are the ad requests that every scene raises and
/// the boot object serves, one per frame.
class StartScript : public engine::BehaviourOf<StartScript> {
  public:
    static inline bool BannerViewCloseFlag = false;
    static inline bool BannerViewReloadFlag = false;
    static inline bool InterstitialShowFlag = false;
    static inline bool InterstitialReloadFlag = false;
    static inline bool CallShowPrivacyFlag = false;
    static inline bool PrivacyButtonFlag = false;
    static inline float StartTimeOrg = 7.0f;
    static inline float StartTime = 7.0f;
};

}  // namespace game
