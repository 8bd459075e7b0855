#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics::detail {

class WorldImpl;

struct QueryFilter {
    QueryTriggers triggers = QueryTriggers::Include;
    uint32_t layerMask = kAllLayers;
};

// The world is not changed, but Bullet's overlap test is not a const member.
void OverlapSphere(WorldImpl& world, glm::vec3 centre, float radius, QueryFilter filter,
                   std::vector<QueryHit>& out);
void RaycastAll(const WorldImpl& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                QueryFilter filter, std::vector<QueryHit>& out);
void SphereCastAll(WorldImpl& world, glm::vec3 origin, float radius, glm::vec3 direction,
                   float maxDistance, QueryFilter filter, std::vector<QueryHit>& out);

}  // namespace engine::physics::detail
