/*
 * Turns JSON definitions into live objects of a World, for single templates and for whole scenes.
 * Each load opens a LoadScope, makes a LoadContext, lets Build walk the data recursively, and then
 * runs the object references queued on the way, once their targets exist. Build and BuildTemplate
 * call each other; a nested template gets its own context and root, while an included scene part
 * shares the scene's. The counters in budget_ are shared by whatever is nested in the outermost
 * load. A problem in the data is reported through the context and costs only the piece concerned.
 */
#include "engine/core/ObjectBuilder.h"

namespace engine {

namespace {

// Limits that keep hostile or broken data from exhausting the stack or the memory. Real
// scenes stay far below them.
constexpr int kMaxTemplateDepth = 16;  ///< templates inside templates, scene parts in parts
// Counted afresh from 0 inside each template, so the two depth limits multiply: template depths 0
// to 16 give up to 17 definitions of 64 levels each in one chain of Build calls.
constexpr int kMaxNesting = 64;        ///< children inside children
constexpr int kMaxObjectsPerLoad = 10000;
constexpr int kMaxIncludesPerLoad = 64;        ///< scene parts in one scene load
constexpr int kMaxTemplateUsesPerLoad = 1000;  ///< "prefab" entries in one load
constexpr int kMaxComponentsPerObject = 64;

// The position starts from the object's present value, so a coordinate the read leaves alone keeps
// what a template gave it.
void ReadTransform(Object& o, const Json& def, LoadContext& ctx) {
    if (def.contains("position")) {
        Vec3 position = o.LocalPosition();
        ReadKey(def, "position", position, ctx);
        o.SetLocalPosition(position);
    }
    // Starts from zero and not from the present angles: an axis the read does not fill becomes 0
    // degrees, whatever the template had.
    if (def.contains("rotation")) {
        Vec3 euler(0.0f);
        ReadKey(def, "rotation", euler, ctx);
        o.SetLocalEulerAngles(euler);
    }
    // One number scales the three axes alike, so 2 gives (2, 2, 2); otherwise the value is read as
    // a list over the present scale.
    if (auto s = def.find("scale"); s != def.end()) {
        if (s->is_number()) {
            float uniform = 1.0f;
            ReadKey(def, "scale", uniform, ctx);
            o.SetLocalScale(Vec3(uniform));
        } else {
            Vec3 scale = o.LocalScale();
            ReadKey(def, "scale", scale, ctx);
            o.SetLocalScale(scale);
        }
    }
}

}  // namespace

/// A top-level load: creation handlers wait until it is over, and its budget starts fresh.
class ObjectBuilder::LoadScope {
  public:
    // Only the outermost scope clears the budget. A load started while another is under way adds
    // to the same totals, so nesting loads does not get round the limits.
    explicit LoadScope(ObjectBuilder& builder) : builder_(builder) {
        if (builder_.loads_++ == 0) {
            builder_.budget_ = Budget{};
        }
        builder_.world_.BeginInstantiate();
    }
    // The count drops before EndInstantiate, so a load started from inside the outermost scope's
    // call finds loads_ at 0 and gets a fresh budget.
    ~LoadScope() {
        --builder_.loads_;
        builder_.world_.EndInstantiate();
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

  private:
    ObjectBuilder& builder_;
};

ObjectBuilder::ObjectBuilder(World& world, Resources& resources, BehaviourRegistry& registry,
                             Log& log)
    : world_(world), resources_(resources), registry_(registry), log_(log) {}

ObjectBuilder::~ObjectBuilder() = default;

// The root starts as null, which makes references resolve from the world until a caller sets it.
// The file name is copied, so the context does not depend on the caller's string.
LoadContext ObjectBuilder::Context(std::string_view file) {
    return LoadContext{world_, resources_, registry_, log_, nullptr, {}, std::string(file), {}};
}

// Runs the lookups that ReadField queued for object references. They hold the context and the
// fields to fill by reference, so this must run while both still exist, and after templateRoot is
// set where there is one. A lookup queued during the loop would land in the emptied list and not
// run here.
void ObjectBuilder::Resolve(LoadContext& ctx) {
    // Resolving may not add more work, but take the list first all the same.
    std::vector<std::function<void()>> deferred;
    deferred.swap(ctx.deferred);
    for (auto& f : deferred) {
        f();
    }
}

// Makes the object first, from a template or empty, then lays this definition's own keys over it,
// and last adds its components and children to those the template brought. `depth` counts the
// templates entered, `nesting` the child levels within the present one. Null means that this entry
// produced no object; callers carry on with the next.
Object* ObjectBuilder::Build(const Json& def, Object* parent, LoadContext& ctx, int depth,
                             int nesting) {
    if (!def.is_object()) {
        ctx.Complain(std::string("expected an object definition, found ") + def.type_name());
        return nullptr;
    }
    if (nesting >= kMaxNesting) {
        ctx.Complain("children nested deeper than " + std::to_string(kMaxNesting) +
                     " levels; left out");
        return nullptr;
    }
    // The increment inside the test limits this to one message: at 10000 the counter matches, the
    // line is logged and the counter becomes 10001, so later calls return silently.
    if (budget_.objects >= kMaxObjectsPerLoad) {
        if (budget_.objects++ == kMaxObjectsPerLoad) {
            ctx.Complain("more than " + std::to_string(kMaxObjectsPerLoad) +
                         " objects in one load; the rest left out");
        }
        return nullptr;
    }
    Object* o = nullptr;
    // The object is not counted here, because the Build call inside BuildTemplate does that. A
    // chain of three templates, each the "prefab" of the next, ends in one Create and counts as
    // one object.
    if (auto p = def.find("prefab"); p != def.end()) {
        o = BuildTemplate(*p, parent, ctx, depth);
        if (o == nullptr) {
            return nullptr;
        }
    } else {
        ++budget_.objects;
        o = world_.Create("Object", parent);
    }
    std::string name = o->Name();
    ReadKey(def, "name", name, ctx);
    o->SetName(std::move(name));
    std::string tag = o->Tag();
    ReadKey(def, "tag", tag, ctx);
    o->SetTag(std::move(tag));
    // The range is checked before SetLayer is called, so a value such as 32 is reported and the
    // object keeps the layer it had.
    if (def.contains("layer")) {
        int layer = o->Layer();
        ReadKey(def, "layer", layer, ctx);
        if (layer < 0 || layer > 31) {
            PlaceScope at(ctx, "layer");
            ctx.Complain("layer must be 0 to 31");
        } else {
            o->SetLayer(layer);
        }
    }
    bool active = o->ActiveSelf();
    ReadKey(def, "active", active, ctx);
    o->SetActive(active);
    ReadTransform(*o, def, ctx);
    if (auto c = def.find("components"); c != def.end()) {
        PlaceScope at(ctx, "components");
        AddComponents(*o, *c, ctx);
    }
    if (auto ch = def.find("children"); ch != def.end()) {
        if (!ch->is_array()) {
            PlaceScope at(ctx, "children");
            ctx.Complain(std::string("expected a list, found ") + ch->type_name());
        } else {
            // Each scope lasts for one pass, which gives complaints a place such as
            // objects[3].children[2]. Only `nesting` grows, since the children belong to the same
            // template. A child that fails does not stop its siblings.
            for (size_t i = 0; i < ch->size(); ++i) {
                PlaceScope at(ctx, "children", i);
                Build((*ch)[i], o, ctx, depth, nesting + 1);
            }
        }
    }
    return o;
}

// The template is built and its references are bound before this returns, so they cannot see the
// children that the outer definition adds afterwards.
Object* ObjectBuilder::BuildTemplate(const Json& ref, Object* parent, LoadContext& ctx, int depth) {
    PlaceScope at(ctx, "prefab");
    if (!ref.is_string()) {
        ctx.Complain(std::string("expected a template path, found ") + ref.type_name());
        return nullptr;
    }
    const std::string path = ref.get<std::string>();
    // This ends a template that names itself as its own "prefab": depths 0 to 15 pass, depth 16 is
    // refused, and the null travels back up the chain, so no object is made.
    if (depth >= kMaxTemplateDepth) {
        ctx.Complain("templates nested deeper than " + std::to_string(kMaxTemplateDepth) +
                     " levels at \"" + path + "\"; left out");
        return nullptr;
    }
    // Counted before the lookup, so a missing template uses up the budget too. The 1000th use
    // still passes.
    if (++budget_.templateUses > kMaxTemplateUsesPerLoad) {
        ctx.Complain("more than " + std::to_string(kMaxTemplateUsesPerLoad) +
                     " template uses in one load at \"" + path + "\"; left out");
        return nullptr;
    }
    const Json* inner = resources_.GetJson(path);
    if (inner == nullptr) {
        ctx.Complain("missing template " + path);
        return nullptr;
    }
    // The nested template resolves its own references against its own root.
    LoadContext innerCtx = Context(path);
    Object* o = Build(*inner, parent, innerCtx, depth + 1, 0);
    if (o != nullptr) {
        // The root must be set before resolving; with a null root the paths would be searched from
        // the world and could miss this copy.
        innerCtx.templateRoot = o;
        Resolve(innerCtx);
    }
    return o;
}

void ObjectBuilder::AddComponents(Object& o, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Complain(std::string("expected a list, found ") + list.type_name());
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // The index goes straight behind the "components" that Build put in the place, as in
        // components[2]. It is cut off again after each entry, and also before the break, so that
        // later complaints do not carry it.
        std::string& place = ctx.place;
        const size_t keep = place.size();
        place += '[' + std::to_string(i) + ']';
        // Counts the entries of this list: 0 to 63 are read, and entry 64 brings one complaint and
        // ends the loop.
        if (i >= static_cast<size_t>(kMaxComponentsPerObject)) {
            ctx.Complain("more than " + std::to_string(kMaxComponentsPerObject) +
                         " components on one object; the rest left out");
            place.resize(keep);
            break;
        }
        AddComponent(o, list[i], ctx);
        place.resize(keep);
    }
}

// Behaviour types are looked up before component kinds, so a name registered as both is built as a
// behaviour. An unknown field is reported and the others are still set.
void ObjectBuilder::AddComponent(Object& o, const Json& c, LoadContext& ctx) {
    if (!c.is_object()) {
        ctx.Complain(std::string("expected a component, found ") + c.type_name());
        return;
    }
    std::string type;
    ReadKey(c, "type", type, ctx);
    if (const BehaviourType* bt = registry_.Find(type)) {
        std::unique_ptr<Behaviour> b = registry_.Create(type);
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type")
                continue;
            PlaceScope at(ctx, it.key());
            if (auto f = bt->fields.find(it.key()); f != bt->fields.end()) {
                f->second(*b, it.value(), ctx);
            } else {
                ctx.Complain("unknown field " + type + "." + it.key() + " on " + o.Name());
            }
        }
        // Attached only after its fields are read, so plain values are in place by then; object
        // references are filled later, in Resolve. Moving the pointer leaves the behaviour at its
        // address, so the queued lookups still point at its fields.
        o.Attach(std::move(b));
    } else if (const auto* reader = registry_.FindComponentKind(type)) {
        // Only the JSON library's exceptions are caught. Whatever the reader had added to the
        // object before it threw stays there.
        try {
            (*reader)(o, c, ctx);
        } catch (const Json::exception& e) {
            // A module's reader that reads a value without checking its type.
            ctx.Complain(std::string("unreadable ") + type + ": " + e.what());
        }
    } else {
        ctx.Complain("unknown component type \"" + type + "\" on " + o.Name());
    }
}

