#pragma once
// What the last drawn frame cost, for the game's performance report.

namespace engine {

struct FrameStats {
  int drawCalls = 0;       // scene and overlay
  int meshInstances = 0;   // mesh renderers drawn
  int overlayQuads = 0;
  int cachedTextures = 0;  // textures held on the GPU
  double submitMs = 0.0;   // CPU time gathering the scene and overlay and issuing their GL calls
  double presentMs = 0.0;  // copy to the window and buffer swap; a software rasteriser finishes here
};

}  // namespace engine
