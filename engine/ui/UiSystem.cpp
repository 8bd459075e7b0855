#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace engine {

namespace {

uint32_t Pack(Vec4 c) {
    // Clamped to 0-255, so adding a half and truncating rounds as lround would, without the
    // library call for every vertex.
    const auto channel = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16) | (channel(c.a) << 24);
}

Vec2 Transform(const Mat4& m, Vec2 p) {
    const Vec4 w = m * Vec4(p, 0.0f, 1.0f);
    return Vec2(w.x, w.y);
}

bool Inside(const Vec4& rect, Vec2 p) {
    return p.x >= rect.x && p.x <= rect.z && p.y >= rect.y && p.y <= rect.w;
}

// A 3D text's on-screen size is only known to the camera; the middle baked size stays sharp
// from a small label to a title across the field.
constexpr float kWorldTextBakePixels = 56.0f;

// One drawing of a text's quads, moved by `offset` units: outline or shadow copies first,
// the text itself last.
struct TextPass {
    Vec2 offset;
    Vec4 color;
};

int TextPasses(const Text& text, TextPass (&passes)[10]) {
    const float alpha = text.color.a;
    const float unit = static_cast<float>(text.fontSize) / 40.0f;
    int count = 0;
    if (text.outline > 0.0f) {
        const float o = text.outline;
        const Vec2 dirs[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                              {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (const Vec2& d : dirs) {
            passes[count++] = {d * o, text.outlineColor * Vec4(1, 1, 1, alpha)};
        }
    } else if (text.shadow) {
        passes[count++] = {Vec2(1.5f, -2.5f) * unit, text.shadowColor * Vec4(1, 1, 1, alpha)};
    }
    passes[count++] = {Vec2(0.0f), text.color};
    return count;
}

// Appends every visible character quad of `text` for each of its passes to a draw list's
// vertex and index streams; `place` turns a local point into the list's vertex position.
// Calls `emit(firstIndex, indexCount)` once per pass that drew something.
template <typename List, typename Place, typename EmitFn>
void AppendTextQuads(const Text& text, List& out, const Place& place, const EmitFn& emit) {
    TextPass passes[10];
    const int passCount = TextPasses(text, passes);
    const size_t quads = text.mesh.size() / 4;
    for (int p = 0; p < passCount; ++p) {
        const uint32_t firstIndex = static_cast<uint32_t>(out.indices.size());
        for (size_t q = 0; q < quads; ++q) {
            const TextVertex* corner = &text.mesh[q * 4];
            if (corner[0].position == corner[2].position) {
                continue;  // a space or a line feed
            }
            const uint32_t base = static_cast<uint32_t>(out.vertices.size());
            for (int k = 0; k < 4; ++k) {
                auto& v = out.vertices.emplace_back();
                v.position = place(Vec2(corner[k].position) + passes[p].offset);
                v.uv = corner[k].uv;
                v.rgba = Pack(corner[k].color * passes[p].color);
            }
            out.indices.insert(out.indices.end(),
                               {base, base + 1, base + 2, base + 2, base + 3, base});
        }
        const uint32_t count = static_cast<uint32_t>(out.indices.size()) - firstIndex;
        if (count > 0) {
            emit(firstIndex, count);
        }
    }
}

}  // namespace

UiSystem::UiSystem(Pictures pictures) {
    font_.Load(FontAtlas::DefaultFontPath());
    if (pictures == Pictures::Now) {
        Atlas();
    }
    items_.reserve(256);
    effects_.reserve(4);
}

const InterfaceAtlas& UiSystem::Atlas() const {
    // Painting the pictures is most of what making a layer costs, and layout never reads them.
    if (atlas_ == nullptr) {
        atlas_ = std::make_unique<InterfaceAtlas>();
    }
    return *atlas_;
}

bool UiSystem::LoadFont(const std::filesystem::path& path, std::string* error) {
    FontAtlas next;
    if (!next.Load(path, error)) {
        return false;
    }
    const uint32_t version = font_.Image().version;
    font_ = std::move(next);
    // The renderer re-uploads on a version change; never let a new atlas reuse an old number.
    const_cast<CpuImage&>(font_.Image()).version = version + 1;
    return true;
}

void UiSystem::Frame(World& world, const Input& input, int width, int height, DrawList2D* out) {
    Layout(world, width, height);
    HandlePointer(input);
    if (out != nullptr) {
        out->Clear();
        Draw(*out);
    }
}

// Layout ------------------------------------------------------------------------------------

void UiSystem::CollectCanvases(World& world) {
    // Only a change in the set of objects can bring or take a canvas.
    if (world.ObjectCount() == seenObjects_ && world.CreatedCount() == seenCreated_) {
        return;
    }
    seenObjects_ = world.ObjectCount();
    seenCreated_ = world.CreatedCount();
    canvasOrder_.clear();
    worldTexts_.clear();
    std::vector<Object*> stack = world.Roots();
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (auto* canvas = o->GetComponent<Canvas>()) {
            canvasOrder_.emplace_back(canvas->sortOrder, o->Ref());
            continue;
        }
        if (auto* text = o->GetComponent<Text>(); text != nullptr && text->is3D) {
            worldTexts_.push_back(o->Ref());
        }
        for (size_t i = o->ChildCount(); i-- > 0;) {
            if (Object* c = o->Child(i)) {
                stack.push_back(c);
            }
        }
    }
    std::stable_sort(canvasOrder_.begin(), canvasOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void UiSystem::Layout(World& world, int width, int height) {
    items_.clear();
    CollectCanvases(world);
    for (const auto& [order, ref] : canvasOrder_) {
        Object* o = ref.Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        if (auto* canvas = o->GetComponent<Canvas>()) {
            LayoutCanvas(*o, *canvas, width, height);
        }
    }
    for (const ObjectRef& ref : worldTexts_) {
        Object* o = ref.Get();
        auto* text = o != nullptr ? o->GetComponent<Text>() : nullptr;
        if (text != nullptr && text->is3D && o->ActiveInHierarchy()) {
            // No rectangle: the text is centred on its object and never shrinks.
            RebuildText(*o, *text, Vec2(0.0f), Vec2(0.0f),
                        kWorldTextBakePixels / static_cast<float>(std::max(text->fontSize, 1)));
        }
    }
}

void UiSystem::LayoutCanvas(Object& canvasObject, Canvas& canvas, int width, int height) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    float s = 1.0f;
    if (!canvas.constantPixelSize) {
        s = std::min(w / canvas.referenceWidth, h / std::max(canvas.minReferenceHeight, 1.0f));
    }
    canvas.scale = s;
    view_ = Mat4(1.0f);
    viewIsIdentity_ = !canvas.worldView;
    if (canvas.worldView) {
        const Vec2 at = Vec2(w, h) * canvas.viewAnchor + canvas.viewOffset * s;
        const float k = canvas.viewScale * s;
        view_ = glm::translate(Mat4(1.0f), Vec3(at, 0.0f)) *
                glm::scale(Mat4(1.0f), Vec3(k, k, 1.0f)) *
                glm::translate(Mat4(1.0f), -canvas.viewOrigin);
    } else if (const Vec3 scale(s, s, 1.0f); canvasObject.LocalScale() != scale) {
        canvasObject.SetLocalScale(scale);
    }
    // The screen in the canvas's units. The canvas object may itself be moved (the tall
    // screen layout lowers it); its children move with it, so the screen is not offset here.
    // A world-view canvas holds its children in world units around its own place: there is no
    // screen rectangle to anchor them to (anchoring them threw them thousands of pixels off).
    const bool screen = !canvas.worldView;
    const Vec2 full = screen ? Vec2(w / s, h / s) : Vec2(0.0f);
    const Vec2 safeMin = screen ? Vec2(safeArea_.left / s, safeArea_.bottom / s) : Vec2(0.0f);
    const Vec2 safeMax =
        screen ? Vec2((w - safeArea_.right) / s, (h - safeArea_.top) / s) : Vec2(0.0f);
    const Mat4& canvasWorld = canvasObject.WorldMatrix();
    for (size_t i = 0; i < canvasObject.ChildCount(); ++i) {
        if (Object* child = canvasObject.Child(i)) {
            Walk(*child, canvasWorld, Vec2(0.0f), full, safeMin, safeMax, true, s);
        }
    }
}

namespace {

/// The interface components of one object, found in one pass over its components.
struct Widgets {
    UiRect* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
};

template <class T>
void Take(Component& c, T*& slot) {
    if (slot == nullptr && c.Type() == ComponentTypeOf<T>()) {
        slot = static_cast<T*>(&c);
    }
}

Widgets WidgetsOf(const Object& object) {
    Widgets w;
    for (const auto& c : object.Components()) {
        Take(*c, w.rect);
        Take(*c, w.image);
        Take(*c, w.text);
        Take(*c, w.button);
        Take(*c, w.toggle);
    }
    return w;
}

}  // namespace

void UiSystem::Walk(Object& object, const Mat4& parentWorld, Vec2 parentMin, Vec2 parentMax,
                    Vec2 safeMin, Vec2 safeMax, bool canvasChild, float pixelsPerUnit) {
    if (!object.ActiveSelf()) {
        return;
    }
    const Widgets widgets = WidgetsOf(object);
    Vec2 localMin(0.0f), localMax(0.0f);
    if (UiRect* rect = widgets.rect) {
        const Vec2 pMin = canvasChild && rect->safeArea ? safeMin : parentMin;
        const Vec2 pMax = canvasChild && rect->safeArea ? safeMax : parentMax;
        const Vec2 parentSize = pMax - pMin;
        rect->layoutSize =
            glm::max(rect->size + parentSize * (rect->anchorMax - rect->anchorMin), Vec2(0.0f));
        const Vec2 anchor = pMin + parentSize * (rect->anchorMin +
                                                 (rect->anchorMax - rect->anchorMin) * rect->pivot);
        // The local position is the designer's offset from the anchor; only the change of
        // the anchor is applied, so scripts that move the object keep their moves.
        const Vec2 delta = rect->hasApplied ? anchor - rect->appliedAnchor : anchor;
        if (delta != Vec2(0.0f)) {
            const Vec3 p = object.LocalPosition();
            object.SetLocalPosition(Vec3(p.x + delta.x, p.y + delta.y, p.z));
        }
        rect->appliedAnchor = anchor;
        rect->hasApplied = true;
        localMin = -rect->pivot * rect->layoutSize;
        localMax = localMin + rect->layoutSize;
    }

    // The walk carries each parent's world matrix down, which is what Object::WorldMatrix
    // would make, without climbing the hierarchy again for every object.
    const Mat4 world = parentWorld * object.LocalMatrix();
    Item item;
    item.image = widgets.image;
    item.text = widgets.text;
    item.button = widgets.button;
    item.toggle = widgets.toggle;
    if (item.text != nullptr && item.text->is3D) {
        item.text = nullptr;  // drawn in the scene, not on the interface
    }
    if (widgets.rect != nullptr || item.image != nullptr || item.text != nullptr ||
        item.button != nullptr || item.toggle != nullptr) {
        item.object = object.Ref();
        item.world = viewIsIdentity_ ? world : view_ * world;
        // Pixels per local unit: the canvas scale times every scale below it.
        const float ppu = std::max(glm::length(Vec2(item.world[1][0], item.world[1][1])), 1e-3f);
        item.localMin = localMin;
        item.localMax = localMax;
        item.pixelsPerUnit = ppu;
        const Vec2 corners[4] = {
            Transform(item.world, localMin), Transform(item.world, Vec2(localMax.x, localMin.y)),
            Transform(item.world, localMax), Transform(item.world, Vec2(localMin.x, localMax.y))};
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        item.rect = Vec4(lo, hi);
        if (item.text != nullptr) {
            RebuildText(object, *item.text, localMin, localMax, ppu);
        }
        items_.push_back(item);
    }

    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (Object* child = object.Child(i)) {
            Walk(*child, world, localMin, localMax, safeMin, safeMax, false, pixelsPerUnit);
        }
    }
}

