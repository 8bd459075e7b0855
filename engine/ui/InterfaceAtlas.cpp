/*
 * Paints the interface's pictures from signed distance functions and packs them into one RGBA
 * atlas, with a named sprite for each. A picture function starts a transparent Paint and layers
 * shapes on it with Fill and Cut, so the order of those calls decides what covers what. The
 * constructor does all the work: it collects the pictures, places them on shelves, sizes the
 * image, then copies the pixels and records texture coordinates. Find and FindPressed afterwards
 * only search the finished sprites. Coordinates run bottom to top throughout, so no rows are
 * flipped on the way.
 */
#include "engine/ui/InterfaceAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
// Empty texels round each picture, so filtered sampling at a sprite's edge doesn't mix in its
// neighbour.
constexpr int kGap = 3;
constexpr float kPi = 3.14159265f;

using Sdf = std::function<float(Vec2)>;

// Signed distances in pixels (negative inside). ------------------------------------------

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// `half` includes the rounded corners. q is measured from the centre of the corner's circle: with
// half 12 and r 4, a point 14 to the right of the centre gives q = (6, -8), so the result is 6 + 0
// - 4 = 2 outside. The min term supplies the negative depth when both parts of q are below zero.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Projects p onto the line and clamps to the ends, which makes the ends round. a and b must
// differ, since their squared distance is a divisor. `width` is the whole stroke, hence the half.
float Segment(Vec2 p, Vec2 a, Vec2 b, float width) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - width * 0.5f;
}

/// A stroke along a circle from angle a0 to a1 (degrees, counter-clockwise) with round ends.
float Arc(Vec2 p, Vec2 c, float r, float width, float a0, float a1) {
    const Vec2 d = p - c;
    float angle = std::atan2(d.y, d.x) * 180.0f / kPi;
    // atan2 gives -180 to 180, so full turns are added until the angle reaches a0. For an arc from
    // 200 to 330, straight down is -90, becomes 270 and counts as inside.
    while (angle < a0) {
        angle += 360.0f;
    }
    if (angle <= a1) {
        return std::abs(glm::length(d) - r) - width * 0.5f;
    }
    // Outside the sweep the nearest part of the stroke is one of its two ends, and the distance to
    // those points draws the round caps.
    const auto end = [&](float a) {
        return c + r * Vec2(std::cos(a * kPi / 180.0f), std::sin(a * kPi / 180.0f));
    };
    return std::min(glm::length(p - end(a0)), glm::length(p - end(a1))) - width * 0.5f;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips for
// each edge that a horizontal ray from p crosses, so the points may run either way round and the
// outline may be concave. It needs at least one point, and neighbouring points must differ because
// the edge length is a divisor.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

/// A head of an arrow pointing along `dir` with its tip at `tip`.
std::vector<Vec2> ArrowHead(Vec2 tip, Vec2 dir, float length, float halfWidth) {
    // Normalized so that `length` and `halfWidth` are in pixels however long `dir` is; a zero
    // `dir` has no direction to normalize.
    const Vec2 n = glm::normalize(dir);
    const Vec2 side(-n.y, n.x);
    const Vec2 base = tip - n * length;
    return {tip, base + side * halfWidth, base - side * halfWidth};
}

Vec2 OnCircle(Vec2 c, float r, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return c + r * Vec2(std::cos(a), std::sin(a));
}

// The direction of counter-clockwise travel at that angle on a circle: at 0 degrees it is straight
// up, (0, 1).
Vec2 Tangent(float degrees) {
    const float a = degrees * kPi / 180.0f;
    return Vec2(-std::sin(a), std::cos(a));
}

/// One picture being painted: straight-alpha colour, rows bottom to top.
class Paint {
  public:
    Paint(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Vec4(0.0f)) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    const Vec4& At(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }

    /// Covers the shape with `color(p)`, smoothing its edge over a pixel.
    void Fill(const Sdf& shape, const std::function<Vec4(Vec2)>& color) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // The distance is taken at the pixel's centre: half a pixel or more inside gives
                // 1, exactly on the edge 0.5, half a pixel outside 0. Shapes must therefore return
                // distances in real pixels, or their edges turn blurred or jagged.
                const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (coverage > 0.0f) {
                    Vec4 c = color(p);
                    // Only alpha takes the coverage. Scaling the colour as well would leave dark
                    // fringes, because the pixels hold straight alpha.
                    c.a *= coverage;
                    Over(px_[static_cast<size_t>(y * w_ + x)], c);
                }
            }
        }
    }
    void Fill(const Sdf& shape, Vec4 color) {
        Fill(shape, [color](Vec2) { return color; });
    }
    /// Takes the shape out of what is painted so far.
    void Cut(const Sdf& shape) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                // Lowers alpha and leaves the colour alone. The hole is transparent, and a later
                // Fill can still paint into it.
                px_[static_cast<size_t>(y * w_ + x)].a *= 1.0f - coverage;
            }
        }
    }

  private:
    // Source-over blending for straight alpha: colours are weighted by alpha, added, then divided
    // by the combined alpha. White at 0.5 over black at 0.5 gives alpha 0.75 and grey 0.5 / 0.75 =
    // 0.67. The early return avoids dividing by zero when both are transparent.
    static void Over(Vec4& dst, const Vec4& src) {
        const float a = src.a + dst.a * (1.0f - src.a);
        if (a <= 0.0f) {
            dst = Vec4(0.0f);
            return;
        }
        const Vec3 rgb = (Vec3(src) * src.a + Vec3(dst) * dst.a * (1.0f - src.a)) / a;
        dst = Vec4(rgb, a);
    }

    int w_, h_;
    std::vector<Vec4> px_;
};

