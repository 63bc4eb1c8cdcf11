/*
 * Builds each interface tween from a getter and a setter passed to Between, which hands Tweens::To
 * a step callback and a start callback. The component serves both as the tween's target and,
 * through a plain pointer, as what the lambdas read and write.
 */
#include "engine/ui/UiTweens.h"

#include <memory>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Drives `set(from + (to - from) * t)` with `from` read by `get` when the tween starts.
template <class V, class Get, class Set>
Tween Between(const Object* target, const V& to, float duration, Get get, Set set) {
  // Shared because the start callback writes the value that the separate step callback later
  // reads. Going from 10 to 30, t = 0.25 sets 10 + 20 * 0.25 = 15.
  auto from = std::make_shared<V>();
  return Tweens::To(
      target, duration, [from, to, set](float t) { set(*from + (to - *from) * t); }, [from, get] { *from = get(); });
}

Vec4 AsVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Tween UiTweens::AnchorPos(RectTransform& rect, const Vec2& to, float duration) {
  RectTransform* r = &rect;
  return Between(r, to, duration, [r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); });
}

Tween UiTweens::AnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  // Reads y anew at each step, so a tween or script moving y at the same time is not overwritten.
  return Between(
      r, to, duration, [r] { return r->anchoredPosition().x; },
      [r](float x) { r->SetAnchoredPosition({x, r->anchoredPosition().y}); });
}

Tween UiTweens::AnchorPosY(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Between(
      r, to, duration, [r] { return r->anchoredPosition().y; },
      [r](float y) { r->SetAnchoredPosition({r->anchoredPosition().x, y}); });
}

Tween UiTweens::Fade(Graphic& graphic, float toAlpha, float duration) {
  Graphic* g = &graphic;
  return Between(g, toAlpha, duration, [g] { return g->color().a; }, [g](float a) { g->SetAlpha(a); });
}

Tween UiTweens::Fade(CanvasGroup& group, float toAlpha, float duration) {
  CanvasGroup* g = &group;
  return Between(g, toAlpha, duration, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); });
}

Tween UiTweens::ColorTo(Graphic& graphic, const Color& to, float duration) {
  Graphic* g = &graphic;
  // Vec4 supplies the componentwise arithmetic Between needs, so alpha is blended along with the
  // colour channels.
  return Between(
      g, AsVec(to), duration, [g] { return AsVec(g->color()); },
      [g](Vec4 v) { g->SetColor({v.x, v.y, v.z, v.w}); });
}

}  // namespace engine
