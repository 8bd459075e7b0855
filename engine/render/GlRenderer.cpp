/*
 * Draws a prepared frame with OpenGL. RenderFrame has FramePrep turn the world into a FrameData,
 * then Draw uploads the mesh instances once and runs the passes in a fixed order: shadow map,
 * background, meshes, world texts, particles, lines, screen interface. GL state carries over from
 * pass to pass, so the passes that turn off depth writes, change the depth function or turn on the
 * scissor test put it back. Create builds programs, buffers and placeholder textures up front,
 * while tile art and interface pictures reach the GPU when first needed. The GL context must be
 * current on the calling thread throughout.
 */
#include "engine/render/GlRenderer.h"

// Must stand before the GL header, which declares the function prototypes only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <glm/gtc/type_ptr.hpp>

#include <stb_image.h>

#include "engine/core/Resources.h"

namespace engine {

namespace {

// The baked tile atlas with its mip chain is about 5.5 MB; a file far beyond that is not one.
constexpr size_t kMaxTileAtlasBytes = 64u << 20;

// Compiles one stage; 0 with `stage` and the compiler's message in `error` on failure.
GLuint Compile(GLenum type, const std::string& source, const char* stage, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    // A null length array tells GL the source ends at its NUL. GL copies the text here, so
    // `source` need not outlive the call.
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage) + ": " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Gives -1 for a name the linked program does not use. GL silently ignores writes to location -1,
// so a uniform the shader compiler dropped does no harm, but a misspelt name raises no error
// either.
GLint Loc(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

// glUniform calls write to the program in use, not to `p`, so glUseProgram(p) has to come first.
// GL_FALSE means no transpose, as glm already stores matrices by column.
void SetMat4(GLuint p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(Loc(p, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLuint p, const char* name, const Vec3& v) {
    glUniform3f(Loc(p, name), v.x, v.y, v.z);
}

// Records the per-instance attributes in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment; both must be bound before the call. Locations 0 to 2 belong to
// the mesh vertices.
void InstanceAttributes() {
    const GLsizei stride = sizeof(MeshInstance);
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
        // A matrix attribute takes one location per column: 3, 4, 5 and 6 read at byte offsets 0,
        // 16, 32 and 48. This relies on the matrix being the first member of MeshInstance.
        glVertexAttribPointer(static_cast<GLuint>(3 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, params)));
    glVertexAttribDivisor(8, 1);
}

// Grows a stream buffer to hold `bytes` (doubling) and fills it; the old contents are
// orphaned so the driver never waits on the previous frame.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // Binding an element buffer changes the vertex array that is bound, so callers streaming
    // indices bind their own vertex array first.
    glBindBuffer(target, buffer);
    // From a capacity of 4096 bytes, a request for 5000 gives 8192 and one for 10000 gives 10000.
    // The capacity does not shrink again.
    if (bytes > capacity)
        capacity = std::max(bytes, capacity * 2);
    // The whole capacity is allocated anew, even when the data is smaller, so the buffer's real
    // size stays equal to `capacity`.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A vertex array over streamed vertex and index buffers for textured, vertex-coloured
// triangles (the interface's and the world texts'): V has a position of `positionSize`
// floats first, then `uv` and a packed `rgba`. Both buffers start with room for the given
// counts and grow in Stream.
template <class V>
void MakeTexturedStream(GLuint& vao, GLuint& vbo, GLuint& ebo, size_t& vertexCapacity,
                        size_t& indexCapacity, size_t vertices, size_t indices,
                        GLint positionSize) {
    glGenVertexArrays(1, &vao);
    // The vertex array is bound before the buffers because it remembers the element buffer bound
    // while it is current, and each attribute pointer remembers the array buffer bound when it is
    // set.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    vertexCapacity = vertices * sizeof(V);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    indexCapacity = indices * sizeof(uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the four colour bytes from 0..255 to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, rgba)));
}

}  // namespace

// Returns a linked program the caller must delete, or 0 with the reason in `error`. The fragment
// stage is not compiled once the vertex stage has failed, so the message tells of the first
// failure.
unsigned GlRenderer::CompileProgram(std::string_view vertex, std::string_view fragment,
                                    shaders::Dialect dialect, std::string& error) {
    const GLuint vs =
        Compile(GL_VERTEX_SHADER, shaders::Versioned(vertex, dialect), "vertex shader", error);
    const GLuint fs = vs == 0 ? 0
                              : Compile(GL_FRAGMENT_SHADER, shaders::Versioned(fragment, dialect),
                                        "fragment shader", error);
    // `fs` is 0 when either stage failed; a non-zero `vs` here means that the fragment stage did,
    // and the vertex shader still has to be released.
    if (fs == 0) {
        if (vs != 0)
            glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away together with the program, so
    // nothing else has to keep track of them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Returns null when Init fails; the half-built renderer then goes out of scope and its destructor
// releases what had been created.
std::unique_ptr<GlRenderer> GlRenderer::Create(Log& log, const std::filesystem::path& tileAtlas,
                                               shaders::Dialect dialect) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(log));
    if (!r->Init(tileAtlas, dialect)) {
        return nullptr;
    }
    return r;
}

// Builds the GPU objects the draw passes rely on, stopping at the first program that does not
// build. A missing tile atlas is no failure here, since its file is only looked at in
// EnsureTileArt.
bool GlRenderer::Init(const std::filesystem::path& tileAtlas, shaders::Dialect dialect) {
    for (const shaders::ProgramSource& p : shaders::Programs()) {
        std::string error;
        unsigned& program = programs_[static_cast<size_t>(p.id)];
        program = CompileProgram(p.vertex, p.fragment, dialect, error);
        if (program == 0) {
            log_.Error(std::string("renderer: the ") + p.name +
                       " program does not build: " + error);
            return false;
        }
    }

    // Each mesh kind gets two vertex arrays, opaque and transparent, which share the vertex and
    // index buffers but have their own instance buffers. Draw can therefore upload both sets
    // before drawing either.
    for (size_t k = 0; k < meshes_.size(); ++k) {
        const MeshData data = MakeMesh(static_cast<MeshKind>(k));
        GLuint vbo = 0, ebo = 0;
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        for (Mesh* mesh : {&meshes_[k], &transparentMeshes_[k]}) {
            mesh->vbo = vbo;
            mesh->ebo = ebo;
            mesh->indexCount = static_cast<int>(data.indices.size());
            glGenVertexArrays(1, &mesh->vao);
            glBindVertexArray(mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            // Done in both rounds, as each vertex array needs its own record of the element
            // buffer. The index data itself is shared and goes up in the first round only.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            if (mesh == &meshes_[k]) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                             data.indices.data(), GL_STATIC_DRAW);
            }
            glGenBuffers(1, &mesh->instances);
            // The instance buffer replaces the shared vertex buffer as the array buffer before
            // InstanceAttributes runs, so the new pointers refer to it; those set above keep the
            // vertex buffer.
            glBindBuffer(GL_ARRAY_BUFFER, mesh->instances);
            mesh->capacity = 64 * sizeof(MeshInstance);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->capacity), nullptr,
                         GL_STREAM_DRAW);
            InstanceAttributes();
        }
    }