Vec4 Grey(float v, float a = 1.0f) {
    return Vec4(v, v, v, a);
}

/// A vertical gradient from `bottom` to `top` over [y0, y1].
std::function<Vec4(Vec2)> Gradient(float y0, float y1, Vec4 bottom, Vec4 top) {
    // Captures by value because the returned function outlives this call's arguments. y0 and y1
    // must differ; beyond them the end colours continue.
    return [=](Vec2 p) {
        const float t = std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f);
        return bottom + (top - bottom) * t;
    };
}

// The pictures. --------------------------------------------------------------------------

Paint PanelPicture() {
    Paint p(128, 128);
    const Vec2 c(64, 64), half(60, 60);
    p.Fill([=](Vec2 q) { return RoundBox(q, c, half, 36); },
           Gradient(4, 124, Vec4(0.04f, 0.06f, 0.12f, 0.80f), Vec4(0.09f, 0.12f, 0.22f, 0.80f)));
    // The absolute value turns a solid box into an outline, and subtracting 1.5 makes it 3 px
    // wide. Shrinking box and radius by the same 1.5 keeps the rim's outer edge on the panel's own
    // edge.
    p.Fill([=](Vec2 q) { return std::abs(RoundBox(q, c, half - Vec2(1.5f), 34.5f)) - 1.5f; },
           Grey(1.0f, 0.16f));
    return p;
}

Paint DialogPicture() {
    Paint p(160, 160);
    const Vec2 c(80, 80), half(74, 74);
    // The shadow goes first and sits 4 px lower, so the nearly opaque body hides all but a strip
    // along the bottom: the shadow starts at y = 2, the body at 6.
    p.Fill([=](Vec2 q) { return RoundBox(q, c + Vec2(0, -4), half, 46); }, Grey(0.0f, 0.35f));
    p.Fill([=](Vec2 q) { return RoundBox(q, c, half, 46); },
           Gradient(6, 154, Vec4(0.06f, 0.08f, 0.16f, 0.97f), Vec4(0.13f, 0.17f, 0.30f, 0.97f)));
    // A gold band 6 px wide, centred 4 px inside the edge, so it covers depths 1 to 7 and leaves a
    // thin dark line outside it.
    p.Fill([=](Vec2 q) { return std::abs(RoundBox(q, c, half - Vec2(4), 42)) - 3.0f; },
           Vec4(0.97f, 0.78f, 0.32f, 1.0f));
    return p;
}

