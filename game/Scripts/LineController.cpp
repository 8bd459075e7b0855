/*
 * Keeps a line renderer's positions equal to those of a list of scene objects. LineDraw passes its
 * list to SetLine, which sizes the renderer's points, so OnCreate must have found the renderer by
 * then; OnFrame copies the positions.
 */
#include "game/Scripts/LineController.h"

namespace game {

void LineController::OnCreate() {
    MyLine = GetObject().GetComponent<engine::LineRenderer>();
}

void LineController::SetLine(const std::vector<engine::ObjectRef>& point) {
    if (MyLine != nullptr) MyLine->points.resize(point.size());
    Points = point;
}

void LineController::OnFrame() {
    if (MyLine == nullptr) return;
    // A point whose object has gone drops out and the line closes up over it.
    size_t n = 0;
    for (const engine::ObjectRef& p : Points) {
        if (const engine::Object* o = p.Get()) {
            if (n < MyLine->points.size()) MyLine->points[n] = o->Position();
            ++n;
        }
    }
    // With 4 points and one gone, n ends at 3 and the unused fourth position is cut off.
    if (n < Points.size()) MyLine->points.resize(n);
}

void LineDraw::OnStart() {
    engine::Object* holder = MyLine.Get();
    if (auto* controller = holder != nullptr ? holder->GetComponent<LineController>() : nullptr) {
        controller->SetLine(Points);
    }
}

}  // namespace game
