#pragma once

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

/// Builds scene objects from data: object templates ("CellsObject/MastBall") and scenes
/// ("Scenes/MainGame"). An object definition is
///   { "name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
///     "prefab" (a template to build first), "components": [ { "type": ..., fields } ],
///     "children": [ ... ] }
class ObjectBuilder {
  public:
    ObjectBuilder(World& world, Resources& resources, BehaviourRegistry& registry, Log& log)
        : world_(world), resources_(resources), registry_(registry), log_(log) {}

    /// A copy of the template at a world position and rotation, a root of the scene (or a
    /// child of `parent`, keeping that world placement). nullptr, with a logged line naming
    /// the template, when it does not exist.
    Object* Instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr);
    /// Builds one object definition (and its subtree) as a template copy.
    Object* InstantiateDefinition(const Json& definition, const Vec3& position,
                                  const Quat& rotation, Object* parent = nullptr);
    /// Builds every object of "Scenes/<name>". False when the scene does not exist. An entry
    /// { "include": "<path>" } in a scene's object list builds the objects of that file there.
    bool LoadScene(std::string_view name);

    /// Whether a template exists (without logging).
    bool HasTemplate(std::string_view templatePath) {
        return resources_.GetJson(templatePath) != nullptr;
    }

  private:
    Object* Build(const Json& def, Object* parent, LoadContext& ctx, int depth);
    void BuildSceneObjects(const Json& scene, LoadContext& ctx, int depth);
    void AddComponents(Object& o, const Json& list, LoadContext& ctx);

    World& world_;
    Resources& resources_;
    BehaviourRegistry& registry_;
    Log& log_;
};

}  // namespace engine
