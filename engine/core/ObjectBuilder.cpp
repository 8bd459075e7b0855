#include "engine/core/ObjectBuilder.h"

namespace engine {

namespace {
constexpr int kMaxTemplateDepth = 16;

void ReadTransform(Object& o, const Json& def) {
    if (auto p = def.find("position"); p != def.end() && p->is_array() && p->size() == 3) {
        o.SetLocalPosition({(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()});
    }
    if (auto r = def.find("rotation"); r != def.end() && r->is_array() && r->size() == 3) {
        o.SetLocalEulerAngles({(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>()});
    }
    if (auto s = def.find("scale"); s != def.end()) {
        if (s->is_number()) {
            o.SetLocalScale(Vec3(s->get<float>()));
        } else if (s->is_array() && s->size() == 3) {
            o.SetLocalScale({(*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>()});
        }
    }
}
}  // namespace

Object* ObjectBuilder::Build(const Json& def, Object* parent, LoadContext& ctx, int depth) {
    if (!def.is_object()) {
        return nullptr;
    }
    Object* o = nullptr;
    if (auto p = def.find("prefab"); p != def.end() && p->is_string()) {
        const Json* inner = resources_.GetJson(p->get<std::string>());
        if (inner == nullptr || depth >= kMaxTemplateDepth) {
            log_.Error("missing template " + p->get<std::string>());
            return nullptr;
        }
        // The nested template resolves its own references against its own root.
        LoadContext innerCtx{world_, resources_, registry_, nullptr, {}};
        o = Build(*inner, parent, innerCtx, depth + 1);
        if (o == nullptr) {
            return nullptr;
        }
        innerCtx.templateRoot = o;
        for (auto& f : innerCtx.deferred)
            f();
    } else {
        o = world_.Create(def.value("name", std::string("Object")), parent);
    }
    if (auto n = def.find("name"); n != def.end() && n->is_string())
        o->SetName(n->get<std::string>());
    if (auto t = def.find("tag"); t != def.end() && t->is_string())
        o->SetTag(t->get<std::string>());
    if (auto l = def.find("layer"); l != def.end() && l->is_number())
        o->SetLayer(l->get<int>());
    if (auto a = def.find("active"); a != def.end() && a->is_boolean())
        o->SetActive(a->get<bool>());
    ReadTransform(*o, def);
    if (auto c = def.find("components"); c != def.end()) {
        AddComponents(*o, *c, ctx);
    }
    if (auto ch = def.find("children"); ch != def.end() && ch->is_array()) {
        for (const Json& child : *ch) {
            Build(child, o, ctx, depth);
        }
    }
    return o;
}

void ObjectBuilder::AddComponents(Object& o, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        return;
    }
    for (const Json& c : list) {
        const std::string type = c.value("type", std::string());
        if (const BehaviourType* bt = registry_.Find(type)) {
            std::unique_ptr<Behaviour> b = registry_.Create(type);
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type")
                    continue;
                if (auto f = bt->fields.find(it.key()); f != bt->fields.end()) {
                    f->second(*b, it.value(), ctx);
                } else {
                    log_.Error("unknown field " + type + "." + it.key() + " on " + o.Name());
                }
            }
            o.Attach(std::move(b));
        } else if (const auto* reader = registry_.FindComponentKind(type)) {
            (*reader)(o, c, ctx);
        } else {
            log_.Error("unknown component type " + type + " on " + o.Name());
        }
    }
}

Object* ObjectBuilder::InstantiateDefinition(const Json& definition, const Vec3& position,
                                             const Quat& rotation, Object* parent) {
    world_.BeginInstantiate();
    LoadContext ctx{world_, resources_, registry_, nullptr, {}};
    Object* o = Build(definition, nullptr, ctx, 0);
    if (o != nullptr) {
        ctx.templateRoot = o;
        for (auto& f : ctx.deferred)
            f();
        o->SetPosition(position);
        o->SetRotation(rotation);
        if (parent != nullptr) {
            o->SetParent(parent, true);
        }
    }
    world_.EndInstantiate();
    return o;
}

Object* ObjectBuilder::Instantiate(std::string_view templatePath, const Vec3& position,
                                   const Quat& rotation, Object* parent) {
    const Json* def = resources_.GetJson(templatePath);
    if (def == nullptr) {
        log_.Error("missing template " + std::string(templatePath));
        return nullptr;
    }
    return InstantiateDefinition(*def, position, rotation, parent);
}

void ObjectBuilder::BuildSceneObjects(const Json& scene, LoadContext& ctx, int depth) {
    auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) {
        return;
    }
    for (const Json& def : *objects) {
        auto include = def.find("include");
        if (include == def.end() || !include->is_string()) {
            Build(def, nullptr, ctx, 0);
            continue;
        }
        // A part of a scene kept in its own file; its objects are scene objects like the rest.
        const Json* part = resources_.GetJson(include->get<std::string>());
        if (part == nullptr || depth >= kMaxTemplateDepth) {
            log_.Error("missing scene part " + include->get<std::string>());
            continue;
        }
        BuildSceneObjects(*part, ctx, depth + 1);
    }
}

bool ObjectBuilder::LoadScene(std::string_view name) {
    const Json* scene = resources_.GetJson("Scenes/" + std::string(name));
    if (scene == nullptr) {
        log_.Error("missing scene " + std::string(name));
        return false;
    }
    world_.BeginInstantiate();
    LoadContext ctx{world_, resources_, registry_, nullptr, {}};
    BuildSceneObjects(*scene, ctx, 0);
    for (auto& f : ctx.deferred)
        f();
    world_.EndInstantiate();
    return true;
}

}  // namespace engine
