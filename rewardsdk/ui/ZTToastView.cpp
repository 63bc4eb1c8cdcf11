/*
 * Creates the toast view on demand and runs one message as four tweens on the same rect and group:
 * fade and slide in, then a delayed fade and slide out. The running flag spans the whole run, and
 * the callback of the last slide clears it.
 */
#include "rewardsdk/ui/ZTToastView.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "rewardsdk/ui/ZTCanvas.h"

void ZTToastView::Show(const std::string& str, float duration) {
  if (!Instance()) {
    ZTCanvas* canvas = ZTCanvas::Instance();
    if (!canvas) {
      engine::log::Error("toast \"{}\" not shown: there is no ZTCanvas", str);
      return;
    }
    ZTToastView* view = canvas->AddView<ZTToastView>(false);
    if (!view) return;
    view->SortingOrder();
  }
  Instance()->PopUp(str, duration);
}

void ZTToastView::SortingOrder() {
  auto* own = gameObject().GetComponent<engine::Canvas>();
  engine::Transform* parent = transform().parent();
  auto* under = parent ? parent->gameObject().GetComponent<engine::Canvas>() : nullptr;
  if (!own || !under) return;
  own->SetOverrideSorting(true);
  own->SetSortingOrder(under->sortingOrder() + 100);
}

void ZTToastView::PopUp(const std::string& str, float duration) {
  if (engine::Text* text = contentText.Get()) text->SetText(str);
  engine::RectTransform* element = toast.Get();
  engine::CanvasGroup* group = canvasGroup.Get();
  // The text is already replaced here, so a message arriving mid-run keeps the running one's
  // timing and gets no extra time.
  if (running || !element || !group) return;
  if (!m_restTaken) {
    // The rest height is read once, since a finished run leaves the toast kTravel above it.
    yPos = element->anchoredPosition().y;
    m_restTaken = true;
  }
  running = true;
  group->SetBlocksRaycasts(true);
  const engine::Vec2 at = element->anchoredPosition();
  group->SetAlpha(0.0f);
  element->SetAnchoredPosition({at.x, yPos - kTravel});
  engine::UiTweens::Fade(*group, 1.0f, kFade);
  engine::UiTweens::AnchorPosY(*element, yPos, kFade);
  engine::UiTweens::Fade(*group, 0.0f, kFade).SetDelay(duration);
  // The weak handle lets the callback do nothing if the view was destroyed during the tween.
  engine::Ref<ZTToastView> self(this);
  engine::UiTweens::AnchorPosY(*element, yPos + kTravel, kFade).SetDelay(duration).OnComplete([self] {
    ZTToastView* view = self.Get();
    if (!view) return;
    view->running = false;
    if (engine::CanvasGroup* g = view->canvasGroup.Get()) g->SetBlocksRaycasts(false);
  });
}
