/*
 * Holds the GLSL of the drawing passes as raw strings; a vertex stage's outputs are repeated as
 * inputs in its fragment stage, and the two must change together. The mesh stage reads a world
 * matrix as three row texels, at the instance's base plus three per bone: base 2046 with bone 1
 * reads texels 2049 to 2051, at x 1 to 3 of row 2. Particles and shadows read two texels per
 * instance by gl_InstanceID, so their data starts at texel 0. These lookups all assume a data
 * texture 1024 texels wide. The sky needs no attributes, and quads carry their shape in theirs.
 */
#include "render/passes/Shaders.h"

namespace render::shaders {

// ---------------------------------------------------------------- meshes

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_boneTone;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_params;
layout(location = 5) in vec4 a_outlineColor;
layout(location = 6) in vec4 a_matrixBase;

uniform sampler2D u_data;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
// Varyings are packed into few vec4s and none is flat: a software rasteriser pays per varying
// slot, and more still for flat ones, at every triangle's set-up.
#if defined(DEPTH)
// The light's depth picture: positions only.
#elif defined(OUTLINE)
uniform mat4 u_view;
uniform vec2 u_viewport;
uniform vec2 u_projScale;
uniform float u_outlineCap;
uniform vec2 u_fog;
out vec4 v_colorFog;  // outline colour, fog amount
#else
out vec4 v_normalMode;  // world normal, shading mode
out vec4 v_worldCell;   // world position, checker cell size
out vec4 v_color;
#ifdef SHADOW_MAP
// Where the light's depth picture holds the point: straight lines stay straight in its box, so
// the vertices' places, interpolated, are exact (and spare every pixel a matrix product).
uniform mat4 u_shadowMatrix;
out vec3 v_shadowCoord;
#endif
#endif

vec4 fetch(int i) { return texelFetch(u_data, ivec2(i % 1024, i / 1024), 0); }

void main() {
    int m = int(a_matrixBase.x + 0.5) + 3 * int(a_boneTone.x + 0.5);
    vec4 r0 = fetch(m), r1 = fetch(m + 1), r2 = fetch(m + 2);
    vec4 params = a_params;
    vec3 local = a_position;
    if (a_boneTone.y < 0.5) local += a_normal * params.w;
    vec4 p = vec4(local, 1.0);
    vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    // Normals go through the inverse transpose: for rotation x scale that is the matrix with
    // each column divided by its squared length.
    vec3 colLen2 = vec3(r0.x * r0.x + r1.x * r1.x + r2.x * r2.x,
                        r0.y * r0.y + r1.y * r1.y + r2.y * r2.y,
                        r0.z * r0.z + r1.z * r1.z + r2.z * r2.z);
    vec3 n = a_normal / max(colLen2, vec3(1e-12));
    vec3 worldNormal = normalize(vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n)));
    vec4 clip = u_viewProj * vec4(world, 1.0);
#if defined(DEPTH)
#elif defined(OUTLINE)
    // Inverted hull: push the vertex out along its normal as seen on screen. The width follows
    // the world width (so it shrinks with distance) and never passes u_outlineCap pixels.
    vec3 viewNormal = mat3(u_view) * worldNormal;
    vec2 dir = viewNormal.xy * u_projScale;
    float len = length(dir);
    float w = max(clip.w, 1e-3);
    float widthPx = min(params.x * u_projScale.y * 0.5 * u_viewport.y / w, u_outlineCap);
    if (len > 1e-5) clip.xy += dir / len * widthPx * 2.0 / u_viewport * w;
    v_colorFog = vec4(a_outlineColor.rgb, smoothstep(u_fog.x, u_fog.y, length(u_cameraPos - world)));
#else
    vec4 color = a_color;
    // Details keep their own colour whatever the material: dark (1) or light (2).
    if (a_boneTone.y > 1.5) color.rgb = vec3(0.96, 0.96, 0.94);
    else if (a_boneTone.y > 0.5) color.rgb = vec3(0.13, 0.14, 0.18);
    v_color = color;
    v_normalMode = vec4(worldNormal, params.y);
    v_worldCell = vec4(world, params.z);
#ifdef SHADOW_MAP
    v_shadowCoord = (u_shadowMatrix * vec4(world, 1.0)).xyz;