    // Core profile GL refuses to draw without a vertex array, so the background pass binds this
    // one, which has no attributes.
    glGenVertexArrays(1, &emptyVao_);

    // Particles: one quad, many instances.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A stride of 0 means tightly packed, here two floats per corner. The six corners make two
    // triangles.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleInstances_);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
    particleCapacity_ = 256 * sizeof(ParticleInstance);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    // Reads the first four floats of ParticleInstance, so whatever the shader expects at location
    // 1 has to stay at the front of that struct.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    lineCapacity_ = 64 * sizeof(LineVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));

    // The counts are only starting room for vertices and indices, as Stream grows the buffers on
    // demand. The last argument is the number of position floats: two on the screen, three in the
    // world.
    MakeTexturedStream<Vertex2D>(uiVao_, uiVbo_, uiEbo_, uiVertexCapacity_, uiIndexCapacity_, 1024,
                                 2048, 2);
    MakeTexturedStream<Vertex3D>(worldVao_, worldVbo_, worldEbo_, worldVertexCapacity_,
                                 worldIndexCapacity_, 256, 384, 3);
    glBindVertexArray(0);

    // One white pixel that ImageTexture hands out when a command has no usable picture.
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter needs mipmaps, and a texture with a single level larger than
    // 1x1 would count as incomplete under it, so the textures here set their filters explicitly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The tile atlas goes to the GPU when the first tiles are drawn: screens without tiles
    // (boot, consent, menu) open without waiting for it, and its file is read meanwhile on
    // another thread. Until then the texture is plain white.
    tileAtlasPath_ = tileAtlas;
    // The worker only reads the file and makes no GL calls, because the context belongs to the
    // calling thread. It holds its own copy of the path. A future from std::async waits for its
    // task when destroyed, so a renderer closed early still waits for the read to end.
    tileMipsRead_ = std::async(std::launch::async, [tileAtlas] {
        std::filesystem::path mips = tileAtlas;
        // Swaps the extension, so an atlas "tiles.png" has its mip chain in "tiles.mips" in the
        // same folder.
        mips.replace_extension(".mips");
        TileFileRead read;
        read.bytes = ReadBoundedFile(mips, kMaxTileAtlasBytes, read.error);
        return read;
    });
    // EnsureTileArt later replaces the pixels under this same texture name, so the code that binds
    // it need not know whether the atlas has arrived.
    glGenTextures(1, &tileTexture_);
    glBindTexture(GL_TEXTURE_2D, tileTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the compare mode on, a shadow sampler returns the result of comparing a reference depth
    // with the stored one, not the depth itself. Linear filtering may then blend neighbouring
    // results, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The frame buffer has depth but no colour attachment, so both its draw and read buffers are
    // set to none. This setting belongs to the bound frame buffer and leaves the window's own
    // alone.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window's frame buffer is bound again before the check of the result, so both ways out
    // leave it current.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log_.Error("renderer: the shadow map frame buffer is incomplete");
        return false;
    }
    // Reports an error flag left by an earlier GL call too, not just by the shadow map setup.
    return glGetError() == GL_NO_ERROR;
}

// Brings the atlas into the tile texture before the first tiles are drawn. The work happens once
// per renderer; later calls return at the flag.
void GlRenderer::EnsureTileArt() {
    if (tileAtlasTried_)
        return;
    // Set before the attempt, so a failed load is not repeated each frame, and because a future's
    // get() may be called only once.
    tileAtlasTried_ = true;
    glBindTexture(GL_TEXTURE_2D, tileTexture_);
    // Waits here if the worker has not finished reading yet, which can lengthen the first frame
    // with tiles.
    TileFileRead mips = tileMipsRead_.get();
    std::string error = mips.error;
    tileArt_ = LoadTileAtlas(tileAtlasPath_, mips.bytes, error);
    if (!tileArt_) {
        // Tiles still draw, as plain ivory faces.
        log_.Error("renderer: no tile atlas at " + tileAtlasPath_.string() + " (" + error +
                   "); tiles show plain faces");
    }
}

// Writes into the texture bound to GL_TEXTURE_2D, so the caller binds the tile texture first. It
// tries the baked chain, then falls back to the PNG if the chain is absent or does not hold
// together.
bool GlRenderer::LoadTileAtlas(const std::filesystem::path& png,
                               const std::optional<std::string>& mips, std::string& error) {
    // The baked mip chain beside the PNG loads without decoding or filtering.
    if (mips) {
        const std::string& m = *mips;
        // The file has a four-byte tag, then for each level two 32-bit sizes in the machine's byte
        // order and the RGBA bytes. A 2x2 picture takes 4 + (8 + 16) + (8 + 4) = 40 bytes.
        size_t at = 4;
        bool ok = m.size() >= at && m.compare(0, 4, "TBM1") == 0;
        int level = 0;
        int32_t size[2] = {0, 0};
        while (ok && at + sizeof size <= m.size()) {
            std::memcpy(size, m.data() + at, sizeof size);
            at += sizeof size;
            // The sizes come from the file and are checked before use. The upper limit keeps the
            // product small: 8192 x 8192 x 4 is 268435456 bytes.
            ok = size[0] > 0 && size[1] > 0 && size[0] <= 8192 && size[1] <= 8192;
            const size_t bytes =
                ok ? static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) * 4 : 0;
            // The loop condition and the step past the sizes keep `at` within the file, so the
            // subtraction cannot wrap. A level cut short ends the loop with `ok` false.
            ok = ok && bytes <= m.size() - at;
            if (ok) {
                glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, size[0], size[1], 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, m.data() + at);
                at += bytes;
            }
        }
        // The chain counts only if its last level is 1x1. Otherwise the levels already sent are
        // left to the PNG path, which uploads level 0 again and generates the rest.
        if (ok && level > 0 && size[0] == 1 && size[1] == 1) {
            // Levels count from 0: a chain from 1024x1024 down to 1x1 has 11 levels, so the
            // highest is 10. Mipmap filtering is turned on only now that the chain is complete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            return true;
        }
    }
    const std::optional<std::string> file = ReadBoundedFile(png, kMaxTileAtlasBytes, error);
    if (!file)
        return false;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, to match the GL_RGBA
    // upload below; `channels` receives the file's own count and is not used.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file->data()),
                              static_cast<int>(file->size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        error = "not a PNG picture";
        return false;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // A limit far above the real number of levels, so sampling can use the whole generated chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return true;
}

