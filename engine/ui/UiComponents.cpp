/*
 * Teaches the behaviour registry to build interface components from scene data. For each kind it
 * registers a reader that adds the component to the object and copies the fields from the JSON
 * entry; kinds that are laid out by a rectangle share ReadRect, so they all fill the same UiRect.
 * Event lists of buttons and toggles become bindings whose targets are looked up by functions
 * queued in the load context, and a click or a change then sends the named message through the
 * registry. Until those queued functions have run, the bindings have no target and send nothing.
 */
#include "engine/ui/UiComponents.h"

#include <memory>
#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Overwrites only the components the data gives as numbers: "size": [200] sets x and leaves y as
// it was. Entries beyond N are ignored, and a missing key or a value that is no array changes
// nothing.
template <int N, class V>
void ReadVec(const Json& j, const char* key, V& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) {
        return;
    }
    for (int i = 0; i < N && i < static_cast<int>(it->size()); ++i) {
        if ((*it)[static_cast<size_t>(i)].is_number()) {
            out[i] = (*it)[static_cast<size_t>(i)].template get<float>();
        }
    }
}

// Corners as fractions of the parent's rectangle, with (0, 0) at the bottom left and (1, 1) at the
// top right.
struct AnchorName {
    const char* name;
    Vec2 min, max;
};

constexpr AnchorName kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},         {"top", {0.5f, 1.0f}, {0.5f, 1.0f}},
    {"bottom", {0.5f, 0.0f}, {0.5f, 0.0f}},         {"left", {0.0f, 0.5f}, {0.0f, 0.5f}},
    {"right", {1.0f, 0.5f}, {1.0f, 0.5f}},          {"top-left", {0.0f, 1.0f}, {0.0f, 1.0f}},
    {"top-right", {1.0f, 1.0f}, {1.0f, 1.0f}},      {"bottom-left", {0.0f, 0.0f}, {0.0f, 0.0f}},
    {"bottom-right", {1.0f, 0.0f}, {1.0f, 0.0f}},   {"stretch", {0.0f, 0.0f}, {1.0f, 1.0f}},
    {"stretch-top", {0.0f, 1.0f}, {1.0f, 1.0f}},    {"stretch-bottom", {0.0f, 0.0f}, {1.0f, 0.0f}},
    {"stretch-middle", {0.0f, 0.5f}, {1.0f, 0.5f}},
};

/// The object's rectangle, made on first use; any widget may carry the rectangle's fields.
void ReadRect(Object& o, const Json& j, LoadContext& ctx) {
    // An object listing several kinds has one rectangle. Each reader writes into it in turn, so a
    // later one replaces the vectors its own data names and keeps the others.
    auto* rect = o.GetComponent<UiRect>();
    if (rect == nullptr) {
        rect = &o.AddComponent<UiRect>();
    }
    ReadVec<2>(j, "size", rect->size);
    ReadVec<2>(j, "pivot", rect->pivot);
    if (auto a = j.find("anchor"); a != j.end()) {
        if (a->is_string()) {
            const std::string name = a->get<std::string>();
            // A name that is not in the table leaves the anchors as they were.
            for (const AnchorName& n : kAnchors) {
                if (name == n.name) {
                    rect->anchorMin = n.min;
                    rect->anchorMax = n.max;
                }
            }
        } else if (a->is_array() && a->size() == 4) {
            // The order is min x, min y, max x, max y. An entry that is not a number stays at 0.5,
            // the middle of the parent.
            Vec4 v(0.5f);
            ReadVec<4>(j, "anchor", v);
            rect->anchorMin = Vec2(v.x, v.y);
            rect->anchorMax = Vec2(v.z, v.w);
        }
    }
    // Read after "anchor" so that they can refine it: "stretch" with "anchorMin": [0, 0.5] covers
    // the upper half of the parent.
    ReadVec<2>(j, "anchorMin", rect->anchorMin);
    ReadVec<2>(j, "anchorMax", rect->anchorMax);
    ReadKey(j, "safeArea", rect->safeArea, ctx);
}

TextAlign AlignOf(const std::string& name, TextAlign fallback) {
    if (name == "left") {
        return TextAlign::Left;
    }
    if (name == "right") {
        return TextAlign::Right;
    }
    if (name == "center") {
        return TextAlign::Center;
    }
    return fallback;
}

/// A widget event bound to a named message of a behaviour on another object.
struct Binding {
    // Empty until the deferred lookup has run, and still empty afterwards if the path finds no
    // object.
    ObjectRef target;
    std::string message;
    // Sent with a button's message; a toggle sends its new state instead.
    int arg = 0;
};

