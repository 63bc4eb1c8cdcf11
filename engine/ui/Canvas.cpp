/*
 * Tracks the enabled canvases, sorts those that form a layer of their own, and maps canvas units
 * to screen pixels. Nested canvases take their scale from the root canvas, which asks its scaler
 * or uses 1. Enabling a canvas gives it a fresh serial, and DrawOrder uses that serial to separate
 * equal sorting orders.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/UiParts.h"

namespace engine {
namespace {

std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
long g_serial = 0;

}  // namespace

void Canvas::Awake() {
  RectTransform& rect = RectTransform::Of(gameObject());
  rect.m_ownCanvas = this;
  // The scaler's own Awake may already have set this link, so the two components can wake in
  // either order.
  if (!m_scaler) m_scaler = gameObject().GetComponent<CanvasScaler>();
}

void Canvas::OnEnable() {
  // Taken anew on each enable, so disabling and re-enabling a canvas moves it above others of
  // equal sorting order.
  m_enableSerial = ++g_serial;
  Enabled().push_back(this);
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

RectTransform& Canvas::rectTransform() { return RectTransform::Of(gameObject()); }

bool Canvas::isRootCanvas() const {
  Transform* parent = transform().parent();
  return !parent || !PartsOf(parent->gameObject()).rect;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = rectTransform().rootCanvas();
  return root ? root : this;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  return m_scaler ? m_scaler->ScaleFactorFor(Camera::ScreenSize()) : 1.0f;
}

Vec2 Canvas::canvasSize() const { return Camera::ScreenSize() / scaleFactor(); }

int Canvas::effectiveSortingOrder() const {
  if (m_overrideSorting || isRootCanvas()) return m_sortingOrder;
  RectTransform* parent = const_cast<Canvas*>(this)->rectTransform().parentRect();
  Canvas* outer = parent ? parent->canvas() : nullptr;
  return outer ? outer->effectiveSortingOrder() : m_sortingOrder;
}

void Canvas::ApplyRootTransform() {
  Transform& t = transform();
  Vec2 screen = Camera::ScreenSize();
  float scale = scaleFactor();
  Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
  // Dividing by the parent's scale cancels it: a factor of 1.5 under a parent scaled by 2 gives
  // 0.75 locally and 1.5 in the world.
  Vec3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z);
  if (t.localScale() != localScale) t.SetLocalScale(localScale);
  if (t.rotation() != kIdentityRotation) t.SetRotation(kIdentityRotation);
  // World units are screen pixels here, so a 720x1280 screen puts the centre at (360, 640, 0).
  Vec3 centre(screen * 0.5f, 0.0f);
  if (t.position() != centre) t.SetPosition(centre);
}

std::vector<Canvas*> Canvas::DrawOrder() {
  std::vector<Canvas*> layers;
  for (Canvas* c : Enabled())
    if (c->isActiveAndEnabled() && (c->m_overrideSorting || c->isRootCanvas())) layers.push_back(c);
  std::stable_sort(layers.begin(), layers.end(), [](const Canvas* a, const Canvas* b) {
    if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
    return a->m_enableSerial < b->m_enableSerial;
  });
  return layers;
}

}  // namespace engine
