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
    ObjectBuilder(World& world, Resources& resources, BehaviourRegistry& registry, Log& log);
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    /// A copy of the template at a world position and rotation, a root of the scene (or a
    /// child of `parent`, keeping that world placement). nullptr, with a logged line naming
    /// the template, when it does not exist.
    Object* Instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr);
    /// Builds one object definition (and its subtree) as a template copy; `file` names it in
    /// complaints about its data.
    Object* InstantiateDefinition(const Json& definition, const Vec3& position,
                                  const Quat& rotation, Object* parent = nullptr);
    Object* InstantiateDefinition(const Json& definition, std::string_view file,
                                  const Vec3& position, const Quat& rotation,
                                  Object* parent = nullptr);
    /// Builds every object of "Scenes/<name>". False when the scene does not exist. An entry
    /// { "include": "<path>" } in a scene's object list builds the objects of that file there.
    ///
    /// Bad data never stops a load: a value of the wrong type, an unknown component or field,
    /// a missing template or reference is one error line naming the file and the place in it,
    /// and the rest is built. Nesting, scene parts, template uses and object counts have
    /// limits; what is over them is left out, with a line.
    bool LoadScene(std::string_view name);

    /// Whether a template exists (without logging).
    bool HasTemplate(std::string_view templatePath) {
        return resources_.GetJson(templatePath) != nullptr;
    }

  private:
    /// What one top-level load has built, across its templates and scene parts.
    struct Budget {
        int objects = 0;
        int includes = 0;
        int templateUses = 0;
    };
    class LoadScope;

    LoadContext Context(std::string_view file);
    static void Resolve(LoadContext& ctx);
    Object* Build(const Json& def, Object* parent, LoadContext& ctx, int depth, int nesting);
    Object* BuildTemplate(const Json& ref, Object* parent, LoadContext& ctx, int depth);
    void BuildSceneObjects(const Json& scene, LoadContext& ctx, int depth);
    void IncludePart(const Json& ref, LoadContext& ctx, int depth);
    void AddComponents(Object& o, const Json& list, LoadContext& ctx);
    void AddComponent(Object& o, const Json& component, LoadContext& ctx);

    World& world_;
    Resources& resources_;
    BehaviourRegistry& registry_;
    Log& log_;
    Budget budget_;
    int loads_ = 0;  ///< loads under way: a template built by a creation handler nests
};

}  // namespace engine
