#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class World;
class Resources;
class BehaviourRegistry;

/// What building objects from data needs: where references resolve, the work that must
/// wait until the whole tree exists (references to objects, button bindings), and where in
/// which file the reader is, so that every complaint about the data names both.
struct LoadContext {
    World& world;
    Resources& resources;
    BehaviourRegistry& registry;
    Log& log;
    Object* templateRoot = nullptr;  ///< null when loading a scene
    std::vector<std::function<void()>> deferred;
    std::string file;   ///< the resource being read, such as "Scenes/MainGame"
    std::string place;  ///< where in it, such as "objects[2].children[0].components[1]"

    /// A path as data writes it: inside a template it is relative to the template's root
    /// ("" is the root itself), in a scene it is a scene path.
    Object* Resolve(std::string_view path) const;
    /// One log line: "<file> <place>: <problem>".
    void Complain(std::string_view problem) const;
};

/// Appends to LoadContext::place for as long as it lives.
class PlaceScope {
  public:
    PlaceScope(LoadContext& ctx, std::string_view part);
    PlaceScope(LoadContext& ctx, std::string_view key, size_t index);
    ~PlaceScope() { ctx_.place.resize(length_); }
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;

  private:
    LoadContext& ctx_;
    size_t length_;
};

// Reading a public field from its data value. A value of the wrong type or out of range is
// reported through the context and leaves `out` as it was. --------------------------------
void ReadField(const Json& j, int& out, LoadContext&);
void ReadField(const Json& j, float& out, LoadContext&);
void ReadField(const Json& j, bool& out, LoadContext&);
void ReadField(const Json& j, std::string& out, LoadContext&);
void ReadField(const Json& j, Vec2& out, LoadContext&);
void ReadField(const Json& j, Vec3& out, LoadContext&);
void ReadField(const Json& j, Vec4& out, LoadContext&);
void ReadField(const Json& j, Quat& out, LoadContext&);  ///< Euler degrees [x, y, z]
void ReadField(const Json& j, ObjectRef& out, LoadContext&);
/// Longer lists than this are cut there, with a complaint.
inline constexpr size_t kMaxDataListLength = 100000;
/// A list of references: each element resolves once the tree exists, in place.
void ReadField(const Json& j, std::vector<ObjectRef>& out, LoadContext& ctx);
template <class T>
void ReadField(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Complain("expected a list");
        return;
    }
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        if (i == kMaxDataListLength) {
            ctx.Complain("list cut at " + std::to_string(kMaxDataListLength) + " entries");
            break;
        }
        PlaceScope at(ctx, "", i);
        T v{};
        ReadField(j[i], v, ctx);
        out.push_back(std::move(v));
    }
}
template <class T, size_t N>
void ReadField(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Complain("expected a list");
        return;
    }
    for (size_t i = 0; i < N && i < j.size(); ++i) {
        PlaceScope at(ctx, "", i);
        ReadField(j[i], out[i], ctx);
    }
}
/// The field `key` of a component's data, when it is there: the way component readers take
/// their settings, so that a wrong value is one line in the log and the default stays.
template <class T>
void ReadKey(const Json& data, std::string_view key, T& out, LoadContext& ctx) {
    if (!data.is_object()) {
        return;
    }
    if (auto it = data.find(key); it != data.end()) {
        PlaceScope at(ctx, key);
        ReadField(*it, out, ctx);
    }
}

/// One entry of a reader's key table: a key of the component's data and the field it fills.
class KeyInto {
  public:
    // Implicit, so that a table is written as {key, field} pairs.
    template <class T>
    KeyInto(std::string_view key, T& out)
        : key_(key),
          out_(&out),
          read_([](const Json& data, std::string_view name, void* field, LoadContext& ctx) {
              ReadKey(data, name, *static_cast<T*>(field), ctx);
          }) {}

    void Read(const Json& data, LoadContext& ctx) const { read_(data, key_, out_, ctx); }

  private:
    std::string_view key_;
    void* out_;
    void (*read_)(const Json&, std::string_view, void*, LoadContext&);
};

/// Reads a table of keys into their fields in order, each as ReadKey does:
/// `ReadKeys(j, ctx, {{"mass", s.mass}, {"gravity", s.useGravity}});`
inline void ReadKeys(const Json& data, LoadContext& ctx, std::initializer_list<KeyInto> keys) {
    for (const KeyInto& k : keys) {
        k.Read(data, ctx);
    }
}

struct BehaviourType {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::map<std::string, std::function<void(Behaviour&, const Json&, LoadContext&)>, std::less<>>
        fields;
    std::map<std::string, std::function<void(Behaviour&, int)>, std::less<>> messages;
};

template <class T>
class BehaviourTypeBuilder {
  public:
    explicit BehaviourTypeBuilder(BehaviourType& type) : type_(type) {}

    template <class F>
    BehaviourTypeBuilder& Field(std::string name, F T::*member) {
        type_.fields[std::move(name)] = [member](Behaviour& b, const Json& j, LoadContext& ctx) {
            ReadField(j, static_cast<T&>(b).*member, ctx);
        };
        return *this;
    }
    BehaviourTypeBuilder& Message(std::string name, void (T::*fn)(int)) {
        type_.messages[std::move(name)] = [fn](Behaviour& b, int arg) {
            (static_cast<T&>(b).*fn)(arg);
        };
        return *this;
    }
    BehaviourTypeBuilder& Message(std::string name, void (T::*fn)()) {
        type_.messages[std::move(name)] = [fn](Behaviour& b, int) { (static_cast<T&>(b).*fn)(); };
        return *this;
    }
    BehaviourTypeBuilder& Message(std::string name, void (T::*fn)(bool)) {
        type_.messages[std::move(name)] = [fn](Behaviour& b, int arg) {
            (static_cast<T&>(b).*fn)(arg != 0);
        };
        return *this;
    }

  private:
    BehaviourType& type_;
};

/// Behaviour classes by name, their public fields and the named messages they answer, and
/// the component kinds that data may list (each module adds its own).
class BehaviourRegistry {
  public:
    using ComponentReader = std::function<void(Object&, const Json&, LoadContext&)>;

    BehaviourRegistry();

    template <class T>
    BehaviourTypeBuilder<T> Add(std::string name) {
        BehaviourType& t = types_[name];
        t.name = name;
        t.create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
        classOf_[&typeid(T)] = name;
        return BehaviourTypeBuilder<T>(t);
    }
    const BehaviourType* Find(std::string_view name) const;
    void AddComponentKind(std::string name, ComponentReader reader);
    const ComponentReader* FindComponentKind(std::string_view name) const;

    /// A behaviour of a registered class, with its class name set.
    std::unique_ptr<Behaviour> Create(std::string_view name) const;
    /// Adds a behaviour made in code and names its class, so that it answers messages.
    template <class T>
    T& AddBehaviour(Object& object) {
        auto b = std::make_unique<T>();
        T& ref = *b;
        if (auto it = classOf_.find(&typeid(T)); it != classOf_.end()) {
            Name(ref, it->second);
        }
        object.Attach(std::move(b));
        return ref;
    }

    /// Delivers a named message synchronously to every behaviour of `target` whose class
    /// answers it. Returns how many did; none is not an error.
    int Send(Object& target, std::string_view message, int arg) const;

  private:
    static void Name(Behaviour& b, const std::string& name);
    std::map<std::string, BehaviourType, std::less<>> types_;
    std::map<const std::type_info*, std::string> classOf_;
    std::map<std::string, ComponentReader, std::less<>> componentKinds_;
};

}  // namespace engine
