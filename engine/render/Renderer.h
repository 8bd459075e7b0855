#pragma once

#include <cstdint>

#include "engine/render/DrawList2D.h"

namespace engine {

class World;

/// What the last frame cost the GPU side, for the stats overlay and the benchmarks.
struct RenderStats {
    uint64_t frames = 0;
    int drawCalls = 0;  ///< of the last frame, 3D and interface together
    int interfaceCommands = 0;
    int triangles = 0;
};

/// Draws the world's visible objects and then the frame's interface over them. The engine
/// calls it once a frame in its render phase; which implementation it is (a GPU one, the null
/// one of headless runs) is the app's choice.
class Renderer {
  public:
    virtual ~Renderer() = default;
    /// `interface` is in framebuffer pixels, origin bottom-left; `width` x `height` is the
    /// framebuffer.
    virtual void RenderFrame(World& world, const DrawList2D& interface, int width, int height) = 0;
    virtual const RenderStats& Stats() const = 0;
};

/// Draws nothing; counts frames and what it was handed, so tests see that the phase ran.
class NullRenderer final : public Renderer {
  public:
    void RenderFrame(World&, const DrawList2D& interface, int, int) override {
        ++stats_.frames;
        stats_.drawCalls = 0;
        stats_.triangles = 0;
        stats_.interfaceCommands = static_cast<int>(interface.commands.size());
    }
    const RenderStats& Stats() const override { return stats_; }

  private:
    RenderStats stats_;
};

}  // namespace engine
