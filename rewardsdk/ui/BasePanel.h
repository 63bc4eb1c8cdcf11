#pragma once
// A full-screen panel of the withdrawal view that slides up into place as it fades in, and slides down
// as it fades out; its back button hides it. Its object carries a CanvasGroup for the fade.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/ui/ZTPannelDelgate.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

class BasePanel : public engine::Component {
 public:
  static constexpr float kSlide = 100.0f;      // canvas units it travels
  static constexpr float kDuration = 0.3f;     // seconds of the slide and the fade

  ZTPannelDelgate* pannelDelgate = nullptr;  // may be empty; owned by whoever set it
  engine::Ref<engine::GameObject> backObj;

  // Activates the panel and slides it in; the observer hears DidShow at once.
  virtual void Show();
  // Slides it out; at the end the panel is deactivated and the observer hears DidHide.
  virtual void Hide();

  void Awake() override;

 protected:
  engine::RectTransform& rect();
  engine::CanvasGroup& group();

 private:
  void OnBackClick();
};
