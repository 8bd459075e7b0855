#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/FrameData.h"
#include "engine/render/RenderComponents.h"

namespace engine {

class Collider;
class Light;

/// Reads the world and fills a FrameData: the camera and light matrices, mesh instances
/// grouped by mesh, particles simulated on the CPU, line ribbons. It only reads the scene;
/// it never changes it, and a steady frame allocates nothing.
class FramePrep {
  public:
    FramePrep();

    /// `time` is the game time (particles age with it, so a paused game freezes them).
    void Build(const World& world, int width, int height, double time, FrameData& out);

    static SurfaceStyle StyleFor(const std::string& shader);
    static bool MeshFor(const std::string& name, MeshKind& kind, SurfaceStyle& forced);

  private:
    struct Effect {
        ObjectId id;
        double start = 0.0;
        bool seen = false;
    };
    struct WalkItem {
        const Object* object;
        Mat4 parentWorld;
    };

    void Walk(const Object& root, FrameData& out);
    void AddMesh(const Object& object, const MeshRenderer& renderer, const Collider* collider,
                 const Mat4& world, FrameData& out);
    void AddParticles(const Object& object, const ParticleEffect& effect, const Mat4& world,
                      FrameData& out);
    void AddLine(const LineRenderer& line, FrameData& out);
    void SetCamera(const Camera& camera, const Mat4& world, FrameData& out);
    void SetLight(const Light& light, const Mat4& world, FrameData& out);
    void FitShadow(FrameData& out) const;
    SurfaceStyle CachedStyle(const Material* material);

    double time_ = 0.0;
    const Camera* camera_ = nullptr;
    Mat4 cameraWorld_{1.0f};
    const Light* light_ = nullptr;
    Mat4 lightWorld_{1.0f};
    std::vector<WalkItem> stack_;
    std::vector<Effect> effects_;
    std::vector<const LineRenderer*> lines_;
    std::unordered_map<const Material*, SurfaceStyle> styles_;
    Vec3 sceneMin_{0.0f}, sceneMax_{0.0f};
};

/// A view matrix that shows +X to the right of a camera looking along its +Z (the world's
/// left-handed convention), from the camera object's world matrix.
Mat4 ViewFromObject(const Mat4& world);

/// Where a world point shows on a screen of `width` x `height` pixels through `camera`, whose
/// object has the world matrix `cameraWorld`: pixels from the bottom-left corner, as the
/// pointer and the interface count them. False for a point behind the camera.
bool ScreenPointOf(const Camera& camera, const Mat4& cameraWorld, const Vec3& point, int width,
                   int height, Vec2& out);

}  // namespace engine