/// A pill-shaped button, light so that its colour tints it; the normal look stands on a lip.
Paint ButtonPicture(bool pressed) {
    Paint p(128, 128);
    // The normal face spans y 18 to 122 above a lip that starts at 6, leaving 12 px of lip in
    // view. The pressed face spans 6 to 114: its bottom rests where the lip's was and its top
    // drops by 8, so the button seems to sink within the same picture size.
    const Vec2 half(58, pressed ? 54 : 52);
    const Vec2 c(64, pressed ? 60 : 70);
    if (!pressed) {
        p.Fill([=](Vec2 q) { return RoundBox(q, Vec2(64, 58), Vec2(58, 52), 40); }, Grey(0.42f));
    }
    const float top = c.y + half.y;
    const float shade = pressed ? 0.80f : 1.0f;
    p.Fill([=](Vec2 q) { return RoundBox(q, c, half, 40); },
           Gradient(c.y - half.y, top, Grey(0.74f * shade), Grey(1.0f * shade)));
    // A faint highlight on the upper half. Its place and height follow the face's half height, so
    // it moves with the pressed look: on the normal face it covers about y 74 to 113, below the
    // top at 122.
    p.Fill(
        [=](Vec2 q) {
            return RoundBox(q, c + Vec2(0, half.y * 0.45f), Vec2(half.x - 10, half.y * 0.38f), 24);
        },
        Grey(1.0f, pressed ? 0.10f : 0.22f));
    return p;
}

Paint RoundButtonPicture(bool pressed) {
    Paint p(128, 128);
    // The normal disc spans y 12 to 124 over a lip starting at 2. Pressed, it has no lip and sits
    // 8 px lower, with darker shades.
    const Vec2 c(64, pressed ? 60 : 68);
    if (!pressed) {
        p.Fill([](Vec2 q) { return Circle(q, Vec2(64, 58), 56); }, Grey(0.42f));
    }
    const float shade = pressed ? 0.80f : 1.0f;
    p.Fill([=](Vec2 q) { return Circle(q, c, 56); },
           Gradient(c.y - 56, c.y + 56, Grey(0.72f * shade), Grey(1.0f * shade)));
    p.Fill([=](Vec2 q) { return Circle(q, c + Vec2(0, 20), 34); },
           Grey(1.0f, pressed ? 0.08f : 0.18f));
    return p;
}

// The union of two circles and a four-point polygon, laid out for a 96-pixel picture. The point is
// divided by s to scale the shape, and the distance is multiplied by s to bring it back to pixels,
// which Fill's edge smoothing relies on.
Sdf HeartShape(float s) {
    return [s](Vec2 q) {
        const Vec2 p = q / s;
        const float lobes = std::min(Circle(p, Vec2(33, 60), 21), Circle(p, Vec2(63, 60), 21));
        const float point = Polygon(p, {{13.5f, 54}, {48, 14}, {82.5f, 54}, {48, 62}});
        return std::min(lobes, point) * s;
    };
}

Paint LifePicture(bool full) {
    Paint p(96, 96);
    if (full) {
        p.Fill(HeartShape(1.0f),
               Gradient(14, 80, Vec4(0.78f, 0.08f, 0.14f, 1), Vec4(1.0f, 0.30f, 0.34f, 1)));
        p.Fill([](Vec2 q) { return Circle(q, Vec2(32, 64), 7); }, Grey(1.0f, 0.55f));
    } else {
        const Sdf heart = HeartShape(1.0f);
        // An outline 6 px wide lying wholly inside the heart: the distance is 0 at depth 0 and
        // again at depth 6. The empty heart thus has the same outer edge as the full one.
        p.Fill([=](Vec2 q) { return std::abs(heart(q) + 3.0f) - 3.0f; }, Grey(0.75f, 0.55f));
    }
    return p;
}

// Paints onto the caller's picture, so the on and off looks share one speaker. The box reaches x =
// 32 and the cone starts at 30; that overlap, joined by min within one Fill, leaves no seam.
void Speaker(Paint& p, Vec4 ink) {
    p.Fill(
        [](Vec2 q) {
            return std::min(RoundBox(q, Vec2(24, 48), Vec2(8, 11), 2),
                            Polygon(q, {{30, 37}, {50, 20}, {50, 76}, {30, 59}}));
        },
        ink);
}

