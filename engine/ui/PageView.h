#pragma once
// A horizontal pager: the pages (active children of `content`) sit side by side, each as wide as this
// viewport. Dragging scrolls them; on release the view snaps to the nearest page (a quick flick moves
// on one page). onPageChanged(index) runs when the current page changes. Put a RectMask on the viewport
// to hide the neighbouring pages, and a raycast-target graphic to catch drags between elements.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

class RectTransform;

class PageView : public Component,
                 public ILayoutController,
                 public IPointerDownHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  RectTransform* content() const { return m_content.Get(); }
  void SetContent(RectTransform* content) { m_content = Ref<RectTransform>(content); }
  float snapDuration() const { return m_snapDuration; }
  void SetSnapDuration(float seconds) { m_snapDuration = seconds; }
  // Release speed (canvas units per second) above which a swipe turns the page regardless of distance.
  void SetFlickSpeed(float speed) { m_flickSpeed = speed; }

  int pageCount() const;
  int currentPage() const { return m_currentPage; }
  GameObject* GetPage(int index) const;
  // Clamped to the pages there are.
  void GoToPage(int index, bool animate = true);
  Event<int>& onPageChanged() { return m_onPageChanged; }
  // Horizontal scroll of the content in canvas units (0 at the first page).
  float scrollPosition() const;
  bool isDragging() const { return m_dragging; }

  void SetLayout(RectTransform& self) override;
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;

 private:
  float PageWidth() const;
  float UnitsPerPixel() const;
  void SetScroll(float scroll);

  Ref<RectTransform> m_content;
  float m_snapDuration = 0.25f;
  float m_flickSpeed = 1500.0f;
  int m_currentPage = 0;
  bool m_dragging = false;
  float m_velocity = 0.0f;  // canvas units per second, smoothed while dragging
  Tween m_snap;
  Event<int> m_onPageChanged;
};

}  // namespace engine
