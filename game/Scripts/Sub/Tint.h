#pragma once

#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace game {

/// The colour whose alpha fades an object's picture: its interface image, else its interface
/// text, else its mesh's colour. Null when it has none of them.
inline engine::Vec4* SpriteColor(engine::Object& o) {
    if (auto* image = o.GetComponent<engine::Image>()) {
        return &image->color;
    }
    if (auto* text = o.GetComponent<engine::Text>()) {
        return &text->color;
    }
    if (auto* mesh = o.GetComponent<engine::MeshRenderer>()) {
        return &mesh->color;
    }
    return nullptr;
}

/// Turns an object about one of its own axes by `degrees`.
inline void RotateOwn(engine::Object& o, const engine::Vec3& axis, float degrees) {
    o.SetLocalRotation(o.LocalRotation() * glm::angleAxis(degrees * engine::kDegToRad, axis));
}

}  // namespace game