Paint SoundPicture(bool on) {
    Paint p(96, 96);
    const Vec4 ink = Grey(1.0f);
    Speaker(p, ink);
    if (on) {
        // Both waves are centred on the mouth of the cone at x = 50 and open to the right, 50
        // degrees either way.
        p.Fill([](Vec2 q) { return Arc(q, Vec2(50, 48), 14, 6, -50, 50); }, ink);
        p.Fill([](Vec2 q) { return Arc(q, Vec2(50, 48), 27, 6, -50, 50); }, ink);
    } else {
        p.Fill(
            [](Vec2 q) {
                return std::min(Segment(q, Vec2(60, 36), Vec2(82, 60), 7),
                                Segment(q, Vec2(60, 60), Vec2(82, 36), 7));
            },
            ink);
    }
    return p;
}

Paint HintPicture() {
    Paint p(96, 96);
    const Vec4 ink = Grey(1.0f);
    p.Fill(
        [](Vec2 q) {
            return std::min(Circle(q, Vec2(48, 58), 22),
                            Polygon(q, {{36, 44}, {60, 44}, {56, 30}, {40, 30}}));
        },
        ink);
    p.Fill([](Vec2 q) { return Segment(q, Vec2(40, 23), Vec2(56, 23), 6); }, ink);
    p.Fill([](Vec2 q) { return Segment(q, Vec2(43, 14), Vec2(53, 14), 6); }, ink);
    // The glint has to be cut after the bulb is filled, because Cut removes only what is already
    // painted.
    p.Cut([](Vec2 q) { return Arc(q, Vec2(48, 58), 13, 4, 100, 170); });
    return p;
}

/// A stroke round the centre with an arrow head at its end.
void CircleArrow(Paint& p, Vec2 c, float r, float a0, float a1, Vec4 ink) {
    p.Fill([=](Vec2 q) { return Arc(q, c, r, 9, a0, a1); }, ink);
    // The tip lies 10 px past the end of the stroke and the head is 20 long, so its base falls 10
    // px before the end and the head covers the stroke's round cap.
    const Vec2 tip = OnCircle(c, r, a1) + Tangent(a1) * 10.0f;
    const auto head = ArrowHead(tip, Tangent(a1), 20, 13);
    p.Fill([=](Vec2 q) { return Polygon(q, head); }, ink);
}

Paint AgainPicture() {
    Paint p(96, 96);
    CircleArrow(p, Vec2(48, 46), 26, -200, 60, Grey(1.0f));
    return p;
}

Paint ReshufflePicture() {
    Paint p(96, 96);
    // The second arrow is the first turned by 180 degrees. Each sweeps 130 degrees, and the 50
    // left between them make room for the heads, which reach about 20 degrees past their strokes.
    CircleArrow(p, Vec2(48, 48), 27, 20, 150, Grey(1.0f));
    CircleArrow(p, Vec2(48, 48), 27, 200, 330, Grey(1.0f));
    return p;
}

Paint NextPicture() {
    Paint p(96, 96);
    p.Fill(
        [](Vec2 q) {
            return std::min(Polygon(q, {{24, 20}, {62, 48}, {24, 76}}),
                            RoundBox(q, Vec2(70, 48), Vec2(6, 28), 2));
        },
        Grey(1.0f));
    return p;
}

Paint PlayPicture() {
    Paint p(96, 96);
    // Subtracting 2 from the distance grows the triangle by 2 px on every side and rounds its
    // corners.
    p.Fill([](Vec2 q) { return Polygon(q, {{30, 18}, {78, 48}, {30, 78}}) - 2.0f; }, Grey(1.0f));
    return p;
}

Paint ExitPicture() {
    Paint p(96, 96);
    // Four squares: back to the level grid.
    p.Fill(
        [](Vec2 q) {
            // Starts far outside any shape, so the first square replaces it and min then joins all
            // four.
            float d = 1e9f;
            for (float x : {32.0f, 64.0f}) {
                for (float y : {32.0f, 64.0f}) {
                    d = std::min(d, RoundBox(q, Vec2(x, y), Vec2(12, 12), 4));
                }
            }
            return d;
        },
        Grey(1.0f));
    return p;
}

