#pragma once
// GLSL sources without their version line (ShaderProgram adds it for the running context).

namespace engine::render::shaders {

// TINT is the interpolation of the lit colour: empty (smooth) or flat, set with kFlatTint.
extern const char* const kFlatTint;
extern const char* const kSmoothTint;
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::render::shaders
