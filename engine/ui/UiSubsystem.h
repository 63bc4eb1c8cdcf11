#pragma once
// Hooks the interface into the main loop. Add it after InputSubsystem and before the Window (whose
// EndFrame draws the list), and subscribe EventSystem::HandleSdlEvent to the window's SDL events:
//   BeginFrame: lays out the canvases and lets the scene's EventSystem handle this frame's input, so
//               every Update already sees the pointer's interface state (IsPointerOverGameObject, selection);
//   EndFrame:   lays out again and fills OverlayDrawList() with every canvas, bottom layer first.
// Headless it does the same; the list is then cleared at the next BeginFrame (no renderer draws it).
#include "engine/app/App.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class UiSubsystem : public Subsystem {
 public:
  void BeginFrame() override;
  void EndFrame() override;

  // Lays out every canvas and appends its quads.
  static void BuildDrawList(DrawList2D& list);
};

}  // namespace engine
