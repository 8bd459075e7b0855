/*
 * Turns the object tree into the flat lists and matrices the renderer draws from. Build resets the
 * per-frame state and walks each root; the walk emits meshes and particles on the spot but only
 * notes the camera, the light and the lines. These are resolved afterwards, in an order that
 * matters: lines need the camera's position, and the shadow box needs the light's direction and
 * the bounds gathered from opaque meshes. Between frames it keeps only the start times of particle
 * effects and a cache of material styles.
 */
#include "engine/render/FramePrep.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Mixes two numbers into a repeatable pseudo-random value; unsigned overflow simply wraps. The
// same seed and index give the same result each frame, so particles need no stored state.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly, so the result is at least 0 and below 1:
// 0x800000 gives 0.5.
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

// Goes round the colour wheel at full strength: 0 gives red and 1/3 gives green. Only the fraction
// counts, so a hue that keeps growing with time repeats.
Vec3 Hue(float h) {
    const Vec3 k(1.0f, 2.0f / 3.0f, 1.0f / 3.0f);
    const Vec3 p = glm::abs(glm::fract(Vec3(h) + k) * 6.0f - Vec3(3.0f));
    return glm::clamp(p - Vec3(1.0f), 0.0f, 1.0f);
}

Vec3 Translation(const Mat4& m) {
    return Vec3(m[3]);
}

// Names other than these rank above the default layer.
int LayerRank(const std::string& layer) {
    if (layer.empty() || layer == "Default")
        return 0;
    if (layer == "Background")
        return -1;
    return 1;
}

}  // namespace

// The object looks along its own +Z. Its axes are normalised, so scale does not affect the view,
// but none of them may have zero length.
Mat4 ViewFromObject(const Mat4& world) {
    const Vec3 eye = Translation(world);
    const Vec3 forward = glm::normalize(Vec3(world[2]));
    const Vec3 up0 = glm::normalize(Vec3(world[1]));
    const Vec3 right = glm::normalize(Vec3(world[0]));
    // Removes the part of up that lies along forward, so the two stay at right angles even if the
    // object's matrix is sheared.
    const Vec3 up = glm::normalize(up0 - forward * glm::dot(up0, forward));
    // Rows: right, up and -forward, so +X lands on the right of the screen.
    Mat4 v(1.0f);
    for (int c = 0; c < 3; ++c) {
        v[c][0] = right[c];
        v[c][1] = up[c];
        v[c][2] = -forward[c];
    }
    // These offsets move the eye to the origin. The third has the opposite sign because its row
    // holds -forward.
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = glm::dot(forward, eye);
    return v;
}

FramePrep::FramePrep() {
    // Starting capacities, not limits.
    stack_.reserve(256);
    effects_.reserve(64);
    lines_.reserve(16);
    styles_.reserve(256);
}

// The match is exact and case-sensitive, and an unknown name falls back to Lit. TileMarked is
// absent because only a mesh name selects it.
SurfaceStyle FramePrep::StyleFor(const std::string& shader) {
    static const std::pair<const char*, SurfaceStyle> kNames[] = {
        {"tile", SurfaceStyle::Tile},   {"felt", SurfaceStyle::Felt},
        {"rail", SurfaceStyle::Rail},   {"pearl", SurfaceStyle::Pearl},
        {"metal", SurfaceStyle::Metal}, {"glossy", SurfaceStyle::Glossy},
        {"unlit", SurfaceStyle::Unlit}, {"block", SurfaceStyle::Block}};
    for (const auto& [name, style] : kNames) {
        if (shader == name)
            return style;
    }
    return SurfaceStyle::Lit;
}