// Gives one binding per object in the list, in the order of the data; entries of another type are
// skipped.
std::vector<std::shared_ptr<Binding>> ReadBindings(const Json& j, LoadContext& ctx) {
    std::vector<std::shared_ptr<Binding>> out;
    if (!j.is_array()) {
        return out;
    }
    for (const Json& e : j) {
        if (!e.is_object()) {
            continue;
        }
        // Shared between the deferred lookup and the event handler, so the target found later
        // reaches a handler that was made before it.
        auto b = std::make_shared<Binding>();
        b->message = e.value("method", std::string());
        b->arg = e.value("arg", 0);
        // The target may come later in the data; resolve once the tree exists.
        ctx.deferred.push_back([b, path = e.value("target", std::string()), &ctx] {
            // Holds the load context by reference, so the queued functions have to run while that
            // context still exists.
            if (Object* o = ctx.Resolve(path)) {
                b->target = o->Ref();
            }
        });
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace

// The button and toggle readers, and the handlers they create, keep a reference to the registry.
// It has to outlive every object loaded through them.
void RegisterUiComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("Canvas", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& c = o.AddComponent<Canvas>();
        // The layout scale is the smaller of width / referenceWidth and height /
        // minReferenceHeight, so the reference width must not be zero. A 1080 x 1920 screen with
        // 720 and 960 gives min(1.5, 2) = 1.5; constantPixelSize fixes it at 1.
        ReadKeys(j, ctx,
                 {{"referenceWidth", c.referenceWidth},
                  {"minReferenceHeight", c.minReferenceHeight},
                  {"constantPixelSize", c.constantPixelSize},
                  {"sortOrder", c.sortOrder},
                  {"worldView", c.worldView},
                  {"viewScale", c.viewScale}});
        // The three view vectors and viewScale take effect only with worldView set.
        ReadVec<3>(j, "viewOrigin", c.viewOrigin);
        ReadVec<2>(j, "viewAnchor", c.viewAnchor);
        ReadVec<2>(j, "viewOffset", c.viewOffset);
    });
    registry.AddComponentKind(
        "Rect", [](Object& o, const Json& j, LoadContext& ctx) { ReadRect(o, j, ctx); });
    registry.AddComponentKind("Text", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& t = o.AddComponent<Text>();
        ReadKeys(j, ctx, {{"text", t.text}, {"fontSize", t.fontSize}, {"is3D", t.is3D}});
        // The field is an enum, so the name goes through a string first; a missing or unknown name
        // keeps the default alignment.
        std::string align;
        ReadKey(j, "align", align, ctx);
        t.align = AlignOf(align, t.align);
        ReadKeys(j, ctx,
                 {{"bold", t.bold},
                  {"shadow", t.shadow},
                  {"outline", t.outline},
                  {"lineSpacing", t.lineSpacing}});
        ReadVec<4>(j, "color", t.color);
        ReadVec<4>(j, "shadowColor", t.shadowColor);
        ReadVec<4>(j, "outlineColor", t.outlineColor);
        // Depends on is3D having been read above. A 3D text is laid out around its object's origin
        // and needs no rectangle.
        if (!t.is3D) {
            ReadRect(o, j, ctx);
        }
    });
    registry.AddComponentKind("Image", [](Object& o, const Json& j, LoadContext& ctx) {
        auto& i = o.AddComponent<Image>();
        ReadKey(j, "sprite", i.sprite, ctx);
        ReadKey(j, "blocksPointer", i.blocksPointer, ctx);
        ReadVec<4>(j, "color", i.color);
        ReadRect(o, j, ctx);
    });
    registry.AddComponentKind("Button", [&registry](Object& o, const Json& j, LoadContext& ctx) {
        auto& b = o.AddComponent<Button>();
        ReadKey(j, "interactable", b.interactable, ctx);
        // The laid-out rectangle is also the area that takes presses.
        ReadRect(o, j, ctx);
        for (auto& binding : ReadBindings(j.value("onClick", Json::array()), ctx)) {
            b.onClick.push_back([&registry, binding] {
                // The target may have been removed since loading; the click then does nothing for
                // this binding.
                if (Object* t = binding->target.Get()) {
                    registry.Send(*t, binding->message, binding->arg);
                }
            });
        }
    });
    registry.AddComponentKind("Toggle", [&registry](Object& o, const Json& j, LoadContext& ctx) {
        auto& t = o.AddComponent<Toggle>();
        // Written straight to the field, so the state given in the data notifies nobody while
        // loading.
        ReadKey(j, "isOn", t.isOn, ctx);
        ReadRect(o, j, ctx);
        for (auto& binding : ReadBindings(j.value("onValueChanged", Json::array()), ctx)) {
            t.onValueChanged.push_back([&registry, binding](bool on) {
                if (Object* target = binding->target.Get()) {
                    // The message carries 1 for on and 0 for off, and any "arg" in the data is not
                    // used.
                    registry.Send(*target, binding->message, on ? 1 : 0);
                }
            });
        }
    });
}

}  // namespace engine
