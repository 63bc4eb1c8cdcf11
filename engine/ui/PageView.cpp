/*
 * Shows one page at a time by sliding a content rectangle sideways. The content's anchored x is
 * the only record of the scroll; layout, dragging and the snap tween read or write it through the
 * same pair of helpers. A drag moves the content freely, and its release picks a page and passes
 * it to GoToPage, which clamps the index, moves the content and reports a change.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int PageView::pageCount() const {
  RectTransform* content = m_content.Get();
  if (!content) return 0;
  int count = 0;
  for (Transform* child : content->transform().children())
    if (child->gameObject().activeSelf()) ++count;
  return count;
}

// Counts active children only, as pageCount and SetLayout do, so an index means the same page in
// each of them.
GameObject* PageView::GetPage(int index) const {
  RectTransform* content = m_content.Get();
  if (!content) return nullptr;
  int i = 0;
  for (Transform* child : content->transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    if (i++ == index) return &child->gameObject();
  }
  return nullptr;
}

float PageView::PageWidth() const { return RectTransform::Of(gameObject()).size().x; }

float PageView::UnitsPerPixel() const {
  float scale = std::abs(transform().lossyScale().x);
  return scale > 0.0f ? 1.0f / scale : 1.0f;
}

float PageView::scrollPosition() const {
  RectTransform* content = m_content.Get();
  // Content moves left as the scroll grows, hence the sign: x = -400 is a scroll of 400.
  return content ? -content->anchoredPosition().x : 0.0f;
}

void PageView::SetScroll(float scroll) {
  if (RectTransform* content = m_content.Get()) content->SetAnchoredPosition({-scroll, 0.0f});
}

// Content spans the pages from the viewport's left edge; each page fills the viewport.
void PageView::SetLayout(RectTransform&) {
  RectTransform* content = m_content.Get();
  if (!content) return;
  float width = PageWidth();
  int count = pageCount();
  // Read before the anchors and pivot are rewritten, then put back, so a layout pass does not
  // disturb a drag or a running snap.
  float scroll = scrollPosition();
  content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  content->SetPivot({0.0f, 0.5f});
  content->SetSizeDelta({width * static_cast<float>(count), 0.0f});
  SetScroll(scroll);
  int i = 0;
  for (Transform* child : content->transform().children()) {
    GameObject& page = child->gameObject();
    if (!page.activeSelf()) continue;
    RectTransform& rect = RectTransform::Of(page);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 0.5f});
    rect.SetSizeDelta({width, 0.0f});
    rect.SetAnchoredPosition({width * static_cast<float>(i++), 0.0f});
  }
}

void PageView::GoToPage(int index, bool animate) {
  int count = pageCount();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  // A snap still running would keep writing the scroll and fight the new target.
  m_snap.Kill();
  float target = PageWidth() * static_cast<float>(index);
  if (animate && m_snapDuration > 0.0f) {
    float from = scrollPosition();
    m_snap = Tweens::To(this, m_snapDuration, [this, from, target](float t) { SetScroll(from + (target - from) * t); })
                 .SetEase(Ease::OutCubic)
                 .SetUnscaled();
  } else {
    SetScroll(target);
  }
  if (index != m_currentPage) {
    // Stored and announced when the move starts, not when the tween ends. The field is set first,
    // so a listener already reads the new page.
    m_currentPage = index;
    m_onPageChanged.Invoke(index);
  }
}

void PageView::OnPointerDown(const PointerEventData&) { m_snap.Kill(); }

void PageView::OnBeginDrag(const PointerEventData&) {
  m_snap.Kill();
  m_dragging = true;
  m_velocity = 0.0f;
}

void PageView::OnDrag(const PointerEventData& eventData) {
  if (!m_dragging) return;
  float dx = eventData.delta.x * UnitsPerPixel();
  float width = PageWidth();
  float maxScroll = width * static_cast<float>(std::max(0, pageCount() - 1));
  // Past either end the content follows at half speed.
  float scroll = scrollPosition();
  float step = (scroll - dx < 0.0f || scroll - dx > maxScroll) ? dx * 0.5f : dx;
  // Three pages of 400 give a maxScroll of 800, so the content can be pulled from -200 to 1000 at
  // most.
  SetScroll(std::clamp(scroll - step, -width * 0.5f, maxScroll + width * 0.5f));
  float dt = Time::unscaledDeltaTime();
  // Averaging with the previous value smooths uneven frames: from rest, two frames at -1000 give
  // -500, then -750. A zero frame time is skipped to avoid dividing by it.
  if (dt > 0.0f) m_velocity = m_velocity * 0.5f + (dx / dt) * 0.5f;
}

void PageView::OnEndDrag(const PointerEventData&) {
  if (!m_dragging) return;
  m_dragging = false;
  float width = PageWidth();
  if (width <= 0.0f) return;
  // Rounds to the nearest page: a scroll of 500 with 400-wide pages is 1.25, so page 1.
  int target = static_cast<int>(std::lround(scrollPosition() / width));
  // A flick that did not get halfway still turns the page, towards the swipe.
  if (std::abs(m_velocity) > m_flickSpeed && target == m_currentPage) target += m_velocity < 0.0f ? 1 : -1;
  GoToPage(target, true);
}

}  // namespace engine
