#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/InterfaceAtlas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Widgets.h"

namespace engine {

class World;
class Input;
class Log;

/// Screen insets that interface rectangles keep clear of (a notch, rounded corners), pixels.
struct SafeArea {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
};

/// The interface layer of one frame: lays every canvas out for the screen, turns the pointer
/// into presses and clicks of the widgets under it, and writes what to draw into a draw list.
/// Nothing here needs a GPU: tests and the bot press buttons where they are laid out.
class UiSystem {
  public:
    /// When the interface's pictures are painted: a layer that is never drawn (headless play)
    /// only needs them if something asks for them.
    enum class Pictures { Now, WhenNeeded };
    explicit UiSystem(Pictures pictures = Pictures::Now);
    /// Bakes another face for the texts; false keeps the current one.
    bool LoadFont(const std::filesystem::path& path, std::string* error = nullptr);

    void SetSafeArea(const SafeArea& area) { safeArea_ = area; }
    const FontAtlas& Font() const { return font_; }
    const InterfaceAtlas& Atlas() const;

    /// Places canvases and anchored objects for a screen of `width` x `height` pixels and
    /// rebuilds the geometry of texts that changed (calling their mesh effects).
    void Layout(World& world, int width, int height);
    /// Presses, drags and releases of this frame's pointer; a click runs the widget's handlers.
    void HandlePointer(const Input& input);
    /// Notes, before the game reads this frame's pointer, whether the press began on a
    /// pressable widget; it stays the interface's until the frame after it is lifted, even
    /// when the finger slides off the widget.
    void TrackPress(const Input& input);
    bool PressBeganOnWidget() const { return pressOnWidget_; }
    /// The laid-out interface as triangles, in drawing order.
    void Draw(DrawList2D& out) const;
    /// Layout, pointer and drawing in the order a frame needs them.
    void Frame(World& world, const Input& input, int width, int height, DrawList2D* out);

    // Queries (tests, the bot, screenshots) -----------------------------------------------
    /// The laid-out rectangle of an object drawn or pressable this frame, in pixels
    /// (x0, y0, x1, y1); false when it is hidden or not an interface object.
    bool ScreenRect(const Object& object, Vec4& rect) const;
    /// The pressable widget on top at `point`, or null.
    Object* PressableAt(Vec2 point) const;
    /// True while a press that began on a widget is held (the game should not read it).
    bool PointerCaptured() const { return static_cast<bool>(pressed_); }

  private:
    struct Item {
        ObjectRef object;
        Mat4 world{1.0f};
        Vec2 localMin{0.0f}, localMax{0.0f};
        Vec4 rect{0.0f};  ///< screen bounds x0, y0, x1, y1
        Image* image = nullptr;
        Text* text = nullptr;
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        float pixelsPerUnit = 1.0f;
    };

    void CollectCanvases(World& world);
    void LayoutCanvas(Object& canvasObject, Canvas& canvas, int width, int height);
    void Walk(Object& object, const Mat4& parentWorld, Vec2 parentMin, Vec2 parentMax, Vec2 safeMin,
              Vec2 safeMax, bool canvasChild, float pixelsPerUnit);
    void RebuildText(Object& object, Text& text, Vec2 localMin, Vec2 localMax, float pixelsPerUnit);
    const Item* Find(const ObjectRef& ref) const;

    void DrawImage(const Item& item, DrawList2D& out) const;
    void DrawText(const Item& item, DrawList2D& out) const;
    void DrawWorldTexts(WorldDrawList& out) const;
    void Emit(DrawList2D& out, const CpuImage* image, uint32_t firstVertex,
              uint32_t indexCount) const;

    FontAtlas font_;
    mutable std::unique_ptr<InterfaceAtlas> atlas_;
    TextLayout textLayout_;
    SafeArea safeArea_;
    std::vector<Item> items_;
    std::vector<ObjectRef> canvases_;
    /// Texts marked 3D outside any canvas: laid out in their object's own units and drawn in
    /// the world where the object stands.
    std::vector<ObjectRef> worldTexts_;
    std::vector<std::pair<int, ObjectRef>> canvasOrder_;
    size_t seenObjects_ = static_cast<size_t>(-1);
    uint64_t seenCreated_ = static_cast<uint64_t>(-1);
    std::vector<MeshEffect*> effects_;
    Mat4 view_{1.0f};  ///< world to pixels for the canvas being laid out
    bool viewIsIdentity_ = true;
    ObjectRef pressed_;
    bool pressOnWidget_ = false;
};

}  // namespace engine