// Needs the same GL context to be current. It also runs after a failed Init, when some objects do
// not exist yet; the GL delete calls for buffers, textures and vertex arrays ignore the name 0.
GlRenderer::~GlRenderer() {
    for (unsigned p : programs_) {
        if (p != 0)
            glDeleteProgram(p);
    }
    for (size_t k = 0; k < meshes_.size(); ++k) {
        // The vertex and index buffers are shared by the opaque and transparent mesh of a kind, so
        // they are deleted once here, and the inner loop takes what each mesh owns alone.
        glDeleteBuffers(1, &meshes_[k].vbo);
        glDeleteBuffers(1, &meshes_[k].ebo);
        for (Mesh* m : {&meshes_[k], &transparentMeshes_[k]}) {
            glDeleteBuffers(1, &m->instances);
            glDeleteVertexArrays(1, &m->vao);
        }
    }
    const unsigned buffers[] = {particleQuad_, particleInstances_, lineVbo_, uiVbo_,
                                uiEbo_,        worldVbo_,          worldEbo_};
    // The literal counts here and below have to match the lengths of their arrays when a name is
    // added or removed.
    glDeleteBuffers(7, buffers);
    const unsigned arrays[] = {emptyVao_, particleVao_, lineVao_, uiVao_, worldVao_};
    glDeleteVertexArrays(5, arrays);
    for (auto& [image, tex] : images_)
        glDeleteTextures(1, &tex.id);
    const unsigned textures[] = {tileTexture_, whiteTexture_, shadowTexture_};
    glDeleteTextures(3, textures);
    if (shadowFbo_ != 0)
        glDeleteFramebuffers(1, &shadowFbo_);
}

