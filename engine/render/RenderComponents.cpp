#include "engine/core/Registry.h"
#include "engine/render/Light.h"

namespace engine {

void RegisterRenderComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("Light", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& light = o.AddComponent<Light>();
        ReadField(j.value("color", Json()), light.color, ctx);
        ReadField(j.value("ambient", Json()), light.ambient, ctx);
        light.intensity = j.value("intensity", light.intensity);
        light.shadows = j.value("shadows", light.shadows);
    });
}

}  // namespace engine
