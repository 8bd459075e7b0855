/*
 * Captures its object when the sphere is within its footprint: the object is renamed at once and
 * removed after kRemoveDelay. The gate in MakeCube::shared is shared by all instances, so one
 * capture holds back the others while it is above 0.
 */
#include "game/Scripts/Sub/MagneticToPosScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "game/Scripts/MakeCube.h"
#include "game/Scripts/SceneNames.h"

namespace game {

namespace {
constexpr std::string_view kSphereName = "Sphere(Clone)";
constexpr std::string_view kCapturedName = names::kGone;
}  // namespace

// Compares x and z only, as height is tested by the caller. At scale 80 the x reach is 1.52, at
// 160 it is 3.04.
bool MagneticToPosScript::SphereInFootprint(const engine::Object& sphere) const {
    const engine::Object& self = GetObject();
    const engine::Vec3 here = self.Position();
    const engine::Vec3 there = sphere.Position();
    const engine::Vec3 scale = self.LocalScale();
    // Exactly on the edge still counts as inside.
    return std::fabs(here.x - there.x) <= scale.x / kReferenceScale * kReachX &&
           std::fabs(here.z - there.z) <= scale.z / kReferenceScale * kReachZ;
}

void MagneticToPosScript::OnFrame() {
    if (MakeCube::shared.TriggerDelayTime > 0.0f) {
        return;
    }
    engine::Object* sphere = Eng().Find(kSphereName);
    // Updated before the early return, so a vanished sphere also clears the reference that
    // UpdateMoveObject uses.
    MastPlayerObj = sphere != nullptr ? sphere->Ref() : engine::ObjectRef();
    if (sphere == nullptr) {
        return;
    }
    engine::Object& self = GetObject();
    if (self.Position().y > kMaxHeight || !SphereInFootprint(*sphere)) {
        return;
    }
    self.SetName(std::string(kCapturedName));
    Eng().Remove(self, kRemoveDelay);
    MakeCube::shared.TriggerDelayTime = kGateTime;
}

void MagneticToPosScript::UpdateMoveObject(float) {
    engine::Object* sphere = MastPlayerObj.Get();
    if (sphere == nullptr) {
        return;
    }
    // A share of the remaining gap, about 0.18 for a 0.02 second frame; the clamp keeps a long
    // frame from overshooting the sphere.
    const float t = std::clamp(kPullRate * Eng().GetTime().deltaTime, 0.0f, 1.0f);
    engine::Object& self = GetObject();
    const engine::Vec3 here = self.Position();
    self.SetPosition(here + t * (sphere->Position() - here));
}

}  // namespace game