// Sends each non-empty batch to its mesh's instance buffer. An empty batch leaves old instances in
// place, which is harmless because DrawBatches skips the same kinds.
void GlRenderer::Upload(MeshSet& meshes, const InstanceBatches& batches) {
    for (size_t k = 0; k < meshes.size(); ++k) {
        if (!batches[k].empty()) {
            Stream(GL_ARRAY_BUFFER, meshes[k].instances, meshes[k].capacity, batches[k].data(),
                   batches[k].size() * sizeof(MeshInstance));
        }
    }
}

// Draws one instanced call per mesh kind from the buffers Upload filled, so `batches` must be the
// ones uploaded for this frame. The caller has set the program and the blend and depth state.
void GlRenderer::DrawBatches(const MeshSet& meshes, const InstanceBatches& batches,
                             RenderStats& stats) {
    for (size_t k = 0; k < meshes.size(); ++k) {
        if (batches[k].empty())
            continue;
        const int count = static_cast<int>(batches[k].size());
        glBindVertexArray(meshes[k].vao);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[k].indexCount, GL_UNSIGNED_INT, nullptr,
                                count);
        ++stats.drawCalls;
        // A mesh with 36 indices drawn 10 times adds 36 / 3 * 10 = 120 triangles.
        stats.triangles += meshes[k].indexCount / 3 * count;
    }
}

// Prepares the frame even when drawing is off, so the preparation time and the counts of frames
// and interface commands are still updated.
void GlRenderer::RenderFrame(World& world, const DrawList2D& interface, int width, int height) {
    const auto start = std::chrono::steady_clock::now();
    prep_.Build(world, width, height, world.Clock(), frame_);
    // The overlay comes second and is drawn over the interface; it may be null, which Draw checks.
    // These are plain pointers, so both lists must live until Draw has finished.
    frame_.interfaces = {&interface, overlay_};
    prepareSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++stats_.frames;
    stats_.interfaceCommands = static_cast<int>(interface.commands.size());
    if (drawing_)
        Draw(frame_, stats_);
}