void UiSystem::RebuildText(Object& object, Text& text, Vec2 localMin, Vec2 localMax,
                           float pixelsPerUnit) {
    const int level = font_.LevelFor(static_cast<float>(text.fontSize) * pixelsPerUnit);
    const uint64_t key = TextGeometryKey(text, level, localMax - localMin);
    if (key == text.builtKey && text.builtAtlas == &font_ && text.rebuilds > 0) {
        return;
    }
    textLayout_.Build(text, font_, pixelsPerUnit, localMin, localMax, text.mesh);
    text.builtKey = key;
    text.builtAtlas = &font_;
    ++text.rebuilds;
    effects_.clear();
    for (const auto& c : object.Components()) {
        if (auto* effect = dynamic_cast<MeshEffect*>(c.get())) {
            effects_.push_back(effect);
        }
    }
    if (!effects_.empty() && !text.mesh.empty()) {
        TextMeshBuffer buffer(text.mesh);
        for (MeshEffect* effect : effects_) {
            effect->ModifyMesh(buffer);
        }
        textLayout_.Realign(text, text.mesh);
    }
}

// Pointer -----------------------------------------------------------------------------------

const UiSystem::Item* UiSystem::Find(const ObjectRef& ref) const {
    for (const Item& item : items_) {
        if (item.object == ref) {
            return &item;
        }
    }
    return nullptr;
}