Paint TargetPicture() {
    Paint p(96, 96);
    const Vec4 ink = Grey(1.0f);
    // A ring 8 px wide between radii 22 and 30. The four ticks added below run from near the
    // picture's edge to radius 22, crossing the ring so that they join it.
    p.Fill([](Vec2 q) { return std::abs(Circle(q, Vec2(48, 48), 26)) - 4.0f; }, ink);
    p.Fill([](Vec2 q) { return Circle(q, Vec2(48, 48), 8); }, ink);
    p.Fill(
        [](Vec2 q) {
            return std::min(std::min(Segment(q, Vec2(48, 8), Vec2(48, 26), 6),
                                     Segment(q, Vec2(48, 70), Vec2(48, 88), 6)),
                            std::min(Segment(q, Vec2(8, 48), Vec2(26, 48), 6),
                                     Segment(q, Vec2(70, 48), Vec2(88, 48), 6)));
        },
        ink);
    return p;
}

Paint TrayArrowPicture(bool down) {
    Paint p(96, 96);
    const Vec4 ink = Grey(1.0f);
    p.Fill(
        [](Vec2 q) {
            return std::min(Segment(q, Vec2(18, 16), Vec2(78, 16), 8),
                            std::min(Segment(q, Vec2(18, 16), Vec2(18, 32), 8),
                                     Segment(q, Vec2(78, 16), Vec2(78, 32), 8)));
        },
        ink);
    // The shaft runs 6 px into the head in both directions: downward the head's base is at 30 + 24
    // = 54 and the shaft ends at 48; upward the base is at 60 and the shaft ends at 66. Pointing
    // down, the tip stops at 30, clear of the tray, whose base line reaches 20.
    const float tipY = down ? 30.0f : 84.0f;
    const auto head = ArrowHead(Vec2(48, tipY), Vec2(0, down ? -1.0f : 1.0f), 24, 20);
    p.Fill(
        [=](Vec2 q) {
            const float shaft = down ? Segment(q, Vec2(48, 82), Vec2(48, 48), 10)
                                     : Segment(q, Vec2(48, 36), Vec2(48, 66), 10);
            return std::min(shaft, Polygon(q, head));
        },
        ink);
    return p;
}

Paint LockPicture() {
    Paint p(96, 96);
    const Vec4 ink(0.98f, 0.82f, 0.40f, 1.0f);
    // The shackle goes first because its legs end at y = 44, inside the body that spans 11 to 53.
    // The body painted next hides their round ends.
    p.Fill(
        [](Vec2 q) {
            return std::min(Arc(q, Vec2(48, 56), 16, 9, 0, 180),
                            std::min(Segment(q, Vec2(32, 56), Vec2(32, 44), 9),
                                     Segment(q, Vec2(64, 56), Vec2(64, 44), 9)));
        },
        Grey(0.85f));
    p.Fill([](Vec2 q) { return RoundBox(q, Vec2(48, 32), Vec2(27, 21), 6); },
           Gradient(11, 53, ink * Vec4(0.75f, 0.75f, 0.75f, 1), ink));
    // The keyhole is cut out rather than painted dark, so whatever lies behind the lock shows
    // through it.
    p.Cut([](Vec2 q) {
        return std::min(Circle(q, Vec2(48, 36), 6), RoundBox(q, Vec2(48, 26), Vec2(2.5f, 7), 1));
    });
    return p;
}

Paint StarPicture() {
    Paint p(96, 96);
    std::vector<Vec2> points;
    // Ten points 36 degrees apart alternate between radius 42 and 18, starting straight up at 90
    // degrees. The top point is at 46 + 42 = 88, where the gradient ends.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 42.0f : 18.0f;
        points.push_back(OnCircle(Vec2(48, 46), r, 90.0f + 36.0f * static_cast<float>(i)));
    }
    p.Fill([=](Vec2 q) { return Polygon(q, points); },
           Gradient(6, 88, Vec4(0.95f, 0.62f, 0.12f, 1), Vec4(1.0f, 0.90f, 0.45f, 1)));
    return p;
}

