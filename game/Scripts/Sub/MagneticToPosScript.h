#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// Removes its object when the scene object "Sphere(Clone)" lies inside the object's
/// footprint, one such capture per tenth of a second across the whole scene (the gate
/// MakeCube::shared.TriggerDelayTime). Also offers a pull of the object towards that sphere.
class MagneticToPosScript : public engine::BehaviourOf<MagneticToPosScript> {
  public:
    static constexpr float kMaxHeight = 2.0f;
    /// Footprint half-sizes at the reference scale; they grow with the local scale.
    static constexpr float kReferenceScale = 80.0f;
    static constexpr float kReachX = 1.52f;
    static constexpr float kReachZ = 2.02f;
    static constexpr float kRemoveDelay = 10.1f;
    static constexpr float kGateTime = 0.1f;
    static constexpr float kPullRate = 9.0f;

    /// The sphere tested and pulled towards; looked up every frame.
    engine::ObjectRef MastPlayerObj;

    void OnFrame() override;
    /// Moves the object a step towards the sphere; the step follows the frame time, not the
    /// argument.
    void UpdateMoveObject(float dtime);

  private:
    bool SphereInFootprint(const engine::Object& sphere) const;
};

}  // namespace game
