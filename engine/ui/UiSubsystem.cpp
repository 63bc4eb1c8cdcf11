/*
 * Empties the overlay list before input handling and refills it from a fresh canvas walk at frame
 * end; an inactive or absent EventSystem just skips input.
 */
#include "engine/ui/UiSubsystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/internal/CanvasWalk.h"

namespace engine {

void UiSubsystem::BeginFrame() {
  OverlayDrawList().Clear();
  if (EventSystem* events = EventSystem::current(); events && events->isActiveAndEnabled()) events->Process();
}

void UiSubsystem::EndFrame() { BuildDrawList(OverlayDrawList()); }

void UiSubsystem::BuildDrawList(DrawList2D& list) {
  for (const UiElement& element : WalkAllCanvases()) element.graphic->Populate(element.context, list.quads);
}

}  // namespace engine
