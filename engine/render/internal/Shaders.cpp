/*
 * Holds the GLSL for two programs: the scene's, which lights and tints meshes, and the overlay's,
 * which draws textured quads given in pixels. Attribute locations and uniform names are a contract
 * with the C++ passes, and each stage's outputs must match the next stage's inputs in name and
 * type.
 */
#include "engine/render/internal/Shaders.h"

namespace engine::render::shaders {

// Per instance: the top three rows of the model matrix, the colour, and (emission, unlit, edge darkening, -).
// Light is worked out per vertex: the faces of a cube are flat, so this equals per-pixel lighting there,
// and it keeps the per-pixel work (what a software rasteriser pays for) small.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;

uniform mat4 uViewProjection;
uniform vec3 uTowardLight;
uniform vec3 uKey;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uEdgeDarkening;

out vec4 vTint;
flat out vec4 vTintFlat;
out vec3 vLocal;
out vec2 vUv;
out float vEdge;

void main() {
  mat3 linear = mat3(aRow0.x, aRow1.x, aRow2.x, aRow0.y, aRow1.y, aRow2.y, aRow0.z, aRow1.z, aRow2.z);
  // Inverse transpose of a rotation-and-scale matrix: the same columns divided by their squared lengths.
  vec3 inverseSquaredScale = 1.0 / max(vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]),
                                            dot(linear[2], linear[2])), vec3(1e-12));
  vec3 n = normalize(linear * (aNormal * inverseSquaredScale));
  vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5) + uKey * max(dot(n, uTowardLight), 0.0);
  light = mix(light, vec3(1.0), aParams.y);
  vTint = vec4(aColor.rgb * (light + aParams.x), aColor.a);
  vTintFlat = vTint;
  vEdge = uEdgeDarkening * aParams.z * (1.0 - aParams.y);
  vLocal = aPosition;
  vUv = aUv;
  vec4 local = vec4(aPosition, 1.0);
  gl_Position = uViewProjection * vec4(dot(aRow0, local), dot(aRow1, local), dot(aRow2, local), 1.0);
}
)";

const char* const kSceneFragment = R"(
in vec4 vTint;
flat in vec4 vTintFlat;
in vec3 vLocal;
in vec2 vUv;
in float vEdge;

uniform sampler2D uTexture;
uniform float uAlphaCutoff;
uniform bool uFlatTint;  // the corner cube's faces, each in one light

layout(location = 0) out vec4 outColor;

// 1 near an edge of the unit cube, 0 across the middle of its faces.
float CubeEdge(vec3 local) {
  vec3 a = abs(local) * 2.0;
  float highest = max(a.x, max(a.y, a.z));
  float lowest = min(a.x, min(a.y, a.z));
  float middle = a.x + a.y + a.z - highest - lowest;
  return smoothstep(0.78, 0.97, middle);
}

void main() {
  vec4 color = (uFlatTint ? vTintFlat : vTint) * texture(uTexture, vUv);
  if (color.a < uAlphaCutoff) discard;
  color.rgb *= 1.0 - vEdge * CubeEdge(vLocal);
  outColor = vec4(min(color.rgb, vec3(1.0)), color.a);
}
)";

// Maps pixels to clip space with y growing upwards: on an 800 by 600 screen (400, 150) becomes (0,
// -0.5). Neither part of uScreen may be zero.
const char* const kOverlayVertex = R"(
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

// Colour and alpha are both multiplied, so a white vertex colour of alpha 1 passes the texture
// through unchanged.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

layout(location = 0) out vec4 outColor;

void main() {
  outColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace engine::render::shaders