Paint CellPicture() {
    Paint p(96, 96);
    const Vec2 c(48, 48), half(44, 44);
    p.Fill([=](Vec2 q) { return RoundBox(q, c, half, 16); }, Vec4(0.10f, 0.14f, 0.26f, 0.85f));
    // A rim 5 px wide centred 2 px inside the box, so it reaches half a pixel past the fill and
    // covers its soft edge.
    p.Fill([=](Vec2 q) { return std::abs(RoundBox(q, c, half - Vec2(2), 14)) - 2.5f; },
           Grey(1.0f, 0.9f));
    return p;
}

Paint BarPicture(float grey, float alpha) {
    Paint p(64, 32);
    // The radius equals the half height, which makes both ends full half circles.
    p.Fill([](Vec2 q) { return RoundBox(q, Vec2(32, 16), Vec2(30, 14), 14); },
           Gradient(2, 30, Grey(grey * 0.8f, alpha), Grey(grey, alpha)));
    return p;
}

Paint WhitePicture() {
    Paint p(8, 8);
    // A constant distance well below zero covers every pixel fully, so the square has no soft
    // edge.
    p.Fill([](Vec2) { return -10.0f; }, Grey(1.0f));
    return p;
}

Paint GlowPicture() {
    Paint p(64, 64);
    // Eight faint discs from radius 30 down to 5.5 pile up towards the centre, where the opacity
    // reaches 1 - 0.92^8, about 0.49. The steps stand in for a smooth falloff.
    for (int i = 0; i < 8; ++i) {
        const float r = 30.0f - static_cast<float>(i) * 3.5f;
        p.Fill([=](Vec2 q) { return Circle(q, Vec2(32, 32), r); }, Grey(1.0f, 0.08f));
    }
    return p;
}

// A painted picture waiting to be placed, since the atlas height isn't known until every picture
// has a position.
struct Entry {
    const char* name;
    Paint paint;
    Vec4 border;
};

}  // namespace

