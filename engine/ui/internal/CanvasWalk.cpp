/*
 * Turns the canvas hierarchy into a flat list of graphics in draw order. Each canvas from
 * DrawOrder is walked parent before child, carrying alpha, clip and raycast state downwards by
 * value, so siblings do not affect each other.
 */
#include "engine/ui/internal/CanvasWalk.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/UiParts.h"

namespace engine {
namespace {

// The defaults describe an object with nothing above it; clip has meaning only while clipped is
// true.
struct Inherited {
  float alpha = 1.0f;
  bool blocks = true;
  bool clipped = false;
  Rect2D clip;
  float canvasScale = 1.0f;
};

Rect2D Intersect(const Rect2D& a, const Rect2D& b) {
  Rect2D r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  // Keeps disjoint rectangles from turning inside out: 0 to 10 against 20 to 30 gives min 20, max
  // 10, which becomes an empty 20 to 20.
  r.max = glm::max(r.max, r.min);
  return r;
}

// Applies the object's own groups and masks to what it inherited.
void AddOwnSettings(const UiParts& parts, Inherited& state) {
  for (CanvasGroup* group : parts.groups) {
    if (!group->enabled()) continue;
    state.alpha *= group->alpha();
    state.blocks = state.blocks && group->blocksRaycasts();
  }
  for (RectMask* mask : parts.masks) {
    if (!mask->enabled()) continue;
    Rect2D own = parts.rect->ComputeScreenRect();
    state.clip = state.clipped ? Intersect(state.clip, own) : own;
    state.clipped = true;
  }
}

void Walk(GameObject& object, Inherited state, std::vector<UiElement>& out) {
  const UiParts& parts = PartsOf(object);
  RectTransform* rect = parts.rect;
  if (!rect) return;
  // Layout comes first because the mask and screen rectangles below are computed from it.
  rect->ApplyLayout();
  AddOwnSettings(parts, state);

  Rect2D screen = rect->ComputeScreenRect();
  float pixelsPerUnit = std::abs(object.transform().lossyScale().x);
  for (Graphic* graphic : parts.graphics) {
    if (!graphic->enabled()) continue;
    UiElement element;
    element.graphic = graphic;
    element.context = {screen, pixelsPerUnit, state.canvasScale, state.alpha, state.clipped, state.clip};
    element.raycastable = graphic->raycastTarget() && state.blocks;
    out.push_back(element);
  }
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;
    // A disabled nested canvas hides its whole subtree; one with overrideSorting is left out so
    // its graphics do not land in this layer.
    if (Canvas* nested = PartsOf(go).canvas; nested && (!nested->enabled() || nested->overrideSorting())) continue;
    Walk(go, state, out);
  }
}

// What a nested canvas with its own layer inherits from the objects above it.
Inherited InheritedAt(Canvas& canvas) {
  Inherited state;
  state.canvasScale = canvas.scaleFactor();
  std::vector<GameObject*> ancestors;
  for (Transform* t = canvas.transform().parent(); t; t = t->parent()) ancestors.push_back(&t->gameObject());
  // Runs from the root down and stops short of the canvas itself, whose own settings Walk adds.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    if (const UiParts& parts = PartsOf(**it); parts.rect) AddOwnSettings(parts, state);
  return state;
}

}  // namespace

void WalkCanvas(Canvas& canvas, std::vector<UiElement>& out) {
  if (!canvas.isActiveAndEnabled()) return;
  // Must precede InheritedAt, which reads the screen rectangles of masks on the ancestors.
  if (!canvas.isRootCanvas()) canvas.rectTransform().parentRect()->screenRect();  // lays out the chain above
  Walk(canvas.gameObject(), InheritedAt(canvas), out);
}

std::vector<UiElement> WalkAllCanvases() {
  std::vector<UiElement> elements;
  for (Canvas* canvas : Canvas::DrawOrder()) WalkCanvas(*canvas, elements);
  return elements;
}

bool GroupsAllowInteraction(const GameObject& object) {
  // Disabled groups are ignored, and an enabled group further down cannot undo a block from above.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (CanvasGroup* group : PartsOf(t->gameObject()).groups)
      if (group->enabled() && !group->interactable()) return false;
  return true;
}

}  // namespace engine
