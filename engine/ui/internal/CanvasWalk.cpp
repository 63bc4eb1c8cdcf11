#include "engine/ui/internal/CanvasWalk.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Inherited {
  float alpha = 1.0f;
  bool blocks = true;
  bool clipped = false;
  Rect2D clip;
  float canvasScale = 1.0f;
};

Rect2D Intersect(const Rect2D& a, const Rect2D& b) {
  Rect2D r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);
  return r;
}

// Applies the object's own group and mask to what it inherited.
void AddOwnSettings(GameObject& object, RectTransform& rect, Inherited& state) {
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->enabled()) continue;
    if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      state.alpha *= group->alpha();
      state.blocks = state.blocks && group->blocksRaycasts();
    } else if (dynamic_cast<RectMask*>(c)) {
      Rect2D own = rect.ComputeScreenRect();
      state.clip = state.clipped ? Intersect(state.clip, own) : own;
      state.clipped = true;
    }
  }
}

void Walk(GameObject& object, Inherited state, std::vector<UiElement>& out) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return;
  for (const auto& component : object.components())
    if (component->enabled())
      if (auto* controller = dynamic_cast<ILayoutController*>(component.get())) controller->SetLayout(*rect);
  rect->ApplyLayout();
  AddOwnSettings(object, *rect, state);

  Rect2D screen = rect->ComputeScreenRect();
  float pixelsPerUnit = std::abs(object.transform().lossyScale().x);
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (!graphic || !graphic->enabled()) continue;
    UiElement element;
    element.graphic = graphic;
    element.context = {screen, pixelsPerUnit, state.canvasScale, state.alpha, state.clipped, state.clip};
    element.raycastable = graphic->raycastTarget() && state.blocks;
    out.push_back(element);
  }
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;
    if (auto* nested = go.GetComponent<Canvas>(); nested && (!nested->enabled() || nested->overrideSorting())) continue;
    Walk(go, state, out);
  }
}

// What a nested canvas with its own layer inherits from the objects above it.
Inherited InheritedAt(Canvas& canvas) {
  Inherited state;
  state.canvasScale = canvas.scaleFactor();
  std::vector<GameObject*> ancestors;
  for (Transform* t = canvas.transform().parent(); t; t = t->parent()) ancestors.push_back(&t->gameObject());
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    if (auto* rect = (*it)->GetComponent<RectTransform>()) AddOwnSettings(**it, *rect, state);
  return state;
}

}  // namespace

void WalkCanvas(Canvas& canvas, std::vector<UiElement>& out) {
  if (!canvas.isActiveAndEnabled()) return;
  if (!canvas.isRootCanvas()) canvas.rectTransform().parentRect()->screenRect();  // lays out the chain above
  Walk(canvas.gameObject(), InheritedAt(canvas), out);
}

std::vector<UiElement> WalkAllCanvases() {
  std::vector<UiElement> elements;
  for (Canvas* canvas : Canvas::DrawOrder()) WalkCanvas(*canvas, elements);
  return elements;
}

bool GroupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (auto* group : t->gameObject().GetComponents<CanvasGroup>())
      if (group->enabled() && !group->interactable()) return false;
  return true;
}

}  // namespace engine
