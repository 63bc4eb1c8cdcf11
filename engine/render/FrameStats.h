#pragma once
// What the last drawn frame cost, for the game's performance report.

namespace engine {

struct FrameStats {
  int drawCalls = 0;       // scene and overlay
  int meshInstances = 0;   // mesh renderers drawn
  int overlayQuads = 0;
  int cachedTextures = 0;  // textures held on the GPU
  // CPU time of the main thread gathering the scene and the overlay and issuing their GL calls (with a
  // software rasteriser this includes its vertex work).
  double submitCpuMs = 0.0;
  double presentMs = 0.0;  // wall time of the copy to the window and the swap; a software rasteriser finishes here
};

}  // namespace engine
