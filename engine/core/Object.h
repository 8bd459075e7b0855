#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectId.h"

namespace engine {

class World;
class Object;
class Behaviour;

/// A weak handle to a scene object: reads as gone once the object has been removed.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(const World* world, ObjectId id) : world_(world), id_(id) {}
    explicit ObjectRef(const Object* object);

    Object* Get() const;
    Object* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { *this = ObjectRef(); }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

  private:
    const World* world_ = nullptr;
    ObjectId id_;
};

/// A scene object: name, tag, physics layer, active flag, a place in the hierarchy, a
/// transform, and the components it owns.
class Object {
  public:
    Object(World& world, ObjectId id, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    ObjectRef Ref() const { return ObjectRef(this); }
    World& GetWorld() const { return *world_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    /// Scheduled for removal (the object is still there until the removal is due).
    bool IsRemovalScheduled() const { return removalScheduled_; }
    bool SurvivesSceneChange() const { return survives_; }

    // Hierarchy ----------------------------------------------------------------------------
    Object* Parent() const;
    size_t ChildCount() const { return children_.size(); }
    Object* Child(size_t i) const;
    /// The children that are still there, in order, as a list of their own (it allocates:
    /// for a walk in a frame, use EachChild).
    std::vector<Object*> Children() const;
    /// Walks the children without allocating: `for (Object* c : o.EachChild())`. Children
    /// added during the walk are visited too; gone ones are skipped.
    class ChildWalk;
    ChildWalk EachChild() const;
    /// Direct child by exact name.
    Object* FindChild(std::string_view name) const;
    /// A descendant by slash path relative to this object ("Canvas/TextLevel").
    Object* FindPath(std::string_view path) const;
    /// Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(Object* parent, bool keepWorld = true);
    /// This object and every descendant, parents before children, depth first.
    void CollectSubtree(std::vector<Object*>& out);

    // Transform ----------------------------------------------------------------------------
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Mat4 LocalMatrix() const;
    /// Kept from the last call and made again only once this object or an ancestor moved.
    const Mat4& WorldMatrix() const;
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    /// The product of the scales up the hierarchy (no shear).
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    /// The inverse transforms of a few parents, kept between SetPose calls for objects that
    /// share a parent (the bodies of a board all hang under one, and the balls and items that
    /// move among them under others).
    struct PoseCache {
        struct Entry {
            ObjectId parent;
            uint64_t version = 0;
            Mat4 inverseWorld{1.0f};
            Quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        };
        std::array<Entry, 4> entries;
        size_t next = 0;  ///< the entry a parent not kept yet replaces
    };
    /// SetPosition and SetRotation in one, with the same result.
    void SetPose(const Vec3& world, const Quat& worldRotation, PoseCache& cache);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    /// Moves along the object's own axes.
    void TranslateLocalAxes(const Vec3& delta);
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 InverseTransformPoint(const Vec3& world) const;

    /// Bumped by every change of this object's transform; ancestors' changes are seen through
    /// WorldVersion.
    uint64_t LocalVersion() const { return version_; }
    uint64_t WorldVersion() const;

    // Components ---------------------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Attach(std::unique_ptr<Component> component);

    /// The first component of class T (exactly T; `Behaviour` finds any behaviour).
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* t = As<T>(*c)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (T* t = As<T>(*c)) {
                out.push_back(t);
            }
        }
    }
    /// First component of type T on this object or a descendant.
    template <class T>
    T* GetComponentInChildren() {
        if (T* t = GetComponent<T>()) {
            return t;
        }
        // By index: Children() would build a vector on every call.
        for (size_t i = 0; i < ChildCount(); ++i) {
            if (Object* child = Child(i)) {
                if (T* t = child->GetComponentInChildren<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_same_v<T, Behaviour>) {
            return c.AsBehaviour();
        } else {
            return c.Type() == ComponentTypeOf<T>() ? static_cast<T*>(&c) : nullptr;
        }
    }
    void Touch();

    World* world_;
    ObjectId id_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool active_ = true;
    bool removalScheduled_ = false;
    double removalDue_ = 0.0;
    bool survives_ = false;

    ObjectId parent_;
    std::vector<ObjectId> children_;

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    uint64_t version_ = 0;
    mutable Mat4 worldMatrix_{1.0f};
    mutable uint64_t worldMatrixVersion_ = 0;  ///< the WorldVersion it was made at; 0 none
    bool movedNoted_ = false;                  // already on the world's list of moved objects

    std::vector<std::unique_ptr<Component>> components_;
};

class Object::ChildWalk {
  public:
    class Iterator {
      public:
        Iterator(const Object* parent, size_t index) : parent_(parent), index_(index) { Skip(); }
        Object* operator*() const { return parent_->Child(index_); }
        Iterator& operator++() {
            ++index_;
            Skip();
            return *this;
        }
        // The end is wherever the list ends now, so the walk sees children added on the way.
        bool operator!=(const Iterator&) const { return index_ < parent_->ChildCount(); }

      private:
        void Skip() {
            while (index_ < parent_->ChildCount() && parent_->Child(index_) == nullptr) {
                ++index_;
            }
        }
        const Object* parent_;
        size_t index_;
    };
    explicit ChildWalk(const Object* parent) : parent_(parent) {}
    Iterator begin() const { return Iterator(parent_, 0); }
    Iterator end() const { return Iterator(parent_, parent_->ChildCount()); }

  private:
    const Object* parent_;
};

inline Object::ChildWalk Object::EachChild() const {
    return ChildWalk(this);
}

}  // namespace engine
