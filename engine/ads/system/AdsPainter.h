#pragma once

#include "engine/ads/SimulatedAds.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/FontAtlas.h"

namespace engine::ads {

/// Draws the simulated SDK's panels over the game the way an ad network draws its own views:
/// a labelled banner strip, full-screen ads with a close button, the consent and privacy forms
/// as dialogs over a dimmed game, the ad inspector.
class AdsPainter {
  public:
    /// Bakes the interface face; false when it cannot be read (then nothing is drawn).
    bool Load();
    void Draw(const SimulatedAds& sdk, int width, int height, DrawList2D& out);

  private:
    void Solid(DrawList2D& out, const Rect& r, uint32_t top, uint32_t bottom);
    void Label(DrawList2D& out, const std::string& text, Vec2 centre, float pixels, uint32_t rgba,
               bool left = false);
    float TextWidth(const std::string& text, float pixels) const;
    void Button(DrawList2D& out, const OverlayButton& b, float unit, bool round);
    void Banner(DrawList2D& out, const OverlayPanel& p, float unit);
    void FullScreen(DrawList2D& out, const OverlayPanel& p, float unit);
    void Dialog(DrawList2D& out, const OverlayPanel& p, float unit, int width, int height);

    FontAtlas font_;
    bool loaded_ = false;
    bool tried_ = false;
};

}  // namespace engine::ads
