#include "engine/core/Registry.h"

#include "engine/core/Components.h"
#include "engine/core/Physics.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

Object* LoadContext::Resolve(std::string_view path) const {
    if (templateRoot != nullptr) {
        return path.empty() ? templateRoot : templateRoot->FindPath(path);
    }
    return world.FindPath(path);
}

void ReadField(const Json& j, int& out, LoadContext&) {
    if (j.is_number())
        out = j.get<int>();
}
void ReadField(const Json& j, float& out, LoadContext&) {
    if (j.is_number())
        out = j.get<float>();
}
void ReadField(const Json& j, bool& out, LoadContext&) {
    if (j.is_boolean())
        out = j.get<bool>();
}
void ReadField(const Json& j, std::string& out, LoadContext&) {
    if (j.is_string())
        out = j.get<std::string>();
}
namespace {
template <int N, class V>
void ReadVec(const Json& j, V& out) {
    if (!j.is_array()) {
        return;
    }
    for (int i = 0; i < N && i < static_cast<int>(j.size()); ++i) {
        if (j[static_cast<size_t>(i)].is_number()) {
            out[i] = j[static_cast<size_t>(i)].template get<float>();
        }
    }
}
}  // namespace
void ReadField(const Json& j, Vec2& out, LoadContext&) {
    ReadVec<2>(j, out);
}
void ReadField(const Json& j, Vec3& out, LoadContext&) {
    ReadVec<3>(j, out);
}
void ReadField(const Json& j, Vec4& out, LoadContext&) {
    ReadVec<4>(j, out);
}
void ReadField(const Json& j, Quat& out, LoadContext&) {
    Vec3 e(0.0f);
    ReadVec<3>(j, e);
    out = QuatFromEuler(e);
}
void ReadField(const Json& j, ObjectRef& out, LoadContext& ctx) {
    if (!j.is_string()) {
        return;
    }
    // The referenced object may come later in the data; resolve once the tree exists.
    ctx.deferred.push_back([&out, path = j.get<std::string>(), &ctx] {
        Object* o = ctx.Resolve(path);
        out = o != nullptr ? o->Ref() : ObjectRef();
    });
}

namespace {

Vec3 Vec3Of(const Json& j, const char* key, Vec3 fallback) {
    if (auto it = j.find(key); it != j.end()) {
        ReadVec<3>(*it, fallback);
    }
    return fallback;
}

void ReadCollider(Object& o, const Json& j, ColliderShape shape) {
    auto& c = o.AddComponent<Collider>();
    c.shape = shape;
    c.center = Vec3Of(j, "center", c.center);
    c.size = Vec3Of(j, "size", c.size);
    c.radius = j.value("radius", c.radius);
    c.height = j.value("height", c.height);
    c.direction = j.value("direction", c.direction);
    c.isTrigger = j.value("trigger", false);
}

}  // namespace

BehaviourRegistry::BehaviourRegistry() {
    AddComponentKind("BoxCollider", [](Object& o, const Json& j, LoadContext&) {
        ReadCollider(o, j, ColliderShape::Box);
    });
    AddComponentKind("SphereCollider", [](Object& o, const Json& j, LoadContext&) {
        ReadCollider(o, j, ColliderShape::Sphere);
    });
    AddComponentKind("CapsuleCollider", [](Object& o, const Json& j, LoadContext&) {
        ReadCollider(o, j, ColliderShape::Capsule);
    });
    AddComponentKind("RigidBody", [](Object& o, const Json& j, LoadContext&) {
        auto& rb = o.AddComponent<RigidBody>();
        auto& s = rb.settings;
        s.mass = j.value("mass", s.mass);
        s.kinematic = j.value("kinematic", s.kinematic);
        s.useGravity = j.value("gravity", s.useGravity);
        s.friction = j.value("friction", s.friction);
        s.restitution = j.value("restitution", s.restitution);
        s.linearDamping = j.value("linearDamping", s.linearDamping);
        s.angularDamping = j.value("angularDamping", s.angularDamping);
        s.canSleep = j.value("canSleep", s.canSleep);
        s.freezeRotation = j.value("freezeRotation", s.freezeRotation);
        s.freezePositionY = j.value("freezePositionY", s.freezePositionY);
    });
    AddComponentKind("MeshRenderer", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = j.value("mesh", r.mesh);
        r.visible = j.value("visible", true);
        r.sortingLayer = j.value("sortingLayer", std::string());
        r.sortingOrder = j.value("sortingOrder", 0);
        if (auto c = j.find("color"); c != j.end())
            ReadVec<4>(*c, r.color);
        if (auto m = j.find("materials"); m != j.end() && m->is_array()) {
            for (const Json& path : *m) {
                r.materials.push_back(path.is_string()
                                          ? ctx.resources.GetMaterial(path.get<std::string>())
                                          : nullptr);
            }
        }
    });
    AddComponentKind("ParticleEffect", [](Object& o, const Json& j, LoadContext&) {
        auto& p = o.AddComponent<ParticleEffect>();
        p.startLifetime = j.value("startLifetime", p.startLifetime);
        p.style = j.value("style", p.style);
        p.count = j.value("count", p.count);
        if (auto c = j.find("color"); c != j.end())
            ReadVec<4>(*c, p.color);
    });
    AddComponentKind("Camera", [](Object& o, const Json& j, LoadContext&) {
        auto& c = o.AddComponent<Camera>();
        c.fieldOfView = j.value("fieldOfView", c.fieldOfView);
        c.nearPlane = j.value("near", c.nearPlane);
        c.farPlane = j.value("far", c.farPlane);
        c.isMain = j.value("main", true);
    });
    AddComponentKind("AudioSource", [](Object& o, const Json& j, LoadContext&) {
        o.AddComponent<AudioSource>().volume = j.value("volume", 1.0f);
    });
    AddComponentKind("LineRenderer", [](Object& o, const Json& j, LoadContext&) {
        auto& l = o.AddComponent<LineRenderer>();
        l.width = j.value("width", l.width);
    });
}

const BehaviourType* BehaviourRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it != types_.end() ? &it->second : nullptr;
}

void BehaviourRegistry::AddComponentKind(std::string name, ComponentReader reader) {
    componentKinds_[std::move(name)] = std::move(reader);
}

const BehaviourRegistry::ComponentReader* BehaviourRegistry::FindComponentKind(
    std::string_view name) const {
    auto it = componentKinds_.find(name);
    return it != componentKinds_.end() ? &it->second : nullptr;
}

std::unique_ptr<Behaviour> BehaviourRegistry::Create(std::string_view name) const {
    const BehaviourType* t = Find(name);
    if (t == nullptr) {
        return nullptr;
    }
    auto b = t->create();
    Name(*b, t->name);
    return b;
}

void BehaviourRegistry::Name(Behaviour& b, const std::string& name) {
    b.className_ = name;
}

int BehaviourRegistry::Send(Object& target, std::string_view message, int arg) const {
    // Handlers may add components to the target; walk a snapshot of what is there now.
    std::vector<Behaviour*> receivers;
    target.GetComponents(receivers);
    int handled = 0;
    const ObjectRef ref = target.Ref();
    for (Behaviour* b : receivers) {
        const BehaviourType* t = Find(b->ClassName());
        if (t == nullptr) {
            continue;
        }
        if (auto it = t->messages.find(message); it != t->messages.end()) {
            it->second(*b, arg);
            ++handled;
            if (!ref) {
                break;
            }
        }
    }
    return handled;
}

}  // namespace engine
