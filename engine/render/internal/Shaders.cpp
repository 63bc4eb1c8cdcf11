#include "engine/render/internal/Shaders.h"

namespace engine::render::shaders {

// Per instance: the model matrix as four columns, the colour, and (emission, unlit, edge darkening, -).
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;

uniform mat4 uViewProjection;

out vec3 vNormal;
out vec3 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  mat3 linear = mat3(model);
  // Inverse transpose of a rotation-and-scale matrix: the same columns divided by their squared lengths.
  vec3 inverseSquaredScale = 1.0 / max(vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]),
                                            dot(linear[2], linear[2])), vec3(1e-12));
  vNormal = linear * (aNormal * inverseSquaredScale);
  vLocal = aPosition;
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

const char* const kSceneFragment = R"(
in vec3 vNormal;
in vec3 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;

uniform sampler2D uTexture;
uniform vec3 uTowardLight;
uniform vec3 uKey;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uEdgeDarkening;
uniform float uAlphaCutoff;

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
  vec4 albedo = vColor * texture(uTexture, vUv);
  if (albedo.a < uAlphaCutoff) discard;
  vec3 rgb = albedo.rgb;
  if (vParams.y < 0.5) {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, uTowardLight), 0.0);
    vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5) + uKey * key;
    light *= 1.0 - uEdgeDarkening * vParams.z * CubeEdge(vLocal);
    rgb *= light;
  }
  rgb += albedo.rgb * vParams.x;
  outColor = vec4(min(rgb, vec3(1.0)), albedo.a);
}
)";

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
