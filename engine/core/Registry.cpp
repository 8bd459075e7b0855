/*
 * Reads JSON values into typed fields, and keeps the tables of behaviour types and component kinds
 * that the data refers to by name. A plain value that does not fit is reported through LoadContext
 * and leaves its field as it was. References to objects are queued in the context instead and
 * looked up later, against the template root or the world. Behaviours made here are stamped with
 * their class name, which Send uses afterwards to find their message handlers.
 */
#include "engine/core/Registry.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

// Within a template, paths are relative to its root and an empty path means the root itself.
Object* LoadContext::Resolve(std::string_view path) const {
    if (templateRoot != nullptr) {
        return path.empty() ? templateRoot : templateRoot->FindPath(path);
    }
    return world.FindPath(path);
}

// Gives a line such as "Scenes/MainGame objects[3].layer: layer must be 0 to 31".
void LoadContext::Complain(std::string_view problem) const {
    std::string line = file.empty() ? std::string("(data)") : file;
    if (!place.empty()) {
        line += " ";
        line += place;
    }
    line += ": ";
    line += problem;
    log.Error(line);
}

// The length is taken before anything is added. The dot goes only between two non-empty parts, so
// an empty part lets an index follow directly: "targets" with index 2 becomes targets[2].
PlaceScope::PlaceScope(LoadContext& ctx, std::string_view part)
    : ctx_(ctx), length_(ctx.place.size()) {
    if (!ctx.place.empty() && !part.empty()) {
        ctx.place += '.';
    }
    ctx.place += part;
}

PlaceScope::PlaceScope(LoadContext& ctx, std::string_view key, size_t index)
    : PlaceScope(ctx, key) {
    ctx.place += '[';
    ctx.place += std::to_string(index);
    ctx.place += ']';
}

namespace {
void WrongType(const Json& j, const char* wanted, LoadContext& ctx) {
    ctx.Complain(std::string("expected ") + wanted + ", found " + j.type_name());
}

// The range is checked as a double, before narrowing: 1e30 lies well inside what a float can hold,
// so the cast cannot overflow. Returns false, with `out` untouched, when the value is refused.
bool ReadNumber(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) {
        WrongType(j, "a number", ctx);
        return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 1.0e30) {
        ctx.Complain("number out of range");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Entries are taken one by one: missing or bad ones leave their component alone and extra ones are
// ignored. Reading [5, "x"] over (1, 2, 3) gives (5, 2, 3) and one complaint.
template <int N, class V>
void ReadVec(const Json& j, V& out, LoadContext& ctx) {
    if (!j.is_array()) {
        WrongType(j, "a list of numbers", ctx);
        return;
    }
    for (int i = 0; i < N && i < static_cast<int>(j.size()); ++i) {
        float v = 0.0f;
        if (ReadNumber(j[static_cast<size_t>(i)], v, ctx)) {
            out[i] = v;
        }
    }
}
}  // namespace

void ReadField(const Json& j, int& out, LoadContext& ctx) {
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    // This test has to come first, because is_number_integer is true for unsigned values too.
    if (j.is_number_unsigned()) {
        // Kept apart from signed: a value past the signed range must not wrap into it.
        if (j.get<uint64_t>() <= static_cast<uint64_t>(hi)) {
            out = static_cast<int>(j.get<uint64_t>());
        } else {
            ctx.Complain("whole number out of range");
        }
    } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v >= lo && v <= hi) {
            out = static_cast<int>(v);
        } else {
            ctx.Complain("whole number out of range");
        }
    } else if (j.is_number_float()) {
        // Fractions are accepted and cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The range
        // test comes first because casting a double outside the range of int is undefined.
        const double d = j.get<double>();
        if (std::isfinite(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
            out = static_cast<int>(d);
        } else {
            ctx.Complain("whole number out of range");
        }
    } else {
        WrongType(j, "a whole number", ctx);
    }
}
void ReadField(const Json& j, float& out, LoadContext& ctx) {
    ReadNumber(j, out, ctx);
}
void ReadField(const Json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else {
        WrongType(j, "true or false", ctx);
    }
}
void ReadField(const Json& j, std::string& out, LoadContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        WrongType(j, "a string", ctx);
    }
}
void ReadField(const Json& j, Vec2& out, LoadContext& ctx) {
    ReadVec<2>(j, out, ctx);
}
void ReadField(const Json& j, Vec3& out, LoadContext& ctx) {
    ReadVec<3>(j, out, ctx);
}
void ReadField(const Json& j, Vec4& out, LoadContext& ctx) {
    ReadVec<4>(j, out, ctx);
}
// Read as three Euler angles, not four components. The result is written in every case, with 0 for
// an angle that could not be read.
void ReadField(const Json& j, Quat& out, LoadContext& ctx) {
    Vec3 e(0.0f);
    ReadVec<3>(j, e, ctx);
    out = QuatFromEuler(e);
}
// The queued lookup keeps `out` and `ctx` by reference, so both must stay where they are until it
// has run. The path and place are copied, since the place changes as reading goes on.
void ReadField(const Json& j, ObjectRef& out, LoadContext& ctx) {
    if (!j.is_string()) {
        WrongType(j, "an object path", ctx);
        return;
    }
    // The referenced object may come later in the data; resolve once the tree exists.
    ctx.deferred.push_back([&out, path = j.get<std::string>(), &ctx, place = ctx.place] {
        Object* o = ctx.Resolve(path);
        out = o != nullptr ? o->Ref() : ObjectRef();
        if (o == nullptr) {
            // Puts back the place where the reference was read for this one message, then restores
            // the current one.
            std::string saved = std::move(ctx.place);
            ctx.place = place;
            ctx.Complain("no object at \"" + path + "\"");
            ctx.place = std::move(saved);
        }
    });
}