Object* ObjectBuilder::InstantiateDefinition(const Json& definition, const Vec3& position,
                                             const Quat& rotation, Object* parent) {
    return InstantiateDefinition(definition, "(definition)", position, rotation, parent);
}

// Builds a root, binds its references, places it in the world and only then hangs it under
// `parent`, keeping that placement. The position and rotation passed in replace those in the
// definition; its scale stays.
Object* ObjectBuilder::InstantiateDefinition(const Json& definition, std::string_view file,
                                             const Vec3& position, const Quat& rotation,
                                             Object* parent) {
    // Declared first and so destroyed last: creation handlers wait until the object has its final
    // place and parent.
    LoadScope scope(*this);
    LoadContext ctx = Context(file);
    Object* o = Build(definition, nullptr, ctx, 0, 0);
    if (o != nullptr) {
        ctx.templateRoot = o;
        Resolve(ctx);
        o->SetPosition(position);
        o->SetRotation(rotation);
        if (parent != nullptr) {
            o->SetParent(parent, true);
        }
    }
    return o;
}

// The lookup comes before any scope or context exists, so a missing template is logged directly
// and does not touch the budget.
Object* ObjectBuilder::Instantiate(std::string_view templatePath, const Vec3& position,
                                   const Quat& rotation, Object* parent) {
    const Json* def = resources_.GetJson(templatePath);
    if (def == nullptr) {
        log_.Error("missing template " + std::string(templatePath));
        return nullptr;
    }
    return InstantiateDefinition(*def, templatePath, position, rotation, parent);
}

