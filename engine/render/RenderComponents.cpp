/*
 * Connects the component names used in JSON to functions that build the components. Each function
 * adds its component to the object first, then hands the reading helpers references to that
 * component's fields, so values land in place. The functions capture nothing and work only from
 * the object, JSON and load context they are given.
 */
#include "engine/render/RenderComponents.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterRenderComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("MeshRenderer", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& r = o.AddComponent<MeshRenderer>();
        ReadKeys(j, ctx,
                 {{"mesh", r.mesh},
                  {"visible", r.visible},
                  {"sortingLayer", r.sortingLayer},
                  {"sortingOrder", r.sortingOrder},
                  {"color", r.color}});
        // The JSON holds paths while the component holds loaded materials, so the list goes
        // through a temporary.
        std::vector<std::string> paths;
        ReadKey(j, "materials", paths, ctx);
        for (const std::string& path : paths) {
            // An empty path still takes a slot, as null, so later materials keep their index: "a",
            // "", "b" gives three entries with the middle one null.
            r.materials.push_back(path.empty() ? nullptr : ctx.resources.GetMaterial(path));
        }
    });
    registry.AddComponentKind("ParticleEffect", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& p = o.AddComponent<ParticleEffect>();
        ReadKeys(j, ctx,
                 {{"startLifetime", p.startLifetime},
                  {"style", p.style},
                  {"count", p.count},
                  {"color", p.color}});
    });
    registry.AddComponentKind("Camera", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& c = o.AddComponent<Camera>();
        // Some keys differ from the field names, such as "near" for nearPlane and "main" for
        // isMain; renaming a field must leave its key alone.
        ReadKeys(j, ctx,
                 {{"fieldOfView", c.fieldOfView},
                  {"near", c.nearPlane},
                  {"far", c.farPlane},
                  {"main", c.isMain}});
    });
    registry.AddComponentKind("LineRenderer", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& l = o.AddComponent<LineRenderer>();
        ReadKey(j, "width", l.width, ctx);
    });
    registry.AddComponentKind("Light", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& light = o.AddComponent<Light>();
        ReadKeys(j, ctx,
                 {{"color", light.color},
                  {"ambient", light.ambient},
                  {"intensity", light.intensity},
                  {"shadows", light.shadows}});
    });
}

}  // namespace engine