void ReadField(const Json& j, std::vector<ObjectRef>& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Complain("expected a list");
        return;
    }
    if (j.size() > kMaxDataListLength) {
        ctx.Complain("list cut at " + std::to_string(kMaxDataListLength) + " entries");
    }
    // Sized first and never resized afterwards: each reference is filled in place once the
    // tree exists, so it must not live in a temporary or move with a growing list.
    out.assign(std::min(j.size(), kMaxDataListLength), ObjectRef());
    // Each entry queues its own lookup. One that is not a string stays an empty reference, so the
    // others keep their positions.
    for (size_t i = 0; i < out.size(); ++i) {
        PlaceScope at(ctx, "", i);
        ReadField(j[i], out[i], ctx);
    }
}

BehaviourRegistry::BehaviourRegistry() = default;

const BehaviourType* BehaviourRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it != types_.end() ? &it->second : nullptr;
}

// A second reader under the same name replaces the first.
void BehaviourRegistry::AddComponentKind(std::string name, ComponentReader reader) {
    componentKinds_[std::move(name)] = std::move(reader);
}

const BehaviourRegistry::ComponentReader* BehaviourRegistry::FindComponentKind(
    std::string_view name) const {
    auto it = componentKinds_.find(name);
    return it != componentKinds_.end() ? &it->second : nullptr;
}

// Null for an unknown name. The class name is set here, not by the type's own create function.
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

// Calls the handler for `message` on each behaviour of the target that has one, and returns how
// many ran. Behaviours whose class name is not registered are passed over.
int BehaviourRegistry::Send(Object& target, std::string_view message, int arg) const {
    // Handlers may add components to the target; walk a snapshot of what is there now.
    std::vector<Behaviour*> receivers;
    target.GetComponents(receivers);
    int handled = 0;
    // Taken before any handler runs, because a handler may remove the target.
    const ObjectRef ref = target.Ref();
    for (Behaviour* b : receivers) {
        const BehaviourType* t = Find(b->ClassName());
        if (t == nullptr) {
            continue;
        }
        if (auto it = t->messages.find(message); it != t->messages.end()) {
            it->second(*b, arg);
            ++handled;
            // Once the object is gone, so are the behaviours it owned, and the remaining pointers
            // in the snapshot must not be used. The handler that just ran is still counted.
            if (!ref) {
                break;
            }
        }
    }
    return handled;
}

}  // namespace engine
