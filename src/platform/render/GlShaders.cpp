#include "platform/render/GlShaders.h"

#include <epoxy/gl.h>

namespace rh {

namespace {

// Attribute slots every mesh program shares, so one vertex layout fits them all.
constexpr const char* kMeshAttributes = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instance_color;
invariant gl_Position;
)";

// Without a texture to multiply in, the cheap path fogs the colour per vertex too, and the pixel stage only
// writes what it is handed.
constexpr const char* kFogRule = R"(
#if defined(VERTEX_LIGHTING) && !defined(TEXTURED)
#define FOGGED_COLOR
#endif
)";

// The light pools of the projectors at a world point; both lit paths use it (per vertex or per pixel).
constexpr const char* kProjectedLight = R"(
vec3 ProjectedLight(vec3 world) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_projector_count) {
            break;
        }
        vec4 p = u_projectors[i] * vec4(world, 1.0);
        if (p.w <= 0.0) {
            continue;
        }
        vec3 ndc = p.xyz / p.w;
        if (abs(ndc.x) > 1.0 || abs(ndc.y) > 1.0 || ndc.z < -1.0 || ndc.z > 1.0) {
            continue;
        }
        // A beam with a broad bright core that falls off only towards its rim, so the track ahead is lit.
        float pool = clamp(1.0 - length(ndc.xy), 0.0, 1.0);
        sum += u_projector_colors[i].rgb * u_projector_colors[i].a * pool * (2.0 - pool) * 1.4;
    }
    return sum;
}
)";

// Light from the sky above and the ground below: faces that look up take the sky's colour, faces that look down
// the darker, warmer bounce from the ground, and walls fall between, so the faces of a box read apart even in shade.
// Up-facing surfaces take the weather too: darker when wet, whiter under snow. After dark, lamps glow: a vertex
// colour above 1 is a lamp's own light (shown as plain white-hot by day), and the warm lit panes of a window
// texture light up.
constexpr const char* kSurfaceLight = R"(
vec3 LampGlow(vec3 color) {
    return max(color - vec3(1.0), vec3(0.0)) * (0.4 + 2.0 * u_weather.z);
}
vec3 HemisphereAmbient(vec3 n) {
    return u_ambient * mix(vec3(0.5, 0.46, 0.4), vec3(1.0, 1.03, 1.1), n.y * 0.5 + 0.5);
}
vec3 WeatheredColor(vec3 color, vec3 n) {
    float up = clamp(n.y * 1.4 - 0.4, 0.0, 1.0);
    color *= 1.0 - 0.35 * u_weather.x * up;
    return mix(color, vec3(0.9, 0.93, 0.97), u_weather.y * up);
}
)";

const std::string kLitVertex = std::string(kMeshAttributes) + kFogRule + R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_space;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec2 u_uv_scale;
uniform vec4 u_tint;
uniform vec3 u_camera_pos;
uniform vec3 u_fog; // start, end, on
uniform vec3 u_weather; // wet, snow, night: 0..1
out vec4 v_color;
out vec2 v_uv;
)" + std::string(kSurfaceLight) +
                               R"(
#ifdef VERTEX_LIGHTING
uniform int u_projector_count;
uniform mat4 u_projectors[4];
uniform vec4 u_projector_colors[4];
// The cheap path hands the rasteriser few values per vertex: the lit colour and the fog amount.
#ifdef FOGGED_COLOR
uniform vec4 u_fog_color;
#else
out float v_fog;
#endif
#else
out vec3 v_world;
out vec3 v_normal;
out vec4 v_light_pos;
#endif
#ifdef VERTEX_LIGHTING
)" + std::string(kProjectedLight) +
                               R"(
#endif
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    vec3 normal = normalize(mat3(a_model) * a_normal);
    v_color = a_color * a_instance_color * u_tint;
    v_uv = a_uv * u_uv_scale;
#ifdef VERTEX_LIGHTING
#ifndef UNLIT
    // The pools are lit per vertex too: coarser edges, but no per-pixel projector walk.
    vec3 light = HemisphereAmbient(normal) + u_sun_color * max(dot(normal, -u_sun_dir), 0.0) + ProjectedLight(world.xyz);
    vec3 glow = LampGlow(v_color.rgb);
    v_color.rgb = WeatheredColor(min(v_color.rgb, vec3(1.0)), normal) * light + glow;
