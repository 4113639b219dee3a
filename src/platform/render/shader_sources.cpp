/*
 * Holds the GLSL for three vertex and fragment pairs: lit meshes, textured quads in the world, and
 * UI triangles. Meshes look up their placement and colours in a texture, while quads receive
 * theirs as instance attributes. The mesh and quad fragments repeat the same fog formula, so a
 * change to one belongs in the other too. Attribute locations and uniform names must match the
 * code that fills them.
 */
#include "platform/render/shader_sources.h"

namespace shaders {

// A row of 1024 texels holds 128 whole items, so no item straddles two rows. Item 130, k = 3 is
// texel 1043, read at column 19 of row 1. gl_InstanceID starts at 0 in each draw call, hence
// uFirstItem; adding 0.5 before the cast rounds the float aItem to the nearest index.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aItem;  // batches: the vertex's item within the batch
// What each drawn item is (placement, normal matrix, colours): 8 texels per item, 1024 texels
// per row. Rows 0..2 of the model matrix, the base colour, the emission, rows 0..2 of the
// normal matrix.
uniform highp sampler2D uItems;
uniform int uFirstItem;
uniform int uItemPerVertex;  // 1: the item comes from aItem (a batch), 0: from the instance
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
vec4 Fetch(int item, int k) {
    int t = item * 8 + k;
    return texelFetch(uItems, ivec2(t % 1024, t / 1024), 0);
}
void main() {
    int item = uFirstItem + (uItemPerVertex != 0 ? int(aItem + 0.5) : gl_InstanceID);
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(Fetch(item, 0), p), dot(Fetch(item, 1), p), dot(Fetch(item, 2), p));
    vWorld = world;
    // The inverse transpose (worked out per item) keeps normals right under non-uniform scale.
    vNormal = vec3(dot(Fetch(item, 5).xyz, aNormal), dot(Fetch(item, 6).xyz, aNormal), dot(Fetch(item, 7).xyz, aNormal));
    vColor = aColor * Fetch(item, 3);
    vEmission = Fetch(item, 4).rgb;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Fog fades linearly with distance: with start 20 and end 60, a point 50 away keeps 0.25 of its
// own colour. The 0.0001 floor avoids dividing by zero when start equals end. uLightDir points
// along the light's travel and must be unit length, as it is not normalized here.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;        // start, end, on (0 or 1)
uniform float uOpaque;    // 1: write alpha 1
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = vColor.rgb * (uAmbient + uLightColor * diffuse) + vEmission;
    float dist = length(vWorld - uCameraPos);
    float keep = uFog.z > 0.5 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0) : 1.0;
    c = mix(uFogColor, c, keep);
    oColor = vec4(c, mix(vColor.a, 1.0, uOpaque));
}
)";

// The two axes carry both size and direction, so billboards and flat quads share this code. Corner
// y grows upward but v grows downward, so y = 0.5 picks iUv.y, the top edge.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;   // -0.5..0.5
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisX;
layout(location = 3) in vec3 iAxisY;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iUv;       // u0, v0 (top left), u1, v1 (bottom right)
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = iCenter + iAxisX * aCorner.x + iAxisY * aCorner.y;
    vWorld = world;
    vUv = vec2(mix(iUv.x, iUv.z, aCorner.x + 0.5), mix(iUv.w, iUv.y, aCorner.y + 0.5));
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float dist = length(vWorld - uCameraPos);
    float keep = uFog.z > 0.5 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0) : 1.0;
    oColor = vec4(mix(uFogColor, c.rgb, keep), c.a);
}
)";

// Maps pixels to clip space: on a screen 1280 wide, x = 960 becomes 0.5.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels from the bottom left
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

// With uAlphaFromRed on, red is taken as coverage: red 0.5 under a vertex alpha of 0.8 gives alpha
// 0.4.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaFromRed;
out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uAlphaFromRed > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    oColor = t * vColor;
}
)";

}  // namespace shaders