// Three names share the tile mesh and differ in the style they force. Lit in `forced` means no
// override. On false `kind` is left unset, so the caller must not use it.
bool FramePrep::MeshFor(const std::string& name, MeshKind& kind, SurfaceStyle& forced) {
    forced = SurfaceStyle::Lit;
    if (name == "tile") {
        kind = MeshKind::Tile;
    } else if (name == "tile_marked") {
        kind = MeshKind::Tile;
        forced = SurfaceStyle::TileMarked;
    } else if (name == "block") {
        kind = MeshKind::Tile;
        forced = SurfaceStyle::Block;
    } else if (name == "box") {
        kind = MeshKind::Box;
    } else if (name == "sphere") {
        kind = MeshKind::Sphere;
    } else if (name == "capsule") {
        kind = MeshKind::Capsule;
    } else if (name == "arrow") {
        kind = MeshKind::Arrow;
    } else {
        return false;
    }
    return true;
}

SurfaceStyle FramePrep::CachedStyle(const Material* material) {
    if (material == nullptr)
        return SurfaceStyle::Lit;
    // Compares the shader name only when a material is first met; later meshes with it find the
    // style by its address.
    auto it = styles_.find(material);
    if (it != styles_.end())
        return it->second;
    const SurfaceStyle s = StyleFor(material->shader);
    styles_.emplace(material, s);
    return s;
}

void FramePrep::Build(const World& world, int width, int height, double time, FrameData& out) {
    out.Clear();
    out.width = width;
    out.height = height;
    time_ = time;
    camera_ = nullptr;
    light_ = nullptr;
    lines_.clear();
    for (Effect& e : effects_)
        e.seen = false;
    // The bounds start inside out, so the first point replaces both. If none is added, min stays
    // above max, which FitShadow takes as an empty scene.
    sceneMin_ = Vec3(1e9f);
    sceneMax_ = Vec3(-1e9f);

    for (size_t i = 0; i < world.RootCount(); ++i) {
        if (const Object* root = world.Root(i))
            Walk(*root, out);
    }
    // An effect not met in this walk, because its object is gone or inactive, loses its start time
    // and begins afresh if it returns.
    std::erase_if(effects_, [](const Effect& e) { return !e.seen; });

    // FrameData::Clear() resets hasCamera but neither the matrices nor the light, so a frame
    // without a camera or light keeps the values already in `out`.
    if (camera_ != nullptr)
        SetCamera(*camera_, cameraWorld_, out);
    if (light_ != nullptr)
        SetLight(*light_, lightWorld_, out);
    FitShadow(out);
    // Lines wait until now because the walk may reach one before it reaches the camera.
    for (const LineRenderer* line : lines_)
        AddLine(*line, out);

    // Transparent meshes: lower layers and orders first, then far to near.
    for (auto& list : out.transparent) {
        const Vec3 eye = out.cameraPosition;
        std::sort(list.begin(), list.end(), [&](const MeshInstance& a, const MeshInstance& b) {
            const float ka = a.params.x, kb = b.params.x;  // layer and order, packed below
            if (ka != kb)
                return ka < kb;
            return glm::distance(Translation(a.model), eye) >
                   glm::distance(Translation(b.model), eye);
        });
        // The sort key borrowed the slot the GPU reads as the tile face, so it is set back to -1,
        // no face.
        for (MeshInstance& m : list)
            m.params.x = -1.0f;
    }
}