#endif
    float fog = u_fog.z > 0.5 ? clamp((length(world.xyz - u_camera_pos) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0) : 0.0;
#ifdef FOGGED_COLOR
    v_color.rgb = mix(v_color.rgb, u_fog_color.rgb, fog);
#else
    v_fog = fog;
#endif
#else
    v_world = world.xyz;
    v_normal = normal;
    v_light_pos = u_light_space * world;
#endif
    gl_Position = u_view_proj * world;
}
)";

// With TEXTURED the main texture is sampled; materials without one get the variant that has no sampler at all,
// since a software rasteriser fetches the texels even in a branch it skips.
const std::string kLitFragment = std::string(kFogRule) + R"(
uniform vec4 u_fog_color;
uniform vec3 u_weather; // wet, snow, night: 0..1
vec3 WindowGlow(vec3 texel) {
    // By day every pixel skips the test.
    if (u_weather.z <= 0.0) {
        return vec3(0.0);
    }
    return texel * (step(0.8, texel.r) * step(texel.b, 0.62) * 0.9 * u_weather.z);
}
in vec4 v_color;
#ifdef TEXTURED
uniform sampler2D u_texture;
in vec2 v_uv;
#endif
layout(location = 0) out vec4 o_color;
#ifdef VERTEX_LIGHTING
#ifndef FOGGED_COLOR
in float v_fog;
#endif
#else
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
uniform vec3 u_fog; // start, end, on
uniform int u_shadow_on;
uniform sampler2DShadow u_shadow_map;
uniform int u_projector_count;
uniform mat4 u_projectors[4];
uniform vec4 u_projector_colors[4];
in vec3 v_world;
in vec3 v_normal;
in vec4 v_light_pos;

float SunVisibility() {
    if (u_shadow_on == 0) {
        return 1.0;
    }
    vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) {
        return 1.0;
    }
    p.z -= 0.002;
    if (u_shadow_on == 1) {
        return texture(u_shadow_map, p);
    }
    // The best preset takes four taps a texel apart, each filtered by the hardware compare: a softer edge for the
    // price of four reads.
    vec2 texel = vec2(1.0) / vec2(textureSize(u_shadow_map, 0));
    float sum = texture(u_shadow_map, p + vec3(-0.5 * texel.x, -0.5 * texel.y, 0.0));
    sum += texture(u_shadow_map, p + vec3(0.5 * texel.x, -0.5 * texel.y, 0.0));
    sum += texture(u_shadow_map, p + vec3(-0.5 * texel.x, 0.5 * texel.y, 0.0));
    sum += texture(u_shadow_map, p + vec3(0.5 * texel.x, 0.5 * texel.y, 0.0));
    return sum * 0.25;
}
)" + kProjectedLight + kSurfaceLight +
                                 R"(
#endif

void main() {
    vec4 base = v_color;
#ifdef TEXTURED
    vec4 texel = texture(u_texture, v_uv);
    base *= texel;
#endif
#ifdef VERTEX_LIGHTING
    // Lit and pooled in the vertex stage already, and fogged there too without a texture.
#ifdef FOGGED_COLOR
    vec3 color = base.rgb;
#else
#if defined(TEXTURED) && !defined(UNLIT)
    base.rgb += WindowGlow(texel.rgb);
#endif
    vec3 color = mix(base.rgb, u_fog_color.rgb, v_fog);
#endif
#else
    vec3 n = normalize(v_normal);
    vec3 light = HemisphereAmbient(n) + u_sun_color * max(dot(n, -u_sun_dir), 0.0) * SunVisibility();
    vec3 color = WeatheredColor(min(base.rgb, vec3(1.0)), n) * (light + ProjectedLight(v_world)) + LampGlow(base.rgb);
#ifdef TEXTURED
    color += WindowGlow(texel.rgb);
#endif
    if (u_fog.z > 0.5) {
        float distance_to_eye = length(v_world - u_camera_pos);
        float fog = clamp((distance_to_eye - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
        color = mix(color, u_fog_color.rgb, fog);
    }
#endif
    o_color = vec4(color, base.a);
}
)";

// Computes gl_Position by the same two products as the lit vertex stage, and the shared attribute
// block marks it invariant. Given the same matrices, both programs therefore yield the same depth
// for a vertex; change the expression in one and it must change in the other.
const std::string kDepthVertex = std::string(kMeshAttributes) + R"(
uniform mat4 u_view_proj;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    gl_Position = u_view_proj * world;
}
)";

