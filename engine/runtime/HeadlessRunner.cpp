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
    const double end = engine_.GetTime().time + seconds - frameTime_ * 0.5;
    do {
        Step();
    } while (engine_.GetTime().time < end);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    const double end = engine_.GetTime().time + maxSeconds;
    while (engine_.GetTime().time < end) {
        Step();
        if (condition()) {
            return true;
        }
    }
    return false;
}

void HeadlessRunner::PointerTo(Vec2 position, bool held) {
    pointer_ = position;
    held_ = held;
}

bool HeadlessRunner::Click(Object& object) {
    if (auto* button = object.GetComponent<Button>();
        button != nullptr && object.ActiveInHierarchy()) {
        button->Click();
        return true;
    }
    return false;
}

bool HeadlessRunner::Click(std::string_view path) {
    Object* o = engine_.FindPath(path);
    return o != nullptr && Click(*o);
}

}  // namespace engine
