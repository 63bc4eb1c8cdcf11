/*
 * Derives an object's rectangle and local position from its anchors, pivot and size, and reads
 * positions back from the Transform. Sizes are worked out on demand by recursing up the parents,
 * while positions are written by ApplyLayout or SetAnchoredPosition. A parent's controllers can
 * change the rectangle its children depend on, so layout has to run from the root down; ApplyChain
 * does this for queries between passes. m_writtenLocal links the two directions: a Transform that
 * no longer matches it was moved from elsewhere.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/internal/UiParts.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rect = PartsOf(object).rect) return *rect;
  return *object.AddComponent<RectTransform>();
}

std::optional<Vec2> RectTransform::ScreenCenterOf(GameObject& object) {
  auto* rect = PartsOf(object).rect;
  if (!rect || !rect->rootCanvas()) return std::nullopt;
  Rect2D r = rect->screenRect();
  return (r.min + r.max) * 0.5f;
}

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? PartsOf(parent->gameObject()).rect : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (const RectTransform* r = this; r; r = r->parentRect())
    if (r->m_ownCanvas) return r->m_ownCanvas;
  return nullptr;
}

// Keeps overwriting the result while climbing, so the outermost canvas wins. The climb ends at the
// first parent without a RectTransform, so canvases above such a gap are not found.
Canvas* RectTransform::rootCanvas() const {
  Canvas* root = nullptr;
  for (const RectTransform* r = this; r; r = r->parentRect())
    if (r->m_ownCanvas) root = r->m_ownCanvas;
  return root;
}

void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  m_anchorMin = min;
  m_anchorMax = max;
}

// m_sizeDelta is set first because the position depends on it. On one axis, offsets 10 and -30
// with pivot 0.5 give a sizeDelta of -40 and a position of 10 - 20 = -10.
void RectTransform::SetOffsets(const Vec2& offsetMin, const Vec2& offsetMax) {
  m_sizeDelta = offsetMax - offsetMin;
  SetAnchoredPosition(offsetMin + m_sizeDelta * m_pivot);
}

void RectTransform::Stretch() {
  SetAnchors({0, 0}, {1, 1});
  SetOffsets({0, 0}, {0, 0});
}

// With a parent 800 wide, anchors 0.25 and 0.75 and a sizeDelta of 20, the width is 800 * 0.5 + 20
// = 420.
Vec2 RectTransform::size() const {
  if (m_ownCanvas && m_ownCanvas->isRootCanvas()) return m_ownCanvas->canvasSize();
  const RectTransform* parent = parentRect();
  Vec2 parentSize = parent ? parent->size() : Camera::ScreenSize();
  return parentSize * (m_anchorMax - m_anchorMin) + m_sizeDelta;
}

Rect2D RectTransform::rect() const {
  Vec2 s = size();
  Vec2 min = -m_pivot * s;
  return {min, min + s};
}

// The result is relative to the parent's pivot. A parent 200 wide with pivot 0.5 starts at -100;
// anchors 0 and 1 with an own pivot of 0.25 give -100 + 0.25 * 200 = -50.
Vec2 RectTransform::AnchorReference() const {
  const RectTransform* parent = parentRect();
  if (!parent) return Vec2(0.0f);
  Rect2D p = parent->rect();
  Vec2 parentSize = p.max - p.min;
  Vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
  return p.min + anchor * parentSize;
}

Vec2 RectTransform::anchoredPosition() const {
  Vec3 local = transform().localPosition();
  if (m_written && local != m_writtenLocal) return Vec2(local) - AnchorReference();
  return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  m_anchoredPosition = v;
  if (!parentRect()) return;
  Vec3 target(AnchorReference() + v, transform().localPosition().z);
  transform().SetLocalPosition(target);
  m_writtenLocal = target;
  m_written = true;
}

void RectTransform::ApplyLayout() {
  // A copy: a controller may add components, which sorts this object's parts again.
  auto controllers = PartsOf(gameObject()).controllers;
  // Controllers run before the position is computed, since they may change the anchors, size or
  // pivot it is built from.
  for (const UiParts::Controller& c : controllers)
    if (c.component->enabled()) c.controller->SetLayout(*this);
  if (m_ownCanvas && m_ownCanvas->isRootCanvas()) {
    m_ownCanvas->ApplyRootTransform();
    return;
  }
  if (!parentRect()) return;
  Transform& t = transform();
  Vec3 local = t.localPosition();
  // Moved directly since the last layout: the move wins. A re-parent that kept the local position keeps
  // the anchored position, as the object's local layout.
  if (m_written && local != m_writtenLocal) m_anchoredPosition = Vec2(local) - AnchorReference();
  Vec3 target(AnchorReference() + m_anchoredPosition, local.z);
  if (target != local) t.SetLocalPosition(target);
  m_writtenLocal = target;
  m_written = true;
}

void RectTransform::ApplyChain() {
  std::vector<RectTransform*> chain;
  for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

Rect2D RectTransform::ComputeScreenRect() const {
  Rect2D local = rect();
  const Mat4& m = transform().localToWorldMatrix();
  // The inverted start values make the first corner replace both bounds. All four corners are
  // needed because under rotation any of them can be the outermost.
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 corner : {local.min, local.max, Vec2(local.min.x, local.max.y), Vec2(local.max.x, local.min.y)}) {
    Vec2 p = Vec2(m * Vec4(corner, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

Rect2D RectTransform::screenRect() {
  ApplyChain();
  return ComputeScreenRect();
}

}  // namespace engine