// The depth comes from gl_Position through the rasteriser, so this stage writes only a constant
// colour that carries nothing of the scene.
constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_color;
void main() {
    o_color = vec4(1.0);
}
)";

// Lines, ribbons and particles: coloured, textured, fogged, unlit; built on the CPU in world space.
constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
out vec3 v_world;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_world = a_position;
    v_color = a_color;
    v_uv = a_uv * u_uv_scale;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// With u_round set, alpha falls linearly from the centre of the uv square to its edge: at uv
// (0.75, 0.5) r is 0.5 and alpha is halved, and in the corners the clamp holds it at 0. This
// expects uvs that still run from 0 to 1 after u_uv_scale. Nearly clear pixels are discarded
// before the fog, so they write neither colour nor depth. Fog changes rgb only and leaves alpha as
// it was.
constexpr const char* kUnlitFragment = R"(
uniform vec4 u_tint;
uniform sampler2D u_texture;
uniform int u_has_texture;
uniform int u_round;
uniform vec3 u_camera_pos;
uniform vec4 u_fog_color;
uniform vec3 u_fog;
in vec3 v_world;
in vec4 v_color;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 color = v_color * u_tint;
    if (u_has_texture != 0) {
        color *= texture(u_texture, v_uv);
    }
    if (u_round != 0) {
        float r = length(v_uv - vec2(0.5)) * 2.0;
        color.a *= clamp(1.0 - r, 0.0, 1.0);
    }
    if (color.a < 0.01) {
        discard;
    }
    if (u_fog.z > 0.5) {
        float fog = clamp((length(v_world - u_camera_pos) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
        color.rgb = mix(color.rgb, u_fog_color.rgb, fog);
    }
    o_color = color;
}
)";

// Stretches the scene, drawn at the render scale, over the whole output: one triangle that covers the screen,
// its corners made from the vertex number, so it needs no vertex buffer.
constexpr const char* kUpscaleVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    v_uv = corner * 0.5;
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// Vertex numbers 0, 1 and 2 give the corners (0,0), (4,0) and (0,4), so positions run from -1 to 3
// and uvs from 0 to 2. The screen ends at position 1, where uv is 1, so the visible part samples
// the texture exactly once across.
constexpr const char* kUpscaleFragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv);
}
)";

// The sky behind everything: one screen triangle at the far plane, drawn after the solid world so only the pixels
// nothing covered pay for it. The ray to each corner's far point is interpolated; each pixel normalises it.
// The colours of the sky in a direction: horizon to zenith and the halo around the sun.
constexpr const char* kSkyGradient = R"(
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_sun_dir;
uniform vec3 u_glow;      // colour times strength of the halo around the sun
uniform float u_flash;
vec3 SkyGradient(vec3 d, float towards_sun) {
    vec3 color = mix(u_horizon, u_zenith, sqrt(clamp(d.y, 0.0, 1.0)));
    float t2 = towards_sun * towards_sun;
    float t4 = t2 * t2;
    float t16 = t4 * t4 * t4 * t4;
    return color + u_glow * (t4 * 0.25 + t16 * t16 * t16 * t16);
}
)";

const std::string kSkyVertex = std::string(kSkyGradient) + R"(
uniform mat4 u_inverse_view_proj;
uniform vec3 u_camera_pos;
#ifdef PER_VERTEX
out vec3 v_color;
#else
out vec3 v_ray;
#endif
void main() {
#ifdef PER_VERTEX
    // The fast presets work the colours out on an 8 x 8 grid over the screen and let the rasteriser blend them:
    // each pixel only writes what it is handed.
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    vec2 offsets[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vec2 at = (vec2(float(cell - (cell / 8) * 8), float(cell / 8)) + offsets[corner]) / 8.0 * 2.0 - 1.0;
    vec4 far_point = u_inverse_view_proj * vec4(at, 1.0, 1.0);
    vec3 d = normalize(far_point.xyz / far_point.w - u_camera_pos);
    v_color = SkyGradient(d, max(dot(d, -u_sun_dir), 0.0)) + vec3(u_flash);
    gl_Position = vec4(at, 1.0, 1.0);
#else
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vec4 far_point = u_inverse_view_proj * vec4(corner, 1.0, 1.0);
    v_ray = far_point.xyz / far_point.w - u_camera_pos;
    gl_Position = vec4(corner, 1.0, 1.0);
#endif
}
)";