// Goes depth first with its own stack instead of recursion, each entry carrying its parent's world
// matrix. An inactive object is dropped before its children are pushed, which hides the whole
// subtree.
void FramePrep::Walk(const Object& root, FrameData& out) {
    stack_.clear();
    stack_.push_back({&root, Mat4(1.0f)});
    while (!stack_.empty()) {
        const WalkItem item = stack_.back();
        stack_.pop_back();
        const Object& o = *item.object;
        if (!o.ActiveSelf())
            continue;
        const Mat4 world = item.parentWorld * o.LocalMatrix();

        // Only noted in the loop, as the collider may come after the renderer in the component
        // list and AddMesh needs both.
        const MeshRenderer* mesh = nullptr;
        const Collider* collider = nullptr;
        for (const auto& c : o.Components()) {
            const ComponentType t = c->Type();
            if (t == ComponentTypeOf<MeshRenderer>()) {
                mesh = static_cast<const MeshRenderer*>(c.get());
            } else if (t == ComponentTypeOf<Collider>()) {
                if (collider == nullptr)
                    collider = static_cast<const Collider*>(c.get());
            } else if (t == ComponentTypeOf<ParticleEffect>()) {
                AddParticles(o, *static_cast<const ParticleEffect*>(c.get()), world, out);
            } else if (t == ComponentTypeOf<LineRenderer>()) {
                lines_.push_back(static_cast<const LineRenderer*>(c.get()));
            } else if (t == ComponentTypeOf<Camera>()) {
                const auto* cam = static_cast<const Camera*>(c.get());
                // The first main camera in walk order wins; the first light is chosen the same
                // way.
                if (camera_ == nullptr && cam->isMain) {
                    camera_ = cam;
                    cameraWorld_ = world;
                }
            } else if (t == ComponentTypeOf<Light>()) {
                if (light_ == nullptr) {
                    light_ = static_cast<const Light*>(c.get());
                    lightWorld_ = world;
                }
            }
        }
        if (mesh != nullptr && mesh->visible)
            AddMesh(o, *mesh, collider, world, out);

        // Children pushed in reverse so they come out in order.
        for (size_t i = o.ChildCount(); i-- > 0;) {
            if (const Object* child = o.Child(i))
                stack_.push_back({child, world});
        }
    }
}

void FramePrep::AddMesh(const Object& object, const MeshRenderer& renderer,
                        const Collider* collider, const Mat4& world, FrameData& out) {
    (void)object;
    MeshKind kind;
    SurfaceStyle forced;
    if (!MeshFor(renderer.mesh, kind, forced))
        return;
    // Only the first material is used. An empty list is allowed and gives the renderer's own
    // colour with the Lit style.
    const Material* material = renderer.materials.empty() ? nullptr : renderer.materials[0].get();
    // An empty first slot draws nothing, as a failed material load must not draw garbage.
    if (!renderer.materials.empty() && material == nullptr)
        return;

    MeshInstance inst;
    inst.color = renderer.color * (material != nullptr ? material->color : Vec4(1.0f));
    SurfaceStyle style = CachedStyle(material);
    // A style forced by the mesh name beats the material's shader.
    if (forced != SurfaceStyle::Lit)
        style = forced;
    // The face is passed on for the plain Tile style alone; other styles get -1.
    const float face = (material != nullptr && style == SurfaceStyle::Tile)
                           ? static_cast<float>(material->face)
                           : -1.0f;
    inst.params = Vec4(face, static_cast<float>(style), 0.0f, 0.0f);

    if (kind == MeshKind::Capsule) {
        // Scale goes into the radius and length so that the ends stay round.
        float radius = 0.5f, height = 2.0f;
        int axis = 2;
        if (collider != nullptr && collider->shape == ColliderShape::Capsule) {
            radius = collider->radius;
            height = collider->height;
            axis = collider->direction;
        }
        // The two cross axes follow the long one in cyclic order, which keeps the axes'
        // handedness: a capsule along Y (1) takes Z (2) and X (0).
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const float la = glm::length(Vec3(world[axis]));
        // A round capsule has one radius, so the larger of the two cross scales is taken.
        const float lr = std::max(glm::length(Vec3(world[a])), glm::length(Vec3(world[b])));
        Mat4 m(1.0f);
        m[0] = Vec4(glm::normalize(Vec3(world[a])), 0.0f);
        m[1] = Vec4(glm::normalize(Vec3(world[b])), 0.0f);
        // The capsule's long axis becomes the model's third column. The columns are unit length
        // because the scale travels in params.
        m[2] = Vec4(glm::normalize(Vec3(world[axis])), 0.0f);
        m[3] = world[3];
        inst.model = m;
        inst.params.z = radius * lr;
        // Half the scaled height less one cap: radius 0.5 and height 2, stretched twofold along
        // the axis, give 2 - 0.5 = 1.5. A capsule shorter than its two caps gets 0 and is drawn as
        // a sphere.
        inst.params.w = std::max(0.0f, height * la * 0.5f - radius * lr);
    } else if (kind == MeshKind::Tile || kind == MeshKind::Box) {
        const Vec3 meshSize = kind == MeshKind::Tile ? kTileMeshSize : Vec3(1.0f);
        Vec3 fit = kind == MeshKind::Tile ? Vec3(0.01f) : Vec3(1.0f);
        if (collider != nullptr && collider->shape == ColliderShape::Box) {
            // Dividing by the mesh's own size makes it fill the collider: a box mesh of size 1
            // with a 2x1x3 collider is scaled by (2, 1, 3).
            fit = collider->size / meshSize;
        }
        // The fit stands on the right, so it acts in local space before the object's own scale and
        // rotation.
        inst.model = world * glm::scale(Mat4(1.0f), fit);
    } else {
        inst.model = world;
    }

    const Vec3 p = Translation(inst.model);
    // Unlit meshes go to the transparent list even at full alpha, so they also stay out of the
    // shadow bounds.
    const bool transparent = inst.color.w < 0.999f || style == SurfaceStyle::Unlit;
    if (transparent) {
        // Packs layer and order into one number: order 5 gives -99995 in Background and 5 in the
        // default layer. Layers stay apart as long as orders are below 50000 in size.
        inst.params.x =
            static_cast<float>(LayerRank(renderer.sortingLayer) * 100000 + renderer.sortingOrder);
        out.transparent[static_cast<size_t>(kind)].push_back(inst);
    } else {
        // Felt is drawn but does not widen the shadow box. For the rest only the centre point is
        // added.
        if (style != SurfaceStyle::Felt) {
            sceneMin_ = glm::min(sceneMin_, p);
            sceneMax_ = glm::max(sceneMax_, p);
        }
        out.opaque[static_cast<size_t>(kind)].push_back(inst);
    }
}

