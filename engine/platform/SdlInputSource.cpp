#include "engine/platform/SdlInputSource.h"

namespace engine {

void SdlInputSource::Poll(Input& input, float& dt) {
    WindowEvents ev;
    window_.Poll(input, ev);
    pending_.quit |= ev.quit;
    pending_.resized |= ev.resized;
    pending_.paused |= ev.paused;
    pending_.resumed |= ev.resumed;
    pending_.toggleOverlay |= ev.toggleOverlay;
    quit_ |= ev.quit;

    const Clock::time_point now = Clock::now();
    if (!started_ || ev.resumed || window_.Paused()) {
        // The first frame, and the first one back from the background, count as one
        // ordinary frame.
        dt = 1.0f / 60.0f;
        started_ = true;
    } else {
        dt = std::chrono::duration<float>(now - last_).count();
    }
    last_ = now;
}

WindowEvents SdlInputSource::TakeEvents() {
    WindowEvents out = pending_;
    pending_ = {};
    return out;
}

}  // namespace engine