Object* UiSystem::PressableAt(Vec2 point) const {
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& item = items_[i];
        const bool pressable =
            (item.button != nullptr && item.button->interactable) || item.toggle != nullptr;
        if (!Inside(item.rect, point)) {
            continue;
        }
        if (pressable) {
            return item.object.Get();
        }
        if (item.image != nullptr && item.image->blocksPointer) {
            return nullptr;
        }
    }
    return nullptr;
}

void UiSystem::HandlePointer(const Input& input) {
    const Vec2 point = input.PointerPosition();
    for (const Item& item : items_) {
        if (item.button != nullptr) {
            item.button->pressed = false;
        }
    }
    if (input.PointerClaimed()) {
        // A panel above the game (a full-screen ad, a consent form) took this press.
        pressed_.Reset();
        return;
    }
    if (input.PointerDown()) {
        Object* hit = PressableAt(point);
        pressed_ = hit != nullptr ? hit->Ref() : ObjectRef();
    }
    if (!pressed_) {
        return;
    }
    const Item* item = Find(pressed_);
    if (item == nullptr || !Inside(item->rect, point)) {
        // Hidden, gone, or the finger slid off: the press is cancelled.
        pressed_.Reset();
        return;
    }
    if (input.PointerHeld()) {
        if (item->button != nullptr) {
            item->button->pressed = true;
        }
        return;
    }
    // Released inside: a click. The handlers may hide or remove the widget.
    Button* button = item->button;
    Toggle* toggle = item->toggle;
    pressed_.Reset();
    if (button != nullptr) {
        button->Click();
    } else if (toggle != nullptr) {
        toggle->Set(!toggle->isOn);
    }
}

