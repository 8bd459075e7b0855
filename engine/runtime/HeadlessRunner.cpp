#include "engine/runtime/HeadlessRunner.h"

#include "engine/ui/Widgets.h"

namespace engine {

void HeadlessRunner::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.GetInput().FeedPointer(pointer_, held_);
        engine_.Frame(frameTime_);
    }
}

void HeadlessRunner::RunFor(float seconds) {
    const double end = seconds - frameTime_ * 0.5;
    double waited = 0.0;
    do {
        waited += StepCounted();
    } while (waited < end);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    double waited = 0.0;
    while (waited < maxSeconds) {
        waited += StepCounted();
        if (condition()) {
            return true;
        }
    }
    return false;
}

double HeadlessRunner::StepCounted() {
    // Game time stands still while the engine is paused (a full-screen ad covers the game),
    // yet the frames go by for whoever waits: a paused frame counts its frame time, so a wait
    // under a pause still ends.
    const double before = engine_.GetTime().time;
    const bool paused = engine_.Paused();
    Step();
    return paused ? frameTime_ : engine_.GetTime().time - before;
}

void HeadlessRunner::PointerTo(Vec2 position, bool held) {
    pointer_ = position;
    held_ = held;
}

bool HeadlessRunner::Click(Object& object) {
    auto* button = object.GetComponent<Button>();
    auto* rect = object.GetComponent<UiRect>();
    if (button == nullptr || rect == nullptr || !object.ActiveInHierarchy()) {
        return false;
    }
    if (!rect->hasApplied) {
        Step();  // a scene loaded just now is laid out in its first frame
    }
    if (!object.ActiveInHierarchy() || !rect->hasApplied) {
        return false;
    }
    // The middle of the rectangle the interface layer laid out, in pixels.
    const Vec2 local = (Vec2(0.5f) - rect->pivot) * rect->layoutSize;
    const Vec4 world = object.WorldMatrix() * Vec4(local, 0.0f, 1.0f);
    const Vec2 centre(world.x, world.y);
    if (held_) {
        PointerUp();  // a finger already down must lift before it can tap
        Step();
    }
    const int before = button->clicks;
    const ObjectRef ref = object.Ref();
    PointerDown(centre);
    Step();
    PointerTo(centre, false);
    Step();
    // The click may have taken the button away (a scene change); its count went with it.
    return !ref || button->clicks > before;
}

bool HeadlessRunner::Click(std::string_view path) {
    Object* o = engine_.FindPath(path);
    return o != nullptr && Click(*o);
}

}  // namespace engine
