#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FrameData.h"
#include "engine/render/FramePrep.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

namespace engine {

/// Draws prepared frames with OpenGL 3.3 core (or ES 3.0): a shadow pass from the light, the
/// background, every mesh kind in one instanced call, the interface's 3D texts, particles in
/// one call, lines in one, and the interface draw list on top. Needs a current GL context for its
/// whole life.
class GlRenderer final : public Renderer {
  public:
    /// Builds the programs, meshes and textures; nullptr (with the reason logged) when the
    /// context cannot run them.
    static std::unique_ptr<GlRenderer> Create(
        Log& log, const std::filesystem::path& tileAtlas,
        shaders::Dialect dialect = shaders::Dialect::Desktop330);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Prepares the frame from the world and, unless drawing is off, draws it.
    void RenderFrame(World& world, const DrawList2D& interface, int width, int height) override;
    const RenderStats& Stats() const override { return stats_; }
    /// Drawn over the interface (the developer overlay); null for none.
    void SetOverlay(const DrawList2D* overlay) { overlay_ = overlay; }
    /// With drawing off, frames are still prepared (particles age as on screen) but not drawn:
    /// screenshots of a late frame draw only that one.
    void SetDrawing(bool on) { drawing_ = on; }
    /// The last prepared frame: camera and light matrices, instances.
    const FrameData& LastFrame() const { return frame_; }
    /// Seconds of CPU time the last frame took to prepare (scene walk and buffers).
    double PrepareSeconds() const { return prepareSeconds_; }

    void Draw(const FrameData& frame, RenderStats& stats);
    /// The frame buffer's pixels, rows top to bottom, RGBA.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
    /// True once tiles were drawn with the tileset's faces (the atlas loads with the first).
    bool HasTileArt() const { return tileArt_; }

    /// Compiles and links a program; 0 with the compiler's message in `error` on failure.
    static unsigned CompileProgram(std::string_view vertex, std::string_view fragment,
                                   shaders::Dialect dialect, std::string& error);

  private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0, instances = 0;
        int indexCount = 0;
        size_t capacity = 0;
    };
    struct Texture {
        unsigned id = 0;
        uint32_t version = 0;
    };

    explicit GlRenderer(Log& log) : log_(log) {}
    bool Init(const std::filesystem::path& tileAtlas, shaders::Dialect dialect);
    /// Loads the tile atlas into its texture the first time tiles are drawn.
    void EnsureTileArt();
    /// Into the bound texture: the raw mip chain read from beside the PNG, else the PNG
    /// itself; false with the reason in `error`.
    bool LoadTileAtlas(const std::filesystem::path& png, const std::optional<std::string>& mips,
                       std::string& error);
    using MeshSet = std::array<Mesh, static_cast<size_t>(MeshKind::Count)>;
    using InstanceBatches =
        std::array<std::vector<MeshInstance>, static_cast<size_t>(MeshKind::Count)>;

    unsigned Program(shaders::ProgramId id) const { return programs_[static_cast<size_t>(id)]; }
    void DrawShadows(const FrameData& frame, RenderStats& stats);
    void DrawMeshes(const FrameData& frame, RenderStats& stats);
    void DrawParticles(const FrameData& frame, RenderStats& stats);
    void DrawLines(const FrameData& frame, RenderStats& stats);
    void DrawInterface(const DrawList2D& list, const FrameData& frame, RenderStats& stats);
    void DrawWorldInterface(const WorldDrawList& list, const FrameData& frame, RenderStats& stats);
    /// Draws runs of indexed triangles from the bound vertex array, one call per image (and
    /// clip rectangle when `clipped`).
    void DrawCommands(const std::vector<DrawCommand2D>& commands, size_t indexCount, bool clipped,
                      RenderStats& stats);
    void Upload(MeshSet& meshes, const InstanceBatches& batches);
    /// Every non-empty batch as one instanced call of its mesh, with the bound program.
    static void DrawBatches(const MeshSet& meshes, const InstanceBatches& batches,
                            RenderStats& stats);
    unsigned ImageTexture(const CpuImage* image);

    Log& log_;
    std::array<unsigned, static_cast<size_t>(shaders::ProgramId::Count)> programs_{};
    MeshSet meshes_{};
    MeshSet transparentMeshes_{};
    unsigned emptyVao_ = 0;
    unsigned particleVao_ = 0, particleQuad_ = 0, particleInstances_ = 0;
    size_t particleCapacity_ = 0;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
    size_t uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    unsigned worldVao_ = 0, worldVbo_ = 0, worldEbo_ = 0;
    size_t worldVertexCapacity_ = 0, worldIndexCapacity_ = 0;
    unsigned tileTexture_ = 0, whiteTexture_ = 0;
    bool tileArt_ = false;
    bool tileAtlasTried_ = false;
    std::filesystem::path tileAtlasPath_;
    struct TileFileRead {
        std::optional<std::string> bytes;
        std::string error;
    };
    std::future<TileFileRead> tileMipsRead_;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 2048;
    std::unordered_map<const CpuImage*, Texture> images_;
    FramePrep prep_;
    FrameData frame_;
    RenderStats stats_;
    const DrawList2D* overlay_ = nullptr;
    bool drawing_ = true;
    double prepareSeconds_ = 0.0;
};

}  // namespace engine