void UiSystem::TrackPress(const Input& input) {
    if (input.PointerDown()) {
        pressOnWidget_ = PressableAt(input.PointerPosition()) != nullptr;
    } else if (!input.PointerHeld() && !input.PointerUp()) {
        pressOnWidget_ = false;  // also after a panel above the game claimed the pointer
    }
}

bool UiSystem::ScreenRect(const Object& object, Vec4& rect) const {
    const Item* item = Find(object.Ref());
    if (item == nullptr) {
        return false;
    }
    rect = item->rect;
    return true;
}

// Drawing -----------------------------------------------------------------------------------

void UiSystem::Emit(DrawList2D& out, const CpuImage* image, uint32_t firstVertex,
                    uint32_t indexCount) const {
    (void)firstVertex;
    const uint32_t firstIndex = static_cast<uint32_t>(out.indices.size()) - indexCount;
    if (!out.commands.empty() && out.commands.back().image == image &&
        out.commands.back().firstIndex + out.commands.back().indexCount == firstIndex) {
        out.commands.back().indexCount += indexCount;
        return;
    }
    DrawCommand2D cmd;
    cmd.image = image;
    cmd.firstIndex = firstIndex;
    cmd.indexCount = indexCount;
    out.commands.push_back(cmd);
}

void UiSystem::Draw(DrawList2D& out) const {
    for (const Item& item : items_) {
        if (item.object.Get() == nullptr) {
            continue;
        }
        if (item.image != nullptr) {
            DrawImage(item, out);
        }
        if (item.text != nullptr) {
            DrawText(item, out);
        }
    }
    DrawWorldTexts(out.world);
}

