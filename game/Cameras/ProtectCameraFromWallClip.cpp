/*
 * Keeps a camera from passing through geometry behind its pivot by sliding it along the pivot's
 * local z axis. Startup records the camera, its parent as pivot and the design distance; each late
 * frame probes backwards from the pivot, picks the nearest obstructing hit and eases the current
 * distance towards it. Distance and velocity carry over between frames, so the easing continues
 * across them.
 */
#include "game/Cameras/ProtectCameraFromWallClip.h"

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsComponents.h"
#include "engine/runtime/Engine.h"

namespace game {

float ProtectCameraFromWallClip::SmoothDamp(float current, float target, float& velocity,
                                            float smoothTime, float deltaTime) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Past the target, seen from where it started: stop on it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

void ProtectCameraFromWallClip::OnStart() {
    auto* camera = GetObject().GetComponentInChildren<engine::Camera>();
    if (camera == nullptr)
        return;
    engine::Object& cam = camera->GetObject();
    m_Cam = cam.Ref();
    if (engine::Object* pivot = cam.Parent())
        m_Pivot = pivot->Ref();
    // The full offset length counts, but later frames place the camera on the z axis only: a start
    // at (3, 0, -4) becomes (0, 0, -5).
    m_OriginalDist = glm::length(cam.LocalPosition());
    m_CurrentDist = m_OriginalDist;
}

bool ProtectCameraFromWallClip::Obstructs(const engine::Collider* collider) const {
    if (collider == nullptr || collider->isTrigger)
        return false;
    const engine::RigidBody* body = collider->AttachedBody();
    // The tag is read from the attached body's object, so a collider without a body obstructs
    // whatever its own tag.
    return body == nullptr || body->GetObject().Tag() != dontClipTag;
}

void ProtectCameraFromWallClip::OnLateFrame() {
    engine::Object* cam = m_Cam.Get();
    engine::Object* pivot = m_Pivot.Get();
    if (cam == nullptr || pivot == nullptr)
        return;
    engine::PhysicsBridge& physics = Eng().Physics();

    float targetDist = m_OriginalDist;
    const engine::Vec3 forward = pivot->Forward();
    engine::Vec3 origin = pivot->Position() + forward * sphereCastRadius;
    const engine::Vec3 direction = glm::normalize(-forward);

    hits_.clear();
    physics.OverlapSphere(origin, sphereCastRadius, true, hits_);
    const bool startsInside =
        std::any_of(hits_.begin(), hits_.end(),
                    [&](const engine::PhysicsHit& h) { return Obstructs(h.collider); });
    hits_.clear();
    if (startsInside) {
        origin += forward * sphereCastRadius;
        physics.RaycastAll(origin, direction, m_OriginalDist - sphereCastRadius, true, hits_);
    } else {
        // The sweep starts one radius ahead of the pivot, so the added radius brings the sphere's
        // centre exactly to the design distance behind it.
        physics.SphereCastAll(origin, sphereCastRadius, direction,
                              m_OriginalDist + sphereCastRadius, true, hits_);
    }
    std::sort(hits_.begin(), hits_.end(),
              [](const engine::PhysicsHit& a, const engine::PhysicsHit& b) {
                  return a.distance < b.distance;
              });

    float nearest = std::numeric_limits<float>::infinity();
    bool hitSomething = false;
    for (const engine::PhysicsHit& hit : hits_) {
        if (hit.distance < nearest && Obstructs(hit.collider)) {
            nearest = hit.distance;
            // Behind the pivot local z is negative: a hit at z = -2.5 gives a distance of 2.5.
            targetDist = -pivot->InverseTransformPoint(hit.point).z;
            hitSomething = true;
        }
    }
    protecting = hitSomething;

    // Moving in and moving back out have separate times; equal distances use `returnTime`.
    const float smoothTime = m_CurrentDist > targetDist ? clipMoveTime : returnTime;
    m_CurrentDist = SmoothDamp(m_CurrentDist, targetDist, m_MoveVelocity, smoothTime,
                               Eng().GetTime().deltaTime);
    // The lower bound first: a minimum above the design distance wins.
    if (m_CurrentDist < shared.closestDistance1) {
        m_CurrentDist = shared.closestDistance1;
    } else if (m_CurrentDist > m_OriginalDist) {
        m_CurrentDist = m_OriginalDist;
    }
    cam->SetLocalPosition(engine::Vec3(0.0f, 0.0f, -m_CurrentDist));
}

}  // namespace game
