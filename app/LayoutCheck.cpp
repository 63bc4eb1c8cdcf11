#include "app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRenderer.h"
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

// The part of its rectangle a text's glyphs take on screen, by its size after best fit and its alignment.
engine::Rect2D InkRect(engine::Text& text) {
  engine::RectTransform& rect = engine::RectTransform::Of(text.gameObject());
  const engine::Rect2D box = rect.screenRect();
  const engine::Canvas* canvas = rect.canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  engine::TextSettings settings;
  settings.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.resolvedFontSize(scale)) * scale)));
  settings.style = text.fontStyle();
  settings.lineSpacing = text.lineSpacing();
  if (text.horizontalOverflow() == engine::Text::Overflow::Wrap)
    settings.wrapWidth = std::max(1, static_cast<int>(box.max.x - box.min.x + 0.5f));
  const engine::TextLayout layout = engine::TextRenderer::Measure(text.text(), settings);
  const engine::Vec2 size(std::min(static_cast<float>(layout.width), box.max.x - box.min.x),
                          std::min(static_cast<float>(layout.height), box.max.y - box.min.y));
  const int anchor = static_cast<int>(text.alignment());
  const int column = anchor % 3, row = anchor / 3;  // left, centre, right; upper, middle, lower
  const float x = column == 0 ? box.min.x : column == 1 ? (box.min.x + box.max.x - size.x) * 0.5f : box.max.x - size.x;
  const float y = row == 2 ? box.min.y : row == 1 ? (box.min.y + box.max.y - size.y) * 0.5f : box.max.y - size.y;
  return {{x, y}, {x + size.x, y + size.y}};
}

// Something of a canvas drawn above the text's own takes presses at this point (a modal over it).
bool CoveredFromAbove(engine::Text& text, const engine::Vec2& point) {
  engine::GameObject* hit = engine::EventSystem::Raycast(point);
  const engine::Canvas* own = engine::RectTransform::Of(text.gameObject()).canvas();
  const engine::Canvas* top = hit ? engine::RectTransform::Of(*hit).canvas() : nullptr;
  return own && top && top->effectiveSortingOrder() > own->effectiveSortingOrder();
}

// A press on its centre reaches it, or another button of its canvas lies over it (which the overlap rule
// reports): not hidden under a canvas above (a modal, a panel) nor under something of its own canvas that is
// no button (a shade).
bool Reachable(engine::Button& button, const engine::Rect2D& rect) {
  engine::GameObject* hit = engine::EventSystem::Raycast((rect.min + rect.max) * 0.5f);
  if (!hit) return false;
  const engine::Canvas* own = engine::RectTransform::Of(button.gameObject()).canvas();
  const engine::Canvas* top = engine::RectTransform::Of(*hit).canvas();
  const bool above = own && top && top->effectiveSortingOrder() > own->effectiveSortingOrder();
  for (engine::Transform* t = &hit->transform(); t; t = t->parent()) {
    if (&t->gameObject() == &button.gameObject()) return true;
    if (!above && t->gameObject().GetComponent<engine::Button>()) return true;
  }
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
  // A label over a button that is not its own hides one or the other: the part of its box its glyphs take,
  // when nothing of a canvas above its own covers it.
  for (engine::Text* text : scene.FindObjectsOfType<engine::Text>()) {
    if (!text->enabled() || !text->gameObject().activeInHierarchy() || text->text().empty() || text->color().a <= 0.0f) continue;
    const engine::Rect2D ink = InkRect(*text);
    if (CoveredFromAbove(*text, (ink.min + ink.max) * 0.5f)) continue;
    for (const Placed& button : buttons) {
      bool own = false;
      for (engine::Transform* t = &text->transform(); t && !own; t = t->parent()) own = t->gameObject().Path() == button.path;
      if (!own && Overlap(ink, button.rect))
        fault(text->gameObject().Path() + " \"" + text->text() + "\" " + Describe(ink) + " lies over " + button.path + " " +
              Describe(button.rect));
    }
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
