/*
 * Holds the GLSL text of every program the renderer builds, as bodies without a version header. A
 * caller picks an entry from the program table and passes each of its two bodies through the
 * versioning function for the dialect in use before compiling. The lit and shadow vertex shaders
 * start with the same instancing text, so an attribute or placement change there reaches both. The
 * `out` names of a vertex shader must match the `in` names of its fragment shader, and the
 * attribute locations are a contract with the code that fills the vertex buffers.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// GLSL wants #version ahead of everything else, so the bodies carry none and the header is put in
// front here. The ES header also sets default precisions: ES 3.00 fragment shaders have none for
// float, and sampler2DShadow has none in either stage, so the mesh fragment shader would not
// compile there without these lines. Desktop 3.30 needs no such defaults.
std::string Versioned(std::string_view body, Dialect dialect) {
    std::string s = dialect == Dialect::Desktop330
                        ? "#version 330 core\n"
                        : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          "precision highp sampler2DShadow;\n";
    s += body;
    return s;
}

namespace {

// The mesh attributes, then per instance the matrix, colour and parameters (see MeshInstance),
// and where an instance puts a mesh vertex: shared by the lit and the shadow pass, which must
// place every vertex alike.
constexpr std::string_view kInstancedMesh = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
mat4 InstanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }
vec3 InstanceLocal() {
    // Capsules: the unit caps take the radius and move apart by the half length.
    if (iParams.z > 0.0) return aPosition * iParams.z + vec3(0.0, 0.0, aUv.x * iParams.w);
    return aPosition;
}
)";

}  // namespace

// Places each instance's vertex and hands the fragment shader both world and mesh-local data. A
// positive iParams.z selects the capsule path: with radius 0.5, half length 2 and aUv.x = 1, the
// vertex (0, 0, 1) moves to z = 0.5 + 2 = 2.5. The inverse transpose keeps normals perpendicular
// to the surface under uneven scaling, but needs an invertible model matrix, so no axis may be
// scaled to zero. vLocal is the raw mesh position, before capsule or model changes, because the
// tile styles compare it with fixed mesh measurements.
const std::string kMeshVertex = std::string(kInstancedMesh) + R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vColor;
flat out vec4 vParams;
out vec4 vShadow;
void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(InstanceLocal(), 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(model)));
    vWorld = world.xyz;
    vNormal = normalize(normalMatrix * aNormal);
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vColor = iColor;
    vParams = iParams;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// vParams.y, rounded, picks the surface style; values without a branch keep the default shine, and
// 9 skips lighting. vParams.x is the atlas face, negative for a blank one. FaceArt repeats
// TileAtlasLayout's numbers, so change both together: face 10 is column 2, row 1, its art spanning
// pixels (264, 176) to (376, 328), with uv.y = 0 at the lower edge. Shadow averages nine depth
// comparisons, so six lit samples give 0.67; points outside the map count as lit. The shadow dims
// only direct light and highlights, never ambient, fill or sky reflection.
const std::string_view kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
flat in vec4 vParams;
in vec4 vShadow;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowsOn;
uniform sampler2D uTiles;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

const vec3 kIvory = vec3(0.97, 0.94, 0.86);
const vec3 kJade = vec3(0.05, 0.42, 0.30);
const vec3 kTerracotta = vec3(0.78, 0.36, 0.14);
const vec3 kGold = vec3(0.95, 0.72, 0.25);

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x),
               mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

float Shadow(vec3 n) {
    if (uShadowsOn < 0.5) return 1.0;
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, -uLightDirection), 0.0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(uShadowMap, vec3(s.xy + vec2(float(x), float(y)) * uShadowTexel * 1.5, s.z - bias));
        }
    }
    return lit / 9.0;
}

// The face of a tileset tile in the atlas: 8 columns, 6 rows, 128 x 168 cells padded by 8
// (TileAtlasLayout).
vec4 FaceArt(float face, vec2 uv) {
    float col = mod(face, 8.0);
    float row = floor(face / 8.0);
    vec2 cell = vec2(128.0, 168.0);
    vec2 lo = vec2(col, row) * cell + 8.0;
    vec2 hi = vec2(col + 1.0, row + 1.0) * cell - 8.0;
    vec2 t = vec2(mix(lo.x, hi.x, uv.x), mix(hi.y, lo.y, uv.y)) / vec2(1024.0, 1008.0);
    return texture(uTiles, t);
}

void main() {
    int style = int(vParams.y + 0.5);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 base = vColor.rgb;
    float gloss = 24.0;
    float specular = 0.15;
    float rim = 0.0;
    float env = 0.0;
    bool lit = true;

    if (style == 1 || style == 2 || style == 3) {
        // Tile mesh: 3 x 2 x 4 units; the face on top, the body below it.
        bool top = vLocalNormal.y > 0.6 && vLocal.y > 0.7;
        float layerLift = 1.0 + clamp(vWorld.y, 0.0, 8.0) * 0.012;
        if (style == 3) {
            vec2 q = (vLocalNormal.y > 0.6) ? vLocal.xz : (abs(vLocalNormal.x) > 0.5 ? vLocal.zy : vLocal.xy);
            float grain = Noise(q * 3.0 + vWorld.xz * 0.7) * 0.5 + Noise(q * 9.0) * 0.25;
            base = vec3(0.30, 0.31, 0.35) * (0.8 + 0.4 * grain) * (vColor.rgb / max(0.001, max(vColor.r, max(vColor.g, vColor.b))));
            if (top) {
                vec2 e = abs(vLocal.xz) - vec2(1.0, 1.5);
                float groove = smoothstep(0.0, 0.06, abs(max(e.x, e.y)) - 0.04);
                base *= mix(0.55, 1.0, groove);
            }
            gloss = 10.0;
            specular = 0.05;
        } else if (top) {
            vec2 uv = vec2((vLocal.x + 1.22) / 2.44, (vLocal.z + 1.72) / 3.44);
            vec3 face = kIvory;
            if (vParams.x >= 0.0 && uv.x > 0.0 && uv.x < 1.0 && uv.y > 0.0 && uv.y < 1.0) {
                vec4 art = FaceArt(vParams.x, uv);
                face = mix(kIvory, art.rgb * kIvory, art.a);
            }
            base = face * vColor.rgb * layerLift;
            if (style == 2) {
                // A gold frame marks the tiles that do not count.
                vec2 e = abs(vLocal.xz) - vec2(1.18, 1.68);
                float d = max(e.x, e.y);
                float frame = smoothstep(-0.16, -0.12, d) * (1.0 - smoothstep(-0.04, 0.0, d));
                base = mix(base, kGold, frame);
            }
            gloss = 40.0;
            specular = 0.25;
        } else {
            float y = vLocal.y;
            vec3 back = style == 2 ? kTerracotta : kJade;
            vec3 body = y > 0.3 ? kIvory * 0.95 : back;
            if (style == 2 && y <= 0.3) {
                // Diagonal bands on the back, so the difference never rests on colour alone.
                float band = step(0.5, fract((vLocal.x + vLocal.z + y) * 1.6));
                body = mix(body, body * 0.72, band);
            }
            float seam = 1.0 - 0.35 * (1.0 - smoothstep(0.0, 0.06, abs(y - 0.3)));
            base = body * seam * layerLift * mix(vec3(1.0), vColor.rgb, 0.5);
            gloss = y > 0.3 ? 32.0 : 56.0;
            specular = y > 0.3 ? 0.2 : 0.45;
        }
    } else if (style == 4) {
        // Felt: fine fibres and a vignette towards the rails.
        float fibres = Noise(vWorld.xz * 6.0) * 0.5 + Noise(vWorld.xz * 23.0) * 0.5;
        vec2 d = (vWorld.xz - vec2(100.0, 52.0)) / vec2(34.0, 62.0);
        float vignette = 1.0 - 0.45 * smoothstep(0.35, 1.1, length(d));
        base = vColor.rgb * (0.9 + 0.2 * fibres) * vignette;
        gloss = 6.0;
        specular = 0.03;
    } else if (style == 5) {
        // Polished wood rail.
        float grain = Noise(vec2(vWorld.x * 0.6 + vWorld.y * 2.0, vWorld.z * 0.08) * 4.0);
        base = vColor.rgb * (0.75 + 0.5 * grain);
        gloss = 48.0;
        specular = 0.35;
        rim = 0.1;
    } else if (style == 6) {
        gloss = 90.0;
        specular = 0.9;
        rim = 0.55;
        env = 0.25;
    } else if (style == 7) {
        gloss = 70.0;
        specular = 1.1;
        rim = 0.2;
        env = 0.6;
    } else if (style == 8) {
        gloss = 60.0;
        specular = 0.8;
        rim = 0.6;
        env = 0.15;
    } else if (style == 9) {
        lit = false;
    }

    if (!lit) {
        fragColor = vec4(base, vColor.a);
        return;
    }
    vec3 l = -normalize(uLightDirection);
    float ndl = max(dot(n, l), 0.0);
    float shadow = Shadow(n);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), gloss) * specular;
    // A cool fill from the other side and a sky/ground ambient.
    vec3 fillDir = normalize(vec3(-l.x, 0.6, -l.z));
    float fill = max(dot(n, fillDir), 0.0) * 0.22;
    vec3 ambient = uAmbient * mix(vec3(0.55, 0.5, 0.45), vec3(1.0, 1.02, 1.1), n.y * 0.5 + 0.5);
    float fres = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(vec3(0.08, 0.12, 0.10), vec3(0.85, 0.9, 1.0), clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    vec3 color = base * (ambient + uLightColor * ndl * shadow + vec3(0.45, 0.55, 0.8) * fill);
    color += uLightColor * spec * shadow;
    color += sky * env + vec3(1.0, 0.95, 0.85) * rim * fres;
    fragColor = vec4(color, vColor.a);
}
)";

// Uses the same placement functions as the lit pass, so a capsule casts the shadow of its
// stretched shape. Both programs must get the same uLightViewProjection, since the lit pass
// compares its own vShadow depth with what this pass stored. The unused attributes keep their
// locations, so one vertex layout serves both.
const std::string kShadowVertex = std::string(kInstancedMesh) + R"(
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * InstanceModel() * vec4(InstanceLocal(), 1.0);
}
)";

// The lit pass reads the shadow map through a depth comparison, so this colour plays no part in
// it. The shader exists because an ES 3.00 program does not link without a fragment stage.
const std::string_view kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole screen.
const std::string_view kBackgroundVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Blends from the bottom to the top colour, then darkens away from a point a little above the
// middle. Up to distance 0.25 the colour is untouched, and from 0.95 on 45% of it is left; the
// lower corners, at about 0.90, keep about 46%.
const std::string_view kBackgroundFragment = R"(
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec3 top = vec3(0.09, 0.11, 0.22);
    vec3 bottom = vec3(0.03, 0.04, 0.09);
    vec3 c = mix(bottom, top, vUv.y);
    float d = length((vUv - vec2(0.5, 0.62)) * vec2(1.3, 1.0));
    c *= 1.0 - 0.55 * smoothstep(0.25, 0.95, d);
    fragColor = vec4(c, 1.0);
}
)";

// Spreads a quad around the particle's centre along the camera's right and up vectors, so it faces
// the viewer without a matrix per particle. The size in iPositionSize.w scales the corner: corner
// (1, 1) with size 2 lands 2 units right and 2 up.
const std::string_view kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// d is the squared distance from the centre, and the glow reaches exactly zero at d = 1, so the
// quad's square outline does not show. At d = 0 the strength is 1 and the colour is mixed 70%
// towards white; at d = 0.5 the strength is about 0.17. The colour is already multiplied by its
// alpha and the output alpha is 0, so under premultiplied blending particles add light and cover
// nothing.
const std::string_view kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = dot(vCorner, vCorner);
    float a = exp(-d * 3.5) * (1.0 - smoothstep(0.8, 1.0, d));
    vec3 core = mix(vColor.rgb, vec3(1.0), exp(-d * 14.0) * 0.7);
    fragColor = vec4(core * a * vColor.a, 0.0);
}
)";

// Points come in world space already, so there is no model matrix to apply.
const std::string_view kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const std::string_view kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps framebuffer pixels to clip space with y pointing up, as DrawList2D positions count from the
// bottom-left. With uScreen at 540 x 1170, the point (270, 1170) becomes (0, 1), the middle of the
// top edge. uScreen must not be zero in either axis.
const std::string_view kInterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texel multiplies the vertex colour, so a plain coloured shape needs a white texel to sample.
const std::string_view kInterfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = texture(uImage, vUv) * vColor; }
)";

// Texts standing in the world: font atlas coverage tinted by the vertex colour.
const std::string_view kWorldTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A discarded fragment writes no depth either, so with depth writes on, the empty parts of a
// glyph's quad do not hide what is drawn behind them later.
const std::string_view kWorldTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    vec4 c = texture(uImage, vUv) * vColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Entries must stand in ProgramId order, because callers index by the enum value. A new id needs
// its entry here as well: a short list still compiles and leaves the last entry with a null name
// and empty sources. The entries are views into this file's constants and copy no text, so the
// first call must come after those strings have been constructed, not from another file's static
// initialiser.
const std::array<ProgramSource, static_cast<size_t>(ProgramId::Count)>& Programs() {
    static const std::array<ProgramSource, static_cast<size_t>(ProgramId::Count)> programs = {{
        {ProgramId::Mesh, "mesh", kMeshVertex, kMeshFragment},
        {ProgramId::Shadow, "shadow", kShadowVertex, kShadowFragment},
        {ProgramId::Background, "background", kBackgroundVertex, kBackgroundFragment},
        {ProgramId::Particle, "particle", kParticleVertex, kParticleFragment},
        {ProgramId::Line, "line", kLineVertex, kLineFragment},
        {ProgramId::Interface, "interface", kInterfaceVertex, kInterfaceFragment},
        {ProgramId::WorldText, "world text", kWorldTextVertex, kWorldTextFragment},
    }};
    return programs;
}

}  // namespace engine::shaders
