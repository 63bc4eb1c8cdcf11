/*
 * Slides and fades a panel in and out with two tweens, one on its RectTransform and one on its
 * CanvasGroup. Show and Hide each kill both running tweens before starting their own, so the
 * latest call decides where the panel ends up.
 */
#include "rewardsdk/ui/BasePanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "rewardsdk/ui/ButtonClickHelper.h"

void BasePanel::Awake() {
  // The click callback may outlive the panel, so it holds a Ref and checks it on each click.
  engine::Ref<BasePanel> self(this);
  if (engine::GameObject* back = backObj.Get())
    ButtonClickHelper::AddClickEvent(*back, [self](engine::GameObject&) {
      if (BasePanel* panel = self.Get()) panel->OnBackClick();
    });
}

engine::RectTransform& BasePanel::rect() { return engine::RectTransform::Of(gameObject()); }

engine::CanvasGroup& BasePanel::group() {
  if (auto* g = gameObject().GetComponent<engine::CanvasGroup>()) return *g;
  return *gameObject().AddComponent<engine::CanvasGroup>();
}

void BasePanel::Show() {
  gameObject().SetActive(true);
  // A hide still sliding out must not deactivate the panel it is shown again.
  engine::Tweens::KillTweensOf(&rect());
  engine::Tweens::KillTweensOf(&group());
  // Position and alpha restart from the hidden state, even when the panel was caught halfway
  // through a hide.
  rect().SetAnchoredPosition({0.0f, -kSlide});
  engine::UiTweens::AnchorPosY(rect(), 0.0f, kDuration);
  group().SetAlpha(0.0f);
  engine::UiTweens::Fade(group(), 1.0f, kDuration);
  if (pannelDelgate) pannelDelgate->DidShow();
}

void BasePanel::Hide() {
  engine::Tweens::KillTweensOf(&rect());
  engine::Tweens::KillTweensOf(&group());
  engine::Ref<BasePanel> self(this);
  // The object has to stay active while it slides, so deactivation and DidHide wait for
  // completion.
  engine::UiTweens::AnchorPosY(rect(), -kSlide, kDuration).OnComplete([self] {
    BasePanel* panel = self.Get();
    if (!panel) return;
    panel->gameObject().SetActive(false);
    if (panel->pannelDelgate) panel->pannelDelgate->DidHide();
  });
  engine::UiTweens::Fade(group(), 0.0f, kDuration);
}

void BasePanel::OnBackClick() { Hide(); }