#endif
#endif
    gl_Position = clip;
}
)";

// The mode picks the surface: 0 is shaded with highlight and rim, 1 and 8 upwards are floors, 2
// skips lighting, 3 to 7 are patterns. On floors an alpha above 1.5 is not opacity but 2 plus the
// second tone: 2.3 mixes alternate cells 30% towards white, 1.8 darkens them by 20%, and both draw
// opaque. Lower alphas keep their opacity and darken by 16%. Shadows only lower `lit`, so a
// shadowed point falls back to the shadow tint rather than black. Points outside the depth picture
// count as lit. Fog is mixed in last so that it covers lighting and pattern alike.
const char* const kMeshFragment = R"(
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_shadowTint;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
#ifdef SHADOW_MAP
// The light's depth picture; how strong its shadows are (0: none), the depth bias and the camera
// distances over which they fade out; one texel; the point's place in the picture.
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_shadowParams;
uniform float u_shadowTexel;
in vec3 v_shadowCoord;
#endif

in vec4 v_normalMode;
in vec4 v_worldCell;
in vec4 v_color;

out vec4 o_color;

#ifdef SHADOW_MAP
// 1 in the light, 0 in a caster's shadow: four filtered taps around the point (each already a
// blend of four texels), for edges about two texels soft.
float lightReaching(float dist) {
    vec3 s = v_shadowCoord;
    if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float z = s.z - u_shadowParams.y;
    float t = u_shadowTexel;
    float v = texture(u_shadowMap, vec3(s.xy + vec2(-0.7, -0.3) * t, z));
    v += texture(u_shadowMap, vec3(s.xy + vec2(0.3, -0.7) * t, z));
    v += texture(u_shadowMap, vec3(s.xy + vec2(0.7, 0.3) * t, z));
    v += texture(u_shadowMap, vec3(s.xy + vec2(-0.3, 0.7) * t, z));
    return mix(v * 0.25, 1.0, smoothstep(u_shadowParams.z, u_shadowParams.w, dist));
}
#endif

void main() {
    vec3 base = v_color.rgb;
    vec3 world = v_worldCell.xyz;
    int mode = int(v_normalMode.w + 0.5);
    float alpha = v_color.a;
    if (mode == 1 || mode >= 8) {
        // Floors: checks, bands across, lanes along or turned tiles, in two tones.
        vec2 q = world.xz / max(v_worldCell.w, 0.01);
        float k;
        if (mode == 8) k = mod(floor(q.y), 2.0);
        else if (mode == 9) k = mod(floor(q.x), 2.0);
        else if (mode == 10) k = mod(floor((q.x + q.y) * 0.7071) + floor((q.y - q.x) * 0.7071), 2.0);
        else k = mod(floor(q.x) + floor(q.y), 2.0);
        float tone = -0.16;
        if (alpha > 1.5) {
            tone = alpha - 2.0;
            alpha = 1.0;
        }
        base = tone < 0.0 ? base * (1.0 + tone * k) : mix(base, vec3(1.0), tone * k);
    }
    if (mode >= 3 && mode < 8) {
        // Colour-blind pattern in the plane the surface faces, lighter on dark colours.
        vec3 an = abs(v_normalMode.xyz);
        vec2 uv = an.y > 0.6 ? world.xz : (an.z >= an.x ? world.xy : world.zy);
        vec2 q = uv / max(v_worldCell.w, 0.005);
        float k;
        int p = mode - 3;
        if (p == 0) k = step(0.5, fract((q.x + q.y) * 0.5));
        else if (p == 1) k = 1.0 - step(0.28, length(fract(q) - 0.5));
        else if (p == 2) k = step(0.5, fract(q.y + abs(fract(q.x) - 0.5)));
        else if (p == 3) k = mod(floor(q.x * 2.0) + floor(q.y * 2.0), 2.0);
        else k = step(0.5, fract(q.y + 0.25 * sin(q.x * 6.2831853)));
        float lum = dot(base, vec3(0.3, 0.55, 0.15));
        vec3 ink = lum < 0.45 ? mix(base, vec3(1.0), 0.45) : base * 0.55;
        base = mix(base, ink, k);
    }
    vec3 toEye = u_cameraPos - world;
    float dist = length(toEye);
    vec3 color;
    if (mode == 2) {
        color = base;
    } else {
        vec3 n = normalize(v_normalMode.xyz);
        // Two tones with a soft step between them and a sky fill from above.
        float lit = smoothstep(-0.02, 0.12, dot(n, u_toLight));
#ifdef SHADOW_MAP
        lit *= 1.0 - u_shadowParams.x * (1.0 - lightReaching(dist));
#endif
        color = mix(base * u_shadowTint, base * u_lightColor, lit);
        color += base * 0.10 * (n.y * 0.5 + 0.5);
        if (mode == 0) {
            // Rounded things also get a small hard highlight and a rim of light: the toy look.
            // (The checkered ground, most of the picture, does without.)
            vec3 eye = toEye / max(dist, 1e-4);
            color += vec3(0.22) * step(0.975, dot(n, normalize(u_toLight + eye))) * lit;
            float rim = 1.0 - max(dot(n, eye), 0.0);
            color += vec3(0.10) * rim * rim * rim;
        }
    }
    float f = smoothstep(u_fog.x, u_fog.y, dist);
    o_color = vec4(mix(color, u_fogColor, f), alpha);
}
)";