void UiSystem::DrawImage(const Item& item, DrawList2D& out) const {
    const Image& image = *item.image;
    if (image.color.a <= 0.0f || image.sprite.empty() || image.sprite == "none") {
        return;
    }
    const Sprite* sprite = Atlas().Find(image.sprite);
    Vec4 color = image.color;
    if (item.button != nullptr && item.button->pressed) {
        if (const Sprite* pressed = Atlas().FindPressed(image.sprite)) {
            sprite = pressed;
        } else {
            color *= Vec4(0.8f, 0.8f, 0.8f, 1.0f);
        }
    }
    if (sprite == nullptr) {
        return;
    }
    const Vec2 size = item.localMax - item.localMin;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    // Nine pieces: borders keep their size (one picture pixel a unit) unless the rectangle is
    // too small for them, the middle stretches.
    Vec4 border = sprite->border;
    const float fitX = border.x + border.z > size.x ? size.x / (border.x + border.z) : 1.0f;
    const float fitY = border.y + border.w > size.y ? size.y / (border.y + border.w) : 1.0f;
    const float fit = std::min(fitX, fitY);
    const float xs[4] = {item.localMin.x, item.localMin.x + border.x * fit,
                         item.localMax.x - border.z * fit, item.localMax.x};
    const float ys[4] = {item.localMin.y, item.localMin.y + border.y * fit,
                         item.localMax.y - border.w * fit, item.localMax.y};
    const Vec4 uv = sprite->uv;
    const float du = (uv.z - uv.x) / static_cast<float>(sprite->width);
    const float dv = (uv.w - uv.y) / static_cast<float>(sprite->height);
    const float us[4] = {uv.x, uv.x + border.x * du, uv.z - border.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + border.y * dv, uv.w - border.w * dv, uv.w};
    const bool sliced = border != Vec4(0.0f);
    const int n = sliced ? 4 : 2;
    const int step = sliced ? 1 : 3;
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    const uint32_t rgba = Pack(color);
    for (int j = 0; j < 4; j += step) {
        for (int i = 0; i < 4; i += step) {
            Vertex2D v;
            v.position = Transform(item.world, Vec2(xs[i], ys[j]));
            v.uv = Vec2(us[i], vs[j]);
            v.rgba = rgba;
            out.vertices.push_back(v);
        }
    }
    uint32_t count = 0;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const uint32_t a = first + static_cast<uint32_t>(j * n + i);
            const uint32_t b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(n) + 1;
            const uint32_t d = a + static_cast<uint32_t>(n);
            out.indices.insert(out.indices.end(), {a, b, c, c, d, a});
            count += 6;
        }
    }
    Emit(out, &Atlas().Image(), first, count);
}

void UiSystem::DrawText(const Item& item, DrawList2D& out) const {
    const Text& text = *item.text;
    if (text.mesh.empty() || text.color.a <= 0.0f) {
        return;
    }
    AppendTextQuads(
        text, out, [&item](Vec2 local) { return Transform(item.world, local); },
        [&](uint32_t, uint32_t count) { Emit(out, &font_.Image(), 0, count); });
}

void UiSystem::DrawWorldTexts(WorldDrawList& out) const {
    for (const ObjectRef& ref : worldTexts_) {
        const Object* o = ref.Get();
        const Text* text = o != nullptr ? o->GetComponent<Text>() : nullptr;
        if (text == nullptr || !text->is3D || !o->ActiveInHierarchy() || text->mesh.empty() ||
            text->color.a <= 0.0f) {
            continue;
        }
        const Mat4 world = o->WorldMatrix();
        AppendTextQuads(
            *text, out, [&world](Vec2 local) { return Vec3(world * Vec4(local, 0.0f, 1.0f)); },
            [&](uint32_t first, uint32_t count) {
                if (!out.commands.empty() && out.commands.back().image == &font_.Image() &&
                    out.commands.back().firstIndex + out.commands.back().indexCount == first) {
                    out.commands.back().indexCount += count;
                    return;
                }
                DrawCommand2D command;
                command.image = &font_.Image();
                command.firstIndex = first;
                command.indexCount = count;
                out.commands.push_back(command);
            });
    }
}

// The mesh buffer handed to effects ---------------------------------------------------------

void TextMeshBuffer::GetTriangleStream(std::vector<TextVertex>& out) const {
    out.clear();
    const size_t quads = corners_.size() / 4;
    out.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const TextVertex* c = &corners_[q * 4];
        out.insert(out.end(), {c[0], c[1], c[2], c[2], c[3], c[0]});
    }
}

void TextMeshBuffer::SetVertex(const TextVertex& v, int index) {
    if (index >= 0 && index < static_cast<int>(corners_.size())) {
        corners_[static_cast<size_t>(index)] = v;
    }
}

}  // namespace engine