// Draws the frame into the window's frame buffer. Without a camera only the background and the
// screen interfaces appear. The call and triangle counts start from zero here, while the other
// statistics are left alone.
void GlRenderer::Draw(const FrameData& frame, RenderStats& stats) {
    stats.drawCalls = 0;
    stats.triangles = 0;
    // The scissor test would also limit glClear, so it has to be off before the clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    if (frame.hasCamera) {
        const size_t tiles = static_cast<size_t>(MeshKind::Tile);
        // Comes before the mesh pass, and only when there are tiles to show, so a screen without
        // them does not wait for the atlas.
        if (!frame.opaque[tiles].empty() || !frame.transparent[tiles].empty())
            EnsureTileArt();
        // One upload of the opaque instances serves both the shadow pass and the mesh pass.
        Upload(meshes_, frame.opaque);
        Upload(transparentMeshes_, frame.transparent);
        if (frame.shadows)
            DrawShadows(frame, stats);
    }

    // The shadow pass leaves its own frame buffer and viewport set, so both are set again here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    // A depth clear has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    glClearColor(0.03f, 0.04f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // With the depth test off GL writes no depth either, so the background cannot hide what is
    // drawn later.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(Program(shaders::ProgramId::Background));
    // No attribute feeds these three vertices, so the shader has to make their positions itself.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    if (frame.hasCamera) {
        // Opaque meshes come first and leave the depth that hides later things behind them. The
        // blended passes follow, as they mix with the colours already there.
        DrawMeshes(frame, stats);
        for (const DrawList2D* list : frame.interfaces) {
            if (list != nullptr)
                DrawWorldInterface(list->world, frame, stats);
        }
        DrawParticles(frame, stats);
        DrawLines(frame, stats);
    }
    // The interfaces come last and without a depth test, so they cover the scene.
    for (const DrawList2D* list : frame.interfaces) {
        if (list != nullptr)
            DrawInterface(*list, frame, stats);
    }
    glBindVertexArray(0);
}