// Works out each particle afresh from the seed, its index and the time, so the motion does not
// depend on the frame rate. Only the effect's start time is remembered, by object id.
void FramePrep::AddParticles(const Object& object, const ParticleEffect& effect, const Mat4& world,
                             FrameData& out) {
    Effect* state = nullptr;
    for (Effect& e : effects_) {
        if (e.id == object.Id()) {
            state = &e;
            break;
        }
    }
    if (state == nullptr) {
        effects_.push_back({object.Id(), time_, false});
        // Taken after the push, which may move the whole vector.
        state = &effects_.back();
    }
    state->seen = true;
    const float age = static_cast<float>(time_ - state->start);
    // The lower limit keeps the divisions by life below away from zero.
    const float life = std::max(0.05f, effect.startLifetime);
    const Vec3 origin = Translation(world);
    // The generation is part of the seed, so an object that reuses an index gets a different
    // pattern.
    const uint32_t seed = object.Id().index * 7919u + object.Id().generation;
    // A negative count becomes 0, and then the glow loop, which divides by count, does not run.
    const int count = std::clamp(effect.count, 0, 512);
    const float scale = glm::length(Vec3(world[0]));

    if (effect.style == "glow") {
        // A soft halo that follows its object: a steady core, and particles born one after
        // another that swell and fade over their life.
        const float grow = std::max(scale, 1.0f);
        out.particles.push_back(
            {Vec4(origin, 0.55f * grow), Vec4(Vec3(effect.color), effect.color.w * 0.55f)});
        for (int i = 0; i < count; ++i) {
            // Spreads the births evenly over one life. With life 2, count 4 and time 3, particle 1
            // is at 1.5 + 0.25, so its phase is 0.75: size 0.6375 before `grow`, and a quarter of
            // its starting alpha.
            const float phase = std::fmod(static_cast<float>(time_) / life +
                                              static_cast<float>(i) / static_cast<float>(count),
                                          1.0f);
            const uint32_t h =
                Hash(seed, static_cast<uint32_t>(i) + static_cast<uint32_t>(time_ / life) * 131u);
            const Vec3 jitter(Unit(h) - 0.5f, 0.0f, Unit(h >> 8) - 0.5f);
            const float size = (0.3f + 0.45f * phase) * grow;
            out.particles.push_back(
                {Vec4(origin + jitter * 0.5f, size),
                 Vec4(Vec3(effect.color), effect.color.w * 0.6f * (1.0f - phase))});
        }
        return;
    }
    if (effect.style == "portal") {
        // The level's final celebration: a ring of rainbow sparks around the middle of the
        // view, rising and turning for the effect's whole life.
        Vec3 centre(100.0f, 0.0f, 55.0f);
        if (camera_ != nullptr) {
            const Vec3 eye = Translation(cameraWorld_);
            const Vec3 fwd = glm::normalize(Vec3(cameraWorld_[2]));
            // Finds where the view ray meets the plane y = 0: from a height of 50 with fwd.y =
            // -0.5 that is 100 units away. A level or upward view has no useful crossing and keeps
            // the fixed centre.
            if (fwd.y < -0.05f)
                centre = eye + fwd * (-eye.y / fwd.y);
        }
        // Rises over the first 0.5 of age and falls over the last 1.25. With life 4, age 0.25
        // gives 0.5 and age 3.5 gives 0.4.
        const float fade = std::clamp(std::min(age * 2.0f, (life - age) * 0.8f), 0.0f, 1.0f);
        for (int i = 0; i < count * 3; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
            // Each spark repeats its own cycle from 0 to 1, moving outward and up. Its alpha
            // reaches 0 as t nears 1, which hides the jump back to the start.
            const float t = std::fmod(age * (0.25f + 0.2f * Unit(h)) + Unit(h >> 4), 1.0f);
            const float angle = kTwoPi * Unit(h >> 8) + age * (1.2f + Unit(h >> 12));
            const float radius = 4.0f + 18.0f * t;
            const Vec3 p = centre + Vec3(std::cos(angle) * radius, 1.0f + 14.0f * t * t,
                                         std::sin(angle) * radius * 1.2f);
            const Vec3 c = glm::mix(Hue(Unit(h >> 16) + age * 0.1f), Vec3(1.0f), 0.08f) * 1.4f;
            out.particles.push_back(
                {Vec4(p, 0.25f + 0.6f * (1.0f - t)), Vec4(c, fade * (1.0f - t))});
        }
        return;
    }
    // Bursts: everything flies out at once and falls.
    const bool rainbow = effect.style == "rainbow";
    for (int i = 0; i < count; ++i) {
        const uint32_t h = Hash(seed, static_cast<uint32_t>(i));
        // Each particle lasts between 55 and 100 percent of the effect's life, so the burst thins
        // out gradually.
        const float pLife = life * (0.55f + 0.45f * Unit(h));
        if (age > pLife)
            continue;
        const float a = kTwoPi * Unit(h >> 3);
        const float up = 0.3f + 0.7f * Unit(h >> 9);
        const Vec3 dir = glm::normalize(Vec3(std::cos(a), up, std::sin(a)));
        const float speed = 5.0f + 9.0f * Unit(h >> 15);
        // Position follows directly from age: the straight flight plus a drop of 9 * age * age,
        // which is 2.25 at age 0.5.
        const Vec3 p = origin + dir * speed * age + Vec3(0.0f, -9.0f * age * age, 0.0f);
        // Falls from 1 to 0 over the particle's life, shrinking its half size from 0.5 to 0.12 and
        // fading it out.
        const float k = 1.0f - age / pLife;
        const Vec3 c = rainbow ? glm::mix(Hue(Unit(h >> 5)), Vec3(1.0f), 0.2f) : Vec3(effect.color);
        out.particles.push_back({Vec4(p, 0.12f + 0.38f * k), Vec4(c, effect.color.w * k)});
    }
}