InterfaceAtlas::InterfaceAtlas() {
    std::vector<Entry> entries;
    // The order here is the packing order, so moving or resizing a picture can change the shelves
    // and the atlas height. The last value is the sprite's border in pixels, which for panel,
    // dialog and cell is a little more than the rounded corner: the panel's box begins 4 px in
    // with radius 36, so its corners end at 40, within 44.
    entries.push_back({"white", WhitePicture(), Vec4(3)});
    entries.push_back({"panel", PanelPicture(), Vec4(44)});
    entries.push_back({"dialog", DialogPicture(), Vec4(56)});
    entries.push_back({"button", ButtonPicture(false), Vec4(48)});
    entries.push_back({"buttonPressed", ButtonPicture(true), Vec4(48)});
    entries.push_back({"round", RoundButtonPicture(false), Vec4(0)});
    entries.push_back({"roundPressed", RoundButtonPicture(true), Vec4(0)});
    entries.push_back({"life", LifePicture(true), Vec4(0)});
    entries.push_back({"lifeEmpty", LifePicture(false), Vec4(0)});
    entries.push_back({"iconSoundOn", SoundPicture(true), Vec4(0)});
    entries.push_back({"iconSoundOff", SoundPicture(false), Vec4(0)});
    entries.push_back({"iconHint", HintPicture(), Vec4(0)});
    entries.push_back({"iconReshuffle", ReshufflePicture(), Vec4(0)});
    entries.push_back({"iconAgain", AgainPicture(), Vec4(0)});
    entries.push_back({"iconNext", NextPicture(), Vec4(0)});
    entries.push_back({"iconPlay", PlayPicture(), Vec4(0)});
    entries.push_back({"iconExit", ExitPicture(), Vec4(0)});
    entries.push_back({"iconTarget", TargetPicture(), Vec4(0)});
    entries.push_back({"iconSave", TrayArrowPicture(true), Vec4(0)});
    entries.push_back({"iconLoad", TrayArrowPicture(false), Vec4(0)});
    entries.push_back({"lock", LockPicture(), Vec4(0)});
    entries.push_back({"star", StarPicture(), Vec4(0)});
    entries.push_back({"cell", CellPicture(), Vec4(24)});
    entries.push_back({"bar", BarPicture(1.0f, 1.0f), Vec4(15, 0, 15, 0)});
    entries.push_back({"barBack", BarPicture(0.0f, 0.45f), Vec4(15, 0, 15, 0)});
    entries.push_back({"glow", GlowPicture(), Vec4(0)});

    // Shelves from the bottom row up; the atlas is only as tall as its shelves need (a power
    // of two), so the start-up upload carries no empty rows.
    std::vector<std::array<int, 2>> places;
    places.reserve(entries.size());
    int x = kGap, y = kGap, shelf = 0;
    for (const Entry& e : entries) {
        const int w = e.paint.Width(), h = e.paint.Height();
        // Starts a new shelf above the tallest picture of the current one. The first shelf holds
        // up to "life"; "lifeEmpty" would need 931 + 96 + 3 = 1030 texels, so it moves to x = 3, y
        // = 3 + 160 + 3 = 166. A picture must be narrow enough to fit an empty shelf, as the width
        // isn't tested again after wrapping.
        if (x + w + kGap > kAtlasSize) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    // The last shelf hasn't been added to y yet, so its height counts here: 265 + 96 + 3 = 364,
    // which doubles up from 64 to 512.
    int height = 64;
    while (height < y + shelf + kGap) {
        height *= 2;
    }
    image_.width = kAtlasSize;
    image_.height = height;
    // Four bytes per pixel, all zero, so the gaps and any unused space stay transparent.
    image_.rgba.assign(static_cast<size_t>(kAtlasSize) * static_cast<size_t>(height) * 4, 0);
    const float aw = static_cast<float>(kAtlasSize);
    const float ah = static_cast<float>(height);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const int w = e.paint.Width(), h = e.paint.Height();
        const auto [ex, ey] = places[i];
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                const Vec4& c = e.paint.At(px, py);
                const size_t at =
                    (static_cast<size_t>(ey + py) * kAtlasSize + static_cast<size_t>(ex + px)) * 4;
                // Clamped before conversion, so a channel outside 0 to 1 can't wrap round in a
                // byte; rounding takes 0.5 to 128.
                image_.rgba[at + 0] =
                    static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
                image_.rgba[at + 1] =
                    static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
                image_.rgba[at + 2] =
                    static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
                image_.rgba[at + 3] =
                    static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
            }
        }
        Sprite s;
        s.name = e.name;
        s.width = w;
        s.height = h;
        // Left, bottom, right and top as fractions of the atlas, taken at the picture's outer
        // edges, not at texel centres. The panel at x = 14 runs from 14/1024 to 142/1024. This
        // needs the final height, hence the separate pass after placement.
        s.uv = Vec4(static_cast<float>(ex) / aw, static_cast<float>(ey) / ah,
                    static_cast<float>(ex + w) / aw, static_cast<float>(ey + h) / ah);
        s.border = e.border;
        sprites_.push_back(std::move(s));
    }
    ++image_.version;
}

// A plain search by exact name, giving nullptr when there is none. The pointer refers to an
// element of sprites_ and is usable only while this atlas exists.
const Sprite* InterfaceAtlas::Find(std::string_view name) const {
    for (const Sprite& s : sprites_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// Looks for `name` followed by "Pressed" without building that string: "button" finds
// "buttonPressed", while "panel" has no such picture and gives nullptr.
const Sprite* InterfaceAtlas::FindPressed(std::string_view name) const {
    constexpr std::string_view kSuffix = "Pressed";
    for (const Sprite& s : sprites_) {
        const std::string_view n = s.name;
        // The length test makes prefix and suffix meet exactly. Without it a longer name that
        // merely starts and ends the right way would match too.
        if (n.size() == name.size() + kSuffix.size() && n.starts_with(name) &&
            n.ends_with(kSuffix)) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace engine
