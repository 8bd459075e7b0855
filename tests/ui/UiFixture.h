/*
 * Gives interface tests a world with a canvas, and helpers to create objects, feed the pointer and
 * read back pixel rectangles. A test builds its objects, then calls Frame or Pointer to run the
 * layout, and only then asks Rect where something landed. Tests may change `width` and `height`
 * between frames, because Frame passes the current values on.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace uitest {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

/// A world with one canvas and an interface layer driven frame by frame, with pointer input
/// fed the way the platform would.
struct UiFixture : ::testing::Test {
    engine::World world;
    engine::Input input;
    engine::UiSystem ui;
    engine::DrawList2D drawList;
    // Created from `world`, so it must stay declared after it: members are initialised in order of
    // declaration.
    Object* canvas = world.Create("Canvas");
    int width = 1080;
    int height = 1920;

    UiFixture() { canvas->AddComponent<engine::Canvas>(); }

    Object* Widget(const std::string& name, Vec2 size, Vec3 offset, const char* anchor = "center",
                   Object* parent = nullptr) {
        Object* o = world.Create(name, parent != nullptr ? parent : canvas);
        auto& rect = o->AddComponent<engine::UiRect>();
        rect.size = size;
        Anchor(rect, anchor);
        o->SetLocalPosition(offset);
        return o;
    }
    // A name without a branch here, "center" included, leaves the anchors as the component set
    // them.
    static void Anchor(engine::UiRect& rect, const std::string& name) {
        if (name == "top") {
            rect.anchorMin = rect.anchorMax = Vec2(0.5f, 1.0f);
        } else if (name == "bottom") {
            rect.anchorMin = rect.anchorMax = Vec2(0.5f, 0.0f);
        } else if (name == "stretch-top") {
            rect.anchorMin = Vec2(0.0f, 1.0f);
            rect.anchorMax = Vec2(1.0f, 1.0f);
        } else if (name == "stretch") {
            rect.anchorMin = Vec2(0.0f);
            rect.anchorMax = Vec2(1.0f);
        }
    }
    // The callback keeps the pointer, so the counter must live as long as the button can be
    // clicked.
    engine::Button& MakeButton(Object* o, int* clicks) {
        auto& b = o->AddComponent<engine::Button>();
        b.onClick.push_back([clicks] { ++*clicks; });
        return b;
    }

    void Frame() {
        input.BeginFrame();
        ui.Frame(world, input, width, height, &drawList);
    }
    // Feeds the sample before the frame that is to react to it; one call is one frame.
    void Pointer(Vec2 p, bool held) {
        input.FeedPointer(p, held);
        Frame();
    }
    Vec4 Rect(const Object& o) const {
        // EXPECT_TRUE does not end the test, so after a failure the caller goes on with whatever
        // `r` holds.
        Vec4 r(-1.0f);
        EXPECT_TRUE(ui.ScreenRect(o, r)) << o.Name() << " is not laid out";
        return r;
    }
    // x and y are the lower corner, z and w the upper one: (100, 50, 300, 150) gives (200, 100).
    static Vec2 Centre(const Vec4& r) { return Vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f); }
};

}  // namespace uitest