// Draws each segment as a flat strip turned towards the camera, so SetCamera must have run first.
// The points are used as world positions; the object's own matrix is not applied.
void FramePrep::AddLine(const LineRenderer& line, FrameData& out) {
    if (line.points.size() < 2 || !out.hasCamera)
        return;
    const float half = line.width * 0.5f;
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        const Vec3 a = line.points[i];
        const Vec3 b = line.points[i + 1];
        const Vec3 d = b - a;
        // A segment without length has no direction to build a strip from.
        if (glm::length(d) < 1e-6f)
            continue;
        const Vec3 toEye = glm::normalize(out.cameraPosition - (a + b) * 0.5f);
        Vec3 side = glm::cross(d, toEye);
        // Seen end on, the segment points at the eye and the cross product vanishes. It is
        // skipped, as normalising it would give no valid side.
        if (glm::length(side) < 1e-6f)
            continue;
        side = glm::normalize(side) * half;
        const LineVertex v0{a - side, line.color}, v1{a + side, line.color},
            v2{b + side, line.color}, v3{b - side, line.color};
        out.lines.insert(out.lines.end(), {v0, v1, v2, v0, v2, v3});
    }
}

namespace {
// Shared by the frame's camera and ScreenPointOf, so both project alike. The field of view is
// vertical, in degrees, and the limits keep it and the depth range from collapsing.
Mat4 ProjectionOf(const Camera& camera, int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    return glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect,
                            std::max(0.01f, camera.nearPlane),
                            std::max(camera.nearPlane + 0.1f, camera.farPlane));
}
}  // namespace