// `depth` counts scene parts here, not templates; Build starts each entry with both of its own
// counts at 0.
void ObjectBuilder::BuildSceneObjects(const Json& scene, LoadContext& ctx, int depth) {
    if (!scene.is_object()) {
        ctx.Complain(std::string("expected a scene object, found ") + scene.type_name());
        return;
    }
    auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) {
        ctx.Complain("no \"objects\" list");
        return;
    }
    for (size_t i = 0; i < objects->size(); ++i) {
        const Json& def = (*objects)[i];
        PlaceScope at(ctx, "objects", i);
        // An entry that is not an object goes to Build as well, which reports it at its place in
        // the list.
        auto include = def.is_object() ? def.find("include") : def.end();
        if (!def.is_object() || include == def.end()) {
            Build(def, nullptr, ctx, 0, 0);
            continue;
        }
        IncludePart(*include, ctx, depth);
    }
}

void ObjectBuilder::IncludePart(const Json& ref, LoadContext& ctx, int depth) {
    PlaceScope at(ctx, "include");
    if (!ref.is_string()) {
        ctx.Complain(std::string("expected a scene part path, found ") + ref.type_name());
        return;
    }
    const std::string path = ref.get<std::string>();
    if (depth >= kMaxTemplateDepth) {
        ctx.Complain("scene parts nested deeper than " + std::to_string(kMaxTemplateDepth) +
                     " levels at \"" + path + "\"; left out");
        return;
    }
    // The depth limit alone would not be enough: a part that includes itself twice would double at
    // each level. The total stops that after 64 parts.
    if (++budget_.includes > kMaxIncludesPerLoad) {
        ctx.Complain("more than " + std::to_string(kMaxIncludesPerLoad) +
                     " scene parts in one scene at \"" + path + "\"; left out");
        return;
    }
    const Json* part = resources_.GetJson(path);
    if (part == nullptr) {
        ctx.Complain("missing scene part " + path);
        return;
    }
    // A part of a scene kept in its own file; its objects are scene objects like the rest,
    // and its references are scene paths, resolved with the scene's.
    std::string file = path;
    std::string place;
    // While the part is built, complaints name its file and start from an empty place; the same
    // swaps afterwards put the scene's back. The queued references stay in the one shared context.
    file.swap(ctx.file);
    place.swap(ctx.place);
    BuildSceneObjects(*part, ctx, depth + 1);
    file.swap(ctx.file);
    place.swap(ctx.place);
}

// References are resolved once, after the objects of the scene and its parts exist, so they may
// point forwards or across files. True means that the scene was found, even if some entries were
// left out.
bool ObjectBuilder::LoadScene(std::string_view name) {
    const std::string file = "Scenes/" + std::string(name);
    const Json* scene = resources_.GetJson(file);
    if (scene == nullptr) {
        log_.Error("missing scene " + std::string(name));
        return false;
    }
    LoadScope scope(*this);
    LoadContext ctx = Context(file);
    BuildSceneObjects(*scene, ctx, 0);
    Resolve(ctx);
    return true;
}

}  // namespace engine