// Horizon to zenith, the sun's disc and its glow; with CLOUDS a layer of drifting value noise whose cover the
// weather sets. A lightning flash lifts the whole sky.
const std::string kSkyFragment = std::string(kSkyGradient) + R"(
uniform vec3 u_sun_disc;
#ifdef CLOUDS
uniform vec4 u_clouds;    // cover 0..1, drift x, drift z, size scale
uniform vec3 u_cloud_color;
// Arithmetic only: a sine per lookup is dear on a software rasteriser.
float Hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
#endif
#ifdef PER_VERTEX
in vec3 v_color;
#else
in vec3 v_ray;
#endif
layout(location = 0) out vec4 o_color;
void main() {
#ifdef PER_VERTEX
    o_color = vec4(v_color, 1.0);
#else
    vec3 d = normalize(v_ray);
    float towards_sun = max(dot(d, -u_sun_dir), 0.0);
    vec3 color = SkyGradient(d, towards_sun);
#ifdef CLOUDS
    if (d.y > 0.0 && u_clouds.x > 0.0) {
        // Projected on a flat layer overhead, so clouds crowd together towards the horizon.
        vec2 p = d.xz / (d.y + 0.12) * u_clouds.w + u_clouds.yz;
        float n = Noise(p) * 0.65 + Noise(p * 2.7 + 7.1) * 0.35;
        float cloud = smoothstep(1.0 - u_clouds.x, 1.25 - u_clouds.x * 0.6, n) * smoothstep(0.0, 0.12, d.y);
        vec3 lit = u_cloud_color * (0.85 + 0.3 * n) + u_glow * 0.15 * towards_sun;
        color = mix(color, lit, cloud * 0.92);
        towards_sun *= 1.0 - cloud;
    }
#endif
    color += u_sun_disc * smoothstep(0.9993, 0.9997, towards_sun);
    o_color = vec4(color + vec3(u_flash), 1.0);
#endif
}
)";

// Rain streaks or snow flakes in a box that travels with the camera: every drop is worked out from its number
// and the time alone, so there is no buffer to fill and nothing to step on the CPU. A drop leaves the box at the
// bottom and comes back at the top.
constexpr const char* kPrecipitationVertex = R"(
uniform mat4 u_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_camera_right;
uniform float u_time;
uniform vec4 u_fall;  // speed m/s, streak length m, width m, snow 0/1
uniform float u_box;  // side of the box in metres
uniform vec3 u_wind;
out float v_along;
float Hash(float n) {
    return fract(sin(n) * 43758.5453);
}
void main() {
    int drop = gl_VertexID / 6;
    int corner = gl_VertexID - drop * 6;
    float n = float(drop);
    vec3 seed = vec3(Hash(n * 1.31 + 0.17), Hash(n * 2.71 + 0.53), Hash(n * 0.73 + 0.91));
    float speed = u_fall.x * (0.8 + 0.4 * seed.y);
    vec3 fall = vec3(0.0, -speed, 0.0) + u_wind;
    vec3 place = seed * u_box + fall * u_time;
    if (u_fall.w > 0.5) {
        place.x += sin(u_time * 1.3 + n) * 0.4;
        place.z += cos(u_time * 1.1 + n * 1.7) * 0.4;
    }
    vec3 low = u_camera_pos - vec3(0.5 * u_box);
    vec3 centre = low + mod(place - low, vec3(u_box));
    // Rain is a streak along its fall; snow a small square facing the camera.
    vec3 along = u_fall.w > 0.5 ? vec3(0.0, u_fall.y, 0.0) : normalize(fall) * u_fall.y;
    vec3 across = u_camera_right * u_fall.z;
    vec2 offsets[6] = vec2[6](vec2(-0.5, 0.0), vec2(0.5, 0.0), vec2(0.5, 1.0), vec2(-0.5, 0.0), vec2(0.5, 1.0), vec2(-0.5, 1.0));
    vec2 o = offsets[corner];
    v_along = o.y;
    gl_Position = u_view_proj * vec4(centre + across * o.x + along * (o.y - 0.5), 1.0);
}
)";

constexpr const char* kPrecipitationFragment = R"(
uniform vec4 u_color;
in float v_along;
layout(location = 0) out vec4 o_color;
void main() {
    // Streaks fade out at their tail.
    o_color = vec4(u_color.rgb, u_color.a * (0.35 + 0.65 * v_along));
}
)";

