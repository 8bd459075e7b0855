#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Keeps the camera from clipping into solid geometry between its pivot and itself.
class ProtectCameraFromWallClip : public engine::BehaviourOf<ProtectCameraFromWallClip> {
  public:
    /// The closest the camera may come to its pivot; shared by every rig.
    static inline float closestDistance1 = 0.5f;
};

}  // namespace game
