#pragma once
// GLSL sources without their version line (ShaderProgram adds it for the running context).

namespace engine::render::shaders {

// The scene's program passes the lit colour on both interpolated and flat (the provoking vertex's, which
// gives each face of the corner cube its own light); uFlatTint picks one per draw. One program rather than
// two because a software driver sets up its code for each program at the program's first draw.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::render::shaders
