#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// The root of an interface tree. Its children are laid out against a reference width of
/// 1080 units and scaled to the real screen; the canvas object itself is placed and scaled by
/// the interface layer, so a child's world position is in framebuffer pixels.
class Canvas : public ComponentOf<Canvas> {
  public:
    float referenceWidth = 1080.0f;
    /// On wide screens the height limits the scale, so a landscape window still shows the
    /// whole interface: scale = min(width / referenceWidth, height / minReferenceHeight).
    float minReferenceHeight = 1400.0f;
    /// One unit is one pixel whatever the screen (for layouts that scale themselves).
    bool constantPixelSize = false;
    /// Draw order among canvases; higher is drawn later (on top).
    int sortOrder = 0;
    /// A view of a part of the 3D world instead of a screen layout: objects under the canvas
    /// keep world coordinates, and `viewOrigin` is drawn at `viewAnchor` (a fraction of the
    /// screen) moved by `viewOffset` units, `viewScale` units to a world unit. Scripts that
    /// move 3D text in world units (banners, title drops) show on the interface this way.
    bool worldView = false;
    Vec3 viewOrigin{0.0f};
    float viewScale = 40.0f;
    Vec2 viewAnchor{0.5f, 1.0f};
    Vec2 viewOffset{0.0f};
    /// The scale in effect after the last layout (pixels per unit).
    float scale = 1.0f;
};

/// Where an interface object sits inside its parent's rectangle. Anchors are fractions of the
/// parent (0,0 bottom-left, 1,1 top-right); equal min and max pin the object to one point,
/// different ones stretch it. The object's local position is an offset from that point, in
/// units of the canvas.
class UiRect : public ComponentOf<UiRect> {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    /// Size in units; on a stretched axis it is added to the stretched length.
    Vec2 size{0.0f};
    /// Stay inside the screen's safe area (notches, rounded corners).
    bool safeArea = true;

    /// The resolved size after the last layout.
    Vec2 layoutSize{0.0f};
    /// The anchor point already folded into the local position.
    Vec2 appliedAnchor{0.0f};
    bool hasApplied = false;
};

/// One corner of a text quad, in the widget's local units.
struct TextVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};

/// The geometry of a text widget while effects work on it: four unique corners per character
/// (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) drawn as the triangles (0, 1, 2)
/// and (2, 3, 0). The triangle stream repeats corners 2 and 0: six stream vertices a character.
class TextMeshBuffer {
  public:
    explicit TextMeshBuffer(std::vector<TextVertex>& corners) : corners_(corners) {}
    int CurrentVertCount() const { return static_cast<int>(corners_.size()); }
    /// The triangle stream, six entries per character in character order.
    void GetTriangleStream(std::vector<TextVertex>& out) const;
    /// Replaces unique corner `index`; an index outside the buffer is ignored.
    void SetVertex(const TextVertex& v, int index);

  private:
    std::vector<TextVertex>& corners_;
};

/// A component on a text widget's object that reshapes the text's geometry each time the
/// widget rebuilds it (not every frame).
class MeshEffect {
  public:
    virtual ~MeshEffect() = default;
    virtual void ModifyMesh(TextMeshBuffer& buffer) = 0;
};

enum class TextAlign { Left, Center, Right };

/// A line or block of interface text. Lines break at line feeds only; a text wider than the
/// object's rectangle shrinks to fit it.
class Text : public ComponentOf<Text> {
  public:
    std::string text;
    Vec4 color{1.0f};
    int fontSize = 32;
    bool is3D = false;
    TextAlign align = TextAlign::Center;
    bool bold = true;
    bool shadow = true;
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.55f};
    /// Outline width in units; 0 for none.
    float outline = 0.0f;
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float lineSpacing = 1.15f;

    /// The geometry of the last rebuild in local units and what it was built from.
    std::vector<TextVertex> mesh;
    uint64_t builtKey = 0;
    int rebuilds = 0;
    const void* builtAtlas = nullptr;
};

/// A picture from the interface atlas, stretched over the object's rectangle (UiRect). Sprites
/// whose atlas entry has borders stretch only their middle, so frames keep their corners.
class Image : public ComponentOf<Image> {
  public:
    std::string sprite;
    Vec4 color{1.0f};
    /// Takes presses that land on it, so what lies under it cannot be pressed (a dialog's
    /// dimmed backdrop).
    bool blocksPointer = false;
};

/// A pressable widget: a press inside its drawn rectangle followed by a release inside it is
/// a click; a drag that leaves the rectangle cancels.
class Button : public ComponentOf<Button> {
  public:
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
    /// Held by the pointer right now (drawn pressed).
    bool pressed = false;
    int clicks = 0;
    void Click() {
        ++clicks;
        // A handler may load a scene or remove this object: call a copy.
        const auto handlers = onClick;
        for (const auto& f : handlers) {
            f();
        }
    }
};

class Toggle : public ComponentOf<Toggle> {
  public:
    bool isOn = false;
    std::vector<std::function<void(bool)>> onValueChanged;
    void Set(bool on) {
        if (on == isOn) {
            return;
        }
        isOn = on;
        for (const auto& f : onValueChanged) {
            f(on);
        }
    }
};

}  // namespace engine
