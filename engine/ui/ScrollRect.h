#pragma once
// A vertical scrolling viewport: `content` (a child, laid out top-down by its own layout group) is as tall
// as its children reach and slides up and down under a drag, never past its first or last child. Put a
// RectMask on the viewport to hide what is scrolled out, and a raycast-target graphic to catch drags that
// start between children. Children that take clicks only (a PointerClickListener) leave their drags to it;
// a button whose press turns into a drag gives the press up and does not click.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public ILayoutController, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler {
 public:
  RectTransform* content() const { return m_content.Get(); }
  void SetContent(RectTransform* content) { m_content = Ref<RectTransform>(content); }

  // Canvas units the content is scrolled up from its top; kept within 0 and maxScroll at the next layout.
  float scrollPosition() const { return m_scroll; }
  void SetScrollPosition(float scroll) { m_scroll = scroll; }
  // How far the content reaches below the viewport's bottom (0 when it fits).
  float maxScroll() const { return m_maxScroll; }
  bool isDragging() const { return m_dragging; }

  void SetLayout(RectTransform& self) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;

 private:
  float UnitsPerPixel() const;

  Ref<RectTransform> m_content;
  float m_scroll = 0.0f;
  float m_maxScroll = 0.0f;
  bool m_dragging = false;
};

}  // namespace engine
