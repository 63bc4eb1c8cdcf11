#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float ScrollRect::UnitsPerPixel() const {
  const float scale = std::abs(transform().lossyScale().y);
  return scale > 0.0f ? 1.0f / scale : 1.0f;
}

// The content hangs from the viewport's top, as wide as it, as tall as its lowest child reaches (children
// as its layout group placed them, from their top-left anchor).
void ScrollRect::SetLayout(RectTransform& self) {
  RectTransform* content = m_content.Get();
  if (!content) return;
  float reach = 0.0f;
  for (Transform* child : content->transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    reach = std::max(reach, -RectTransform::Of(child->gameObject()).offsetMin().y);
  }
  content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  content->SetPivot({0.5f, 1.0f});
  content->SetSizeDelta({0.0f, reach});
  m_maxScroll = std::max(0.0f, reach - self.size().y);
  m_scroll = std::clamp(m_scroll, 0.0f, m_maxScroll);
  content->SetAnchoredPosition({0.0f, m_scroll});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { m_dragging = true; }

void ScrollRect::OnDrag(const PointerEventData& eventData) {
  if (!m_dragging) return;
  // A finger moving up (y grows) pulls the content up with it.
  m_scroll = std::clamp(m_scroll + eventData.delta.y * UnitsPerPixel(), 0.0f, m_maxScroll);
  if (RectTransform* content = m_content.Get()) content->SetAnchoredPosition({0.0f, m_scroll});
}

void ScrollRect::OnEndDrag(const PointerEventData&) { m_dragging = false; }

}  // namespace engine
