#pragma once
// The layout pass: walks a canvas's objects top-down, writes their layout and lists their graphics in
// draw order with the inherited alpha, clip and raycast settings. Drawing and hit tests share it.
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Canvas;

struct UiElement {
  Graphic* graphic = nullptr;
  GraphicContext context;
  bool raycastable = false;  // raycastTarget and no canvas group above it blocking
};

// Appends the canvas's elements; the canvas's layer is drawn in this order.
void WalkCanvas(Canvas& canvas, std::vector<UiElement>& out);
// Every canvas layer bottom-up, walked.
std::vector<UiElement> WalkAllCanvases();
// False when a canvas group on the object or above it has interactable off.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