// Fills the shadow map with depth seen from the light. Only opaque meshes cast shadows;
// transparent ones are not drawn here. It needs the instances to be uploaded already and leaves
// the shadow frame buffer bound.
void GlRenderer::DrawShadows(const FrameData& frame, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on steep slopes. Without it,
    // rounding would make lit surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(Program(shaders::ProgramId::Shadow));
    SetMat4(Program(shaders::ProgramId::Shadow), "uLightViewProjection", frame.lightViewProjection);
    // The light's view is not the player's: its triangles are not counted as drawn.
    const int triangles = stats.triangles;
    DrawBatches(meshes_, frame.opaque, stats);
    stats.triangles = triangles;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the opaque meshes, then the transparent ones over them. It relies on Draw having turned
// blending off, and on DrawShadows having filled the map when shadows are on.
void GlRenderer::DrawMeshes(const FrameData& frame, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(Program(shaders::ProgramId::Mesh));
    SetMat4(Program(shaders::ProgramId::Mesh), "uViewProjection", frame.viewProjection);
    SetMat4(Program(shaders::ProgramId::Mesh), "uLightViewProjection", frame.lightViewProjection);
    SetVec3(Program(shaders::ProgramId::Mesh), "uCameraPosition", frame.cameraPosition);
    SetVec3(Program(shaders::ProgramId::Mesh), "uLightDirection", frame.lightDirection);
    SetVec3(Program(shaders::ProgramId::Mesh), "uLightColor", frame.lightColor);
    SetVec3(Program(shaders::ProgramId::Mesh), "uAmbient", frame.ambient);
    glUniform1f(Loc(Program(shaders::ProgramId::Mesh), "uShadowsOn"), frame.shadows ? 1.0f : 0.0f);
    // The size of one shadow map texel in texture coordinates: a map 2048 wide would give 1 /
    // 2048, about 0.00049.
    glUniform2f(Loc(Program(shaders::ProgramId::Mesh), "uShadowTexel"),
                1.0f / static_cast<float>(shadowSize_), 1.0f / static_cast<float>(shadowSize_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tileTexture_);
    glUniform1i(Loc(Program(shaders::ProgramId::Mesh), "uTiles"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(Loc(Program(shaders::ProgramId::Mesh), "uShadowMap"), 1);
    // Later code binds textures on the active unit, so unit 0 is made current again.
    glActiveTexture(GL_TEXTURE0);

    DrawBatches(meshes_, frame.opaque, stats);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are tested against the depth of opaque ones but write none, so one
    // transparent surface does not cut out another behind it. Writes go back on afterwards for the
    // passes that follow.
    glDepthMask(GL_FALSE);
    DrawBatches(transparentMeshes_, frame.transparent, stats);
    glDepthMask(GL_TRUE);
}

// Draws each particle as one instance of the shared quad, turned to the camera by its right and up
// vectors.
void GlRenderer::DrawParticles(const FrameData& frame, RenderStats& stats) {
    if (frame.particles.empty())
        return;
    Stream(GL_ARRAY_BUFFER, particleInstances_, particleCapacity_, frame.particles.data(),
           frame.particles.size() * sizeof(ParticleInstance));
    glEnable(GL_BLEND);
    // Additive blending: the colours are summed, so the particles need no sorting by depth.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the scene but do not hide each other; the depth function is the
    // GL_LESS left by the earlier passes.
    glDepthMask(GL_FALSE);
    glUseProgram(Program(shaders::ProgramId::Particle));
    SetMat4(Program(shaders::ProgramId::Particle), "uViewProjection", frame.viewProjection);
    SetVec3(Program(shaders::ProgramId::Particle), "uCameraRight", frame.cameraRight);
    SetVec3(Program(shaders::ProgramId::Particle), "uCameraUp", frame.cameraUp);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.particles.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(frame.particles.size());
    glDepthMask(GL_TRUE);
}

// The line vertices are already laid out as triangles, three to each, so they are drawn without
// indices. Depth writes are on here, as DrawParticles restores them.
void GlRenderer::DrawLines(const FrameData& frame, RenderStats& stats) {
    if (frame.lines.empty())
        return;
    Stream(GL_ARRAY_BUFFER, lineVbo_, lineCapacity_, frame.lines.data(),
           frame.lines.size() * sizeof(LineVertex));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(Program(shaders::ProgramId::Line));
    SetMat4(Program(shaders::ProgramId::Line), "uViewProjection", frame.viewProjection);
    glBindVertexArray(lineVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.lines.size()));
    ++stats.drawCalls;
}

// Returns a texture for the picture, uploading it on first use and again when its version changes.
// Entries are found by the picture's address, so changed pixels under the same version keep
// showing the old upload. A first upload leaves the texture bound; a cached one does not, so the
// caller binds the result.
unsigned GlRenderer::ImageTexture(const CpuImage* image) {
    const bool coverage = image != nullptr && image->channels == 1;
    // The sizes are checked for being positive before they are cast and multiplied. The length
    // check keeps GL from reading past the end of the pixels; a picture that fails shows as white.
    if (image == nullptr || image->width <= 0 || image->height <= 0 ||
        (image->channels != 1 && image->channels != 4) ||
        image->rgba.size() < static_cast<size_t>(image->width) *
                                 static_cast<size_t>(image->height) *
                                 static_cast<size_t>(image->channels)) {
        return whiteTexture_;
    }
    Texture& t = images_[image];
    if (t.id == 0 || t.version != image->version) {
        if (t.id == 0)
            glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // GL expects rows to start at multiples of 4 bytes by default. A one-channel picture 5
        // pixels wide has rows of 5 bytes, and would be read as if they took 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (coverage) {
            // White with the coverage as alpha, so the same shader tints glyphs and pictures.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image->width, image->height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, image->rgba.data());
            // Only the red channel is stored. A coverage of 255 reads as (1, 1, 1, 1) and a
            // coverage of 0 as (1, 1, 1, 0).
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            for (int i = 0; i < 4; ++i) {
                glTexParameteri(GL_TEXTURE_2D, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_R + i),
                                swizzle[i]);
            }
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.version = image->version;
    }
    return t.id;
}

// Draws a command list from the bound vertex array with the program and blending the caller has
// set. `indexCount` is the number of indices uploaded; `clipped` applies the clip rectangles, for
// which the caller enables the scissor test.
void GlRenderer::DrawCommands(const std::vector<DrawCommand2D>& commands, size_t indexCount,
                              bool clipped, RenderStats& stats) {
    glActiveTexture(GL_TEXTURE0);
    // Consecutive commands with the same image and clip go out as one call.
    size_t i = 0;
    while (i < commands.size()) {
        const DrawCommand2D& c = commands[i];
        uint32_t count = c.indexCount;
        size_t j = i + 1;
        // A run also needs its indices to follow on without a gap. Commands starting at 0, 6 and
        // 12 with 6 indices each become one call of 18, but one starting at 30 begins a new run.
        // Joining only neighbours keeps the drawing order.
        while (j < commands.size() && commands[j].image == c.image &&
               (!clipped || commands[j].clip == c.clip) &&
               commands[j].firstIndex == c.firstIndex + count) {
            count += commands[j].indexCount;
            ++j;
        }
        // A run that would read beyond the uploaded indices is left out as a whole.
        if (count > 0 && c.firstIndex + count <= indexCount) {
            glBindTexture(GL_TEXTURE_2D, ImageTexture(c.image));
            if (clipped) {
                const int x = static_cast<int>(std::max(0.0f, c.clip.x));
                const int y = static_cast<int>(std::max(0.0f, c.clip.y));
                // The limit is applied before the conversion, since turning a float too large for
                // an int into one is undefined.
                const int w = static_cast<int>(std::min(c.clip.z, 65535.0f));
                const int h = static_cast<int>(std::min(c.clip.w, 65535.0f));
                glScissor(x, y, w, h);
            }
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(count / 3);
        }
        // `j` is at least `i + 1`, so the loop moves on even past empty or skipped commands.
        i = j;
    }
}

// Draws one screen interface in pixel coordinates, with `uScreen` giving the shader the frame's
// size. Lists are laid over each other in the order Draw passes them.
void GlRenderer::DrawInterface(const DrawList2D& list, const FrameData& frame, RenderStats& stats) {
    if (list.commands.empty() || list.indices.empty())
        return;
    // Bound before streaming, so that the index buffer is attached to this vertex array and not to
    // the one left by the previous pass.
    glBindVertexArray(uiVao_);
    Stream(GL_ARRAY_BUFFER, uiVbo_, uiVertexCapacity_, list.vertices.data(),
           list.vertices.size() * sizeof(Vertex2D));
    Stream(GL_ELEMENT_ARRAY_BUFFER, uiEbo_, uiIndexCapacity_, list.indices.data(),
           list.indices.size() * sizeof(uint32_t));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(Program(shaders::ProgramId::Interface));
    glUniform2f(Loc(Program(shaders::ProgramId::Interface), "uScreen"),
                static_cast<float>(frame.width), static_cast<float>(frame.height));
    glUniform1i(Loc(Program(shaders::ProgramId::Interface), "uImage"), 0);
    DrawCommands(list.commands, list.indices.size(), true, stats);
    // Scissoring ends here so that the last clip rectangle does not cut off what is drawn
    // afterwards.
    glDisable(GL_SCISSOR_TEST);
}

// Draws the texts that stand in the world, through the camera's matrix and without clip
// rectangles, so neighbouring commands can be joined even when their clips differ.
void GlRenderer::DrawWorldInterface(const WorldDrawList& list, const FrameData& frame,
                                    RenderStats& stats) {
    if (list.commands.empty() || list.indices.empty())
        return;
    glBindVertexArray(worldVao_);
    Stream(GL_ARRAY_BUFFER, worldVbo_, worldVertexCapacity_, list.vertices.data(),
           list.vertices.size() * sizeof(Vertex3D));
    Stream(GL_ELEMENT_ARRAY_BUFFER, worldEbo_, worldIndexCapacity_, list.indices.data(),
           list.indices.size() * sizeof(uint32_t));
    // Hidden by what stands in front, but never hiding the text's own outline behind it.
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL also lets through fragments at exactly the depth already stored, which GL_LESS
    // would drop.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(Program(shaders::ProgramId::WorldText));
    SetMat4(Program(shaders::ProgramId::WorldText), "uViewProjection", frame.viewProjection);
    glUniform1i(Loc(Program(shaders::ProgramId::WorldText), "uImage"), 0);
    DrawCommands(list.commands, list.indices.size(), false, stats);
    glDepthMask(GL_TRUE);
    // The particle and line passes do not set a depth function themselves and count on GL_LESS.
    glDepthFunc(GL_LESS);
}

// Copies pixels from the lower-left corner of the bound frame buffer into `rgba`, top row first,
// four bytes per pixel. Returns false for an empty size, leaving `rgba` alone, or when GL holds an
// error, which may stem from an earlier call.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    if (width <= 0 || height <= 0)
        return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width * 4);
    for (int y = 0; y < height; ++y) {
        // GL delivers the bottom row first, so the rows are reversed: with a height of 3, output
        // row 0 comes from raw row 2, row 1 from 1 and row 2 from 0.
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
