#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"

namespace game {

/// Feeds the line renderer on its object the world positions of a list of scene objects
/// every frame, so the line follows them as they move.
class LineController : public engine::BehaviourOf<LineController> {
  public:
    /// The line gets one position per point; the points are kept and followed from now on.
    void SetLine(const std::vector<engine::ObjectRef>& point);

    void OnCreate() override;
    void OnFrame() override;

    engine::LineRenderer* Line() const { return MyLine; }
    const std::vector<engine::ObjectRef>& LinePoints() const { return Points; }

  private:
    engine::LineRenderer* MyLine = nullptr;
    std::vector<engine::ObjectRef> Points;
};

/// The designer's half: the points in drawing order and the controller that draws them,
/// handed over once when the object starts.
class LineDraw : public engine::BehaviourOf<LineDraw> {
  public:
    std::vector<engine::ObjectRef> Points;
    /// The object whose LineController draws the line.
    engine::ObjectRef MyLine;

    void OnStart() override;
};

}  // namespace game
