#include "engine/render/RenderComponents.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterRenderComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("MeshRenderer", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& r = o.AddComponent<MeshRenderer>();
        ReadKey(j, "mesh", r.mesh, ctx);
        ReadKey(j, "visible", r.visible, ctx);
        ReadKey(j, "sortingLayer", r.sortingLayer, ctx);
        ReadKey(j, "sortingOrder", r.sortingOrder, ctx);
        ReadKey(j, "color", r.color, ctx);
        std::vector<std::string> paths;
        ReadKey(j, "materials", paths, ctx);
        for (const std::string& path : paths) {
            r.materials.push_back(path.empty() ? nullptr : ctx.resources.GetMaterial(path));
        }
    });
    registry.AddComponentKind("ParticleEffect", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& p = o.AddComponent<ParticleEffect>();
        ReadKey(j, "startLifetime", p.startLifetime, ctx);
        ReadKey(j, "style", p.style, ctx);
        ReadKey(j, "count", p.count, ctx);
        ReadKey(j, "color", p.color, ctx);
    });
    registry.AddComponentKind("Camera", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& c = o.AddComponent<Camera>();
        ReadKey(j, "fieldOfView", c.fieldOfView, ctx);
        ReadKey(j, "near", c.nearPlane, ctx);
        ReadKey(j, "far", c.farPlane, ctx);
        ReadKey(j, "main", c.isMain, ctx);
    });
    registry.AddComponentKind("LineRenderer", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& l = o.AddComponent<LineRenderer>();
        ReadKey(j, "width", l.width, ctx);
    });
    registry.AddComponentKind("Light", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& light = o.AddComponent<Light>();
        ReadKey(j, "color", light.color, ctx);
        ReadKey(j, "ambient", light.ambient, ctx);
        ReadKey(j, "intensity", light.intensity, ctx);
        ReadKey(j, "shadows", light.shadows, ctx);
    });
}

}  // namespace engine
