#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

namespace detail {
class WorldImpl;
}

/// A rigid-body world with its own body ids. One Step() is one fixed simulation step; events of
/// that step stay readable until the next Step().
///
/// Calls with a null, stale or destroyed id do nothing, and getters then return zero values.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(glm::vec3 gravity = {0, -9.81f, 0}, const WorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Several shapes make a compound; trigger shapes never collide, they only report overlaps.
    /// Returns the null id when `shapes` is empty or holds more than kMaxShapesPerBody.
    BodyId CreateBody(const BodyDef& def, std::span<const ShapeDef> shapes);
    /// Bodies that were resting on or against it wake up. Pending trigger overlaps with it end
    /// without an exit event.
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;

    /// Switches between kinematic and dynamic (from static too); mass and inertia come back
    /// from the body's mass.
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    BodyKind Kind(BodyId id) const;

    /// Dynamic and static bodies teleport. A kinematic body moves there over the next step,
    /// which gives it the velocity to push dynamic bodies out of its way.
    void SetTransform(BodyId id, glm::vec3 position, glm::quat rotation);
    glm::vec3 Position(BodyId id) const;
    glm::quat Rotation(BodyId id) const;

    /// Rescales every shape and its offset. A sphere takes the largest scale component, a
    /// capsule its axis component for the length and the largest other one for the radius.
    void SetScale(BodyId id, glm::vec3 scale);
    glm::vec3 Scale(BodyId id) const;

    void SetLinearVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 LinearVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 AngularVelocity(BodyId id) const;

    void SetMass(BodyId id, float mass);
    float Mass(BodyId id) const;

    /// Acts over the next step only (v += F / m * dt) and wakes the body.
    void AddForce(BodyId id, glm::vec3 force);
    void AddTorque(BodyId id, glm::vec3 torque);

    /// See BodyDef::listensToTouches. The body keeps its state; its pairs are looked at anew.
    void SetListensToTouches(BodyId id, bool listens);
    bool ListensToTouches(BodyId id) const;

    void SetLayer(BodyId id, int layer);
    int Layer(BodyId id) const;
    /// Symmetric; every pair of layers collides until told otherwise.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    /// Static bodies count as sleeping: they never move.
    bool IsSleeping(BodyId id) const;
    void WakeUp(BodyId id);

    /// Exactly one simulation step of `dt` seconds.
    void Step(float dt);
    /// Solid pairs that started touching during the last step.
    const std::vector<ContactEvent>& Contacts() const;
    /// Trigger overlaps that began or ended during the last step.
    const std::vector<TriggerEvent>& Triggers() const;
    /// Dynamic bodies awake after the last step, so that a caller mirroring positions looks at
    /// those only; bodies that slept through it did not move.
    const std::vector<MovedBody>& Moved() const;

    /// Queries append to `out` in no particular order, one hit per collider.
    void OverlapSphere(glm::vec3 centre, float radius, QueryTriggers triggers,
                       std::vector<QueryHit>& out, uint32_t layerMask = kAllLayers) const;
    void RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                    QueryTriggers triggers, std::vector<QueryHit>& out,
                    uint32_t layerMask = kAllLayers) const;
    /// Colliders that already overlap the sphere at `origin` are hits at distance 0.
    void SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                       QueryTriggers triggers, std::vector<QueryHit>& out,
                       uint32_t layerMask = kAllLayers) const;

    size_t BodyCount() const;
    /// Collider pairs whose bounds overlap and that the world tests for touches each step.
    size_t PairCount() const;
    /// Kinematic and dynamic bodies that are awake.
    size_t AwakeCount() const;

    static constexpr size_t kMaxShapesPerBody = 255;

  private:
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace engine::physics
