#pragma once
// GLSL sources without their version line (ShaderProgram adds it for the running context).

namespace engine::render::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::render::shaders