// Writes `error` only on failure; the shader object stays the caller's to delete either way.
bool CompileStage(GLuint shader, const std::string& text, const char* stage, std::string& error) {
    const char* source = text.c_str();
    // The null length array tells GL that the text ends at its zero byte. GL copies the text, so
    // `text` need not outlive the call.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    // GL cuts a longer log to fit and ends it with a zero; the zeroed buffer reads as an empty
    // string if nothing is written.
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage) + " shader: " + log;
    return false;
}

} // namespace

// The entries hold bare pointers into the constant strings above, which live until the program
// ends, so they must not be pointed at temporaries.
const std::vector<ShaderSource>& ShaderSources() {
    // Built on the first call and shared afterwards. The "_plain" entries leave out TEXTURED;
    // combined with VERTEX_LIGHTING that switches on FOGGED_COLOR in both stages, and v_fog
    // disappears from both sides at once.
    static const std::vector<ShaderSource> sources = {
        {"lit", kLitVertex.c_str(), kLitFragment.c_str(), "#define TEXTURED\n"},
        {"lit_plain", kLitVertex.c_str(), kLitFragment.c_str(), ""},
        {"vertex_lit", kLitVertex.c_str(), kLitFragment.c_str(), "#define VERTEX_LIGHTING\n#define TEXTURED\n"},
        {"vertex_lit_plain", kLitVertex.c_str(), kLitFragment.c_str(), "#define VERTEX_LIGHTING\n"},
        {"unlit_mesh", kLitVertex.c_str(), kLitFragment.c_str(),
         "#define VERTEX_LIGHTING\n#define UNLIT\n#define TEXTURED\n"},
        {"unlit_mesh_plain", kLitVertex.c_str(), kLitFragment.c_str(), "#define VERTEX_LIGHTING\n#define UNLIT\n"},
        {"depth", kDepthVertex.c_str(), kDepthFragment, ""},
        {"unlit", kUnlitVertex, kUnlitFragment, ""},
        {"upscale", kUpscaleVertex, kUpscaleFragment, ""},
    };
    return sources;
}

const std::vector<ShaderSource>& SkyShaderSources() {
    static const std::vector<ShaderSource> sources = {
        {"sky", kSkyVertex.c_str(), kSkyFragment.c_str(), ""},
        {"sky_clouds", kSkyVertex.c_str(), kSkyFragment.c_str(), "#define CLOUDS\n"},
        {"sky_vertex", kSkyVertex.c_str(), kSkyFragment.c_str(), "#define PER_VERTEX\n"},
        {"precipitation", kPrecipitationVertex, kPrecipitationFragment, ""},
    };
    return sources;
}

std::string ShaderPrelude(bool gles) {
    if (gles) {
        // An ES fragment shader has no default precision for float or sampler2DShadow, so the
        // bodies would not compile without these lines. They also give a uniform declared in both
        // stages, such as u_fog, the same precision in each, which linking requires.
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    }
    // The line break matters: the defines or the body follow directly, and #version must stand
    // alone on its line.
    return "#version 330 core\n";
}

// `program` stays 0 until linking is tried and goes back to 0 if it fails, so the one test at the
// end covers compile and link errors alike. On success the caller owns the program.
unsigned CompileProgram(const ShaderSource& source, bool gles, std::string& error) {
    const std::string prelude = ShaderPrelude(gles) + source.defines;
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    GLuint program = 0;
    // The && stops at the first stage that fails, so a fragment error cannot overwrite the vertex
    // message.
    if (CompileStage(vertex, prelude + source.vertex, "vertex", error) &&
        CompileStage(fragment, prelude + source.fragment, "fragment", error)) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        // Stages that compile alone can still disagree, for example over an in variable the vertex
        // stage never writes out; that shows up only here. The program is deleted because the
        // caller receives just 0.
        if (ok != GL_TRUE) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = std::string("link: ") + log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Runs on success and failure alike. A shader still attached to a linked program is only
    // marked here, and GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program == 0) {
        // Puts the program and dialect in front of the stage message, as in "lit (GLSL 3.30)
        // fragment shader: ...", since several entries share one body.
        error = std::string(source.name) + " (" + (gles ? "GLSL ES 3.00" : "GLSL 3.30") + ") " + error;
    }
    return program;
}

} // namespace rh