// Depth only: nothing to colour.
const char* const kDepthFragment = R"(
void main() {}
)";

// The fog amount was worked out per vertex, from the same distance range the mesh shader uses per
// pixel, so outlines fade into the distance along with their shapes. An amount of 0.25 leaves
// three quarters of the outline colour, and 1 leaves only fog. Alpha is fixed at 1: the vertex
// stage passes on only the rgb of a_outlineColor, so an alpha stored there has no effect.
const char* const kOutlineFragment = R"(
uniform vec3 u_fogColor;
in vec4 v_colorFog;
out vec4 o_color;
void main() {
    o_color = vec4(mix(v_colorFog.rgb, u_fogColor, v_colorFog.w), 1.0);
}
)";

// ---------------------------------------------------------------- sky

const char* const kSkyVertex = R"(
out float v_height;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_height = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The vertex stage makes one triangle from vertex ids 0, 1 and 2, at (-1, -1), (3, -1) and (-1,
// 3), which covers the whole screen. Its heights are 0, 0 and 2, so the visible part runs from 0
// at the bottom edge to 1 at the top. The smoothstep flattens the gradient near both edges: a
// quarter of the way up gives about 0.16, not 0.25. With z equal to w the sky lies on the far
// plane, where a strict less-than test against a depth cleared to 1 would reject it.
const char* const kSkyFragment = R"(
uniform vec3 u_top;
uniform vec3 u_bottom;
in float v_height;
out vec4 o_color;
void main() {
    float t = smoothstep(0.0, 1.0, v_height);
    o_color = vec4(mix(u_bottom, u_top, t), 1.0);
}
)";

// ---------------------------------------------------------------- particles and shadows

const char* const kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
uniform sampler2D u_data;
uniform mat4 u_viewProj;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_corner;
out vec4 v_color;
vec4 fetch(int i) { return texelFetch(u_data, ivec2(i % 1024, i / 1024), 0); }
void main() {
    vec4 centreSize = fetch(gl_InstanceID * 2);
    v_color = fetch(gl_InstanceID * 2 + 1);
    v_corner = a_position.xy * 2.0;
    vec3 world = centreSize.xyz + (u_cameraRight * a_position.x + u_cameraUp * a_position.y) * centreSize.w;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// The corner coordinate is twice the mesh position, so a quad reaching 0.5 each way gives a disc
// of radius 1, and the instance's size is its full width. Working with the squared radius saves a
// square root for the cut and the edge. Discarding outside the disc also keeps the quad's corners
// from writing depth. Brightness is 1.1 at the centre, 0.85 at the top rim and 0.65 at the bottom.
// Alpha starts to fall at a squared radius of 0.8, about 0.89 of the way out, so the discs need
// blending for a soft edge.
const char* const kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r2 = dot(v_corner, v_corner);
    if (r2 > 1.0) discard;
    // Shaded like a small ball lit from above.
    float shade = 0.75 + 0.35 * sqrt(max(0.0, 1.0 - r2)) + 0.1 * v_corner.y;
    float edge = 1.0 - smoothstep(0.8, 1.0, r2);
    o_color = vec4(v_color.rgb * shade, v_color.a * edge);
}
)";

