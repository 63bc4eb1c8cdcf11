#include "app/LayoutCheck.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "game/BoardFitter.h"
#include "game/GameManager.h"

namespace mosaic {
namespace {

// Half a pixel for rounding.
constexpr float kSlack = 0.5f;

bool Inside(const engine::Rect2D& inner, const engine::Rect2D& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool Overlap(const engine::Rect2D& a, const engine::Rect2D& b) {
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

std::string Describe(const engine::Rect2D& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.0f, %.0f)-(%.0f, %.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return text;
}

// Scrolled out of a masked view (a shop page not shown): hidden by design, not misplaced.
bool MaskedOut(engine::Button& button, const engine::Rect2D& rect) {
  for (engine::Transform* t = button.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<engine::RectMask>() &&
        !Overlap(rect, engine::RectTransform::Of(t->gameObject()).screenRect()))
      return true;
  return false;
}

// A press on its centre reaches it: it is on screen and nothing covers it.
bool Reachable(engine::Button& button, const engine::Rect2D& rect) {
  engine::GameObject* hit = engine::EventSystem::Raycast((rect.min + rect.max) * 0.5f);
  for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &button.gameObject()) return true;
  return false;
}

}  // namespace

std::string CheckLayout(engine::Scene& scene, bool board) {
  const engine::Vec2 size = engine::Camera::ScreenSize();
  const engine::Rect2D window{{0.0f, 0.0f}, size};
  const engine::Rect2D safe = engine::SafeArea::ScreenSafeArea();
  struct Placed {
    std::string path;
    engine::Rect2D rect;
  };
  std::vector<Placed> buttons;
  std::string faults;
  auto fault = [&](const std::string& line) { faults += (faults.empty() ? "" : "\n  ") + line; };
  for (engine::Button* button : scene.FindObjectsOfType<engine::Button>()) {
    if (!button->enabled() || !button->gameObject().activeInHierarchy() || !button->interactable()) continue;
    const engine::Rect2D rect = engine::RectTransform::Of(button->gameObject()).screenRect();
    if (MaskedOut(*button, rect)) continue;
    const std::string path = button->gameObject().Path();
    if (!Inside(rect, window)) fault(path + " " + Describe(rect) + " is not whole inside the window " + Describe(window));
    else if (!Inside(rect, safe)) fault(path + " " + Describe(rect) + " is not whole inside the safe area " + Describe(safe));
    if (!Reachable(*button, rect)) continue;
    for (const Placed& other : buttons)
      if (Overlap(rect, other.rect)) fault(path + " " + Describe(rect) + " overlaps " + other.path + " " + Describe(other.rect));
    buttons.push_back({path, rect});
  }
  if (board) {
    BoardFitter* fitter = GameManager::Instance()->boardFitter.Get();
    if (!fitter) return "no board to check";
    const engine::Rect2D rims = fitter->RimsScreenRect();
    if (!Inside(rims, window)) fault("the board's rims " + Describe(rims) + " are not whole inside the window " + Describe(window));
    for (const Placed& button : buttons)
      if (Overlap(rims, button.rect)) fault(button.path + " " + Describe(button.rect) + " lies over the board's rims " + Describe(rims));
  }
  return faults;
}

}  // namespace mosaic
