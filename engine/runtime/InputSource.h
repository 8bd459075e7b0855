#pragma once

#include "engine/core/Input.h"

namespace engine {

/// Where a frame's input comes from: the window's events, a replayed file, or nothing at all
/// (headless runs, where tests and the bot feed `Input` themselves). The engine asks it once
/// at the start of every frame, so wrapping one source in another is how a run is recorded.
class InputSource {
  public:
    virtual ~InputSource() = default;
    /// Feeds the coming frame into `input` on top of what was fed already; may replace the
    /// frame time `dt` (a replay plays the recorded times).
    virtual void Poll(Input& input, float& dt) = 0;
    /// True once the source has nothing more to give: the window was closed, the replay ended.
    virtual bool Finished() const { return false; }
};

/// The window-less source: adds nothing, so what tests and the bot feed is the frame's input.
class NoInput final : public InputSource {
  public:
    void Poll(Input&, float&) override {}
};

}  // namespace engine