// Lays the quad flat in x and z at the centre's own height, so any lift above the floor has to be
// in the instance data already. The first texel holds the centre and the radius along x, the
// second the radius along z and this shadow's strength; its last two values are not read. Doubling
// makes a mesh position of 0.5 reach the full radius: with radii 0.4 and 0.6, the corner (0.5,
// 0.5) lands 0.4 away in x and 0.6 in z. The corner coordinate ignores the radii, so the fragment
// stage's circle becomes an ellipse along the world axes.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform sampler2D u_data;
uniform mat4 u_viewProj;
out vec3 v_cornerStrength;
vec4 fetch(int i) { return texelFetch(u_data, ivec2(i % 1024, i / 1024), 0); }
void main() {
    vec4 centreRadius = fetch(gl_InstanceID * 2);
    vec4 alongStrength = fetch(gl_InstanceID * 2 + 1);
    v_cornerStrength = vec3(a_position.xy * 2.0, alongStrength.y);
    vec3 world = centreRadius.xyz + vec3(a_position.x * centreRadius.w, 0.0, a_position.y * alongStrength.x) * 2.0;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Two strengths multiply: u_strength for the whole draw and the instance's own. The shadow is even
// out to 0.45 of the radius and then fades to nothing at 1. With strengths 0.5 and 0.8 the centre
// has alpha 0.4, and halfway through the fade, at 0.725, it has 0.2. The quad's corners lie beyond
// 1 and get alpha 0 but are not discarded, so the draw relies on blending, and with depth writes
// on it would record the whole square. The colour is a dark blue rather than pure black.
const char* const kShadowFragment = R"(
uniform float u_strength;
in vec3 v_cornerStrength;
out vec4 o_color;
void main() {
    float r = length(v_cornerStrength.xy);
    float a = u_strength * v_cornerStrength.z * (1.0 - smoothstep(0.45, 1.0, r));
    o_color = vec4(0.1, 0.12, 0.2, a);
}
)";

// ---------------------------------------------------------------- quads (UI, text, sprites)

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// a_shape.x is the kind: 0 a rectangle (size in y, z; corner radius in w, all in pixels of
// the quad's own scale), 1 a glyph (outline width in y, boldness in z), 2 an ellipse.
const char* const kQuadFragment = R"(
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
out vec4 o_color;

void main() {
    int kind = int(v_shape.x + 0.5);
    vec4 color = v_color;
    if (kind == 1) {
        float d = texture(u_atlas, v_uv / vec2(textureSize(u_atlas, 0))).r;
        float aa = max(fwidth(d) * 0.75, 1e-3);
        float edge = 0.5 - v_shape.z;
        float fill = smoothstep(edge - aa, edge + aa, d);
        float outline = v_shape.y > 0.0 ? smoothstep(edge - v_shape.y - aa, edge - v_shape.y + aa, d) : 0.0;
        vec3 rgb = mix(vec3(0.09, 0.09, 0.14), color.rgb, fill);
        float a = max(fill, outline * 0.85);
        o_color = vec4(rgb, color.a * a);
    } else if (kind == 2) {
        vec2 p = v_uv * 2.0 - 1.0;
        float r = length(p);
        float aa = max(fwidth(r), 1e-3);
        o_color = vec4(color.rgb, color.a * (1.0 - smoothstep(1.0 - aa, 1.0, r)));
    } else {
        vec2 size = max(v_shape.yz, vec2(1e-3));
        float radius = min(v_shape.w, 0.5 * min(size.x, size.y));
        vec2 p = abs(v_uv - 0.5) * size;
        vec2 q = p - (0.5 * size - vec2(radius));
        float dist = length(max(q, vec2(0.0))) - radius;
        float aa = max(fwidth(dist), 1e-3);
        float a = radius > 0.0 ? 1.0 - smoothstep(-aa, 0.0, dist) : 1.0;
        o_color = vec4(color.rgb, color.a * a);
    }
    if (o_color.a <= 0.002) discard;
}
)";

}  // namespace render::shaders