// Gives a pixel position with Y up from the bottom edge: a projected (0, 0.5) on 1080x2340 becomes
// (540, 1755). True does not mean on screen, as points outside the view give positions beyond its
// edges.
bool ScreenPointOf(const Camera& camera, const Mat4& cameraWorld, const Vec3& point, int width,
                   int height, Vec2& out) {
    const Vec4 clip =
        ProjectionOf(camera, width, height) * ViewFromObject(cameraWorld) * Vec4(point, 1.0f);
    // Here w is the distance in front of the camera. At or behind it the division would fail or
    // mirror the point, so `out` is left untouched.
    if (clip.w <= 1e-6f) {
        return false;
    }
    out = Vec2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
               (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
    return true;
}

void FramePrep::SetCamera(const Camera& camera, const Mat4& world, FrameData& out) {
    out.hasCamera = true;
    out.view = ViewFromObject(world);
    // Uses the size stored in `out`, which Build sets before the walk.
    out.projection = ProjectionOf(camera, out.width, out.height);
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = Translation(world);
    out.cameraRight = glm::normalize(Vec3(world[0]));
    out.cameraUp = glm::normalize(Vec3(world[1]));
}

void FramePrep::SetLight(const Light& light, const Mat4& world, FrameData& out) {
    // The light shines along its object's +Z, the same axis the camera looks along.
    out.lightDirection = glm::normalize(Vec3(world[2]));
    out.lightColor = light.color * light.intensity;
    out.ambient = light.ambient;
    out.shadows = light.shadows;
}

void FramePrep::FitShadow(FrameData& out) const {
    Vec3 lo = sceneMin_, hi = sceneMax_;
    // With no opaque mesh in the bounds, a box of 10 units each way around the origin stands in.
    if (lo.x > hi.x) {
        lo = Vec3(-10.0f);
        hi = Vec3(10.0f);
    }
    // The bounds hold only centre points, so this margin makes room for the meshes' own size.
    lo -= Vec3(4.0f);
    hi += Vec3(4.0f);
    const Vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    const Vec3 dir = out.lightDirection;
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light, such
    // as the default one, uses Z instead.
    const Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    // Tighten the box to the scene as the light sees it.
    Vec3 lmin(1e9f), lmax(-1e9f);
    // The three bits of i choose the low or high side on each axis: i = 5 is high x, low y, high
    // z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vec3 l = Vec3(view * Vec4(corner, 1.0f));
        lmin = glm::min(lmin, l);
        lmax = glm::max(lmax, l);
    }
    // The light looks down -Z, so depths are negated and the nearest point is lmax.z. Values from
    // -30 to -10 give near 9 and far 31, with one unit to spare at each end.
    const Mat4 proj = glm::ortho(lmin.x, lmax.x, lmin.y, lmax.y, -lmax.z - 1.0f, -lmin.z + 1.0f);
    out.lightViewProjection = proj * view;
}

}  // namespace engine
