#pragma once
// A one-line message that slides up into view, stays, and slides on up as it fades out. One toast view
// is made on first use and kept; a message shown while another is up only replaces its text.
//   ZTToastView::Show("Network error!");
#include <string>

#include "engine/core/Object.h"
#include "rewardsdk/ui/ZTView.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class ZTToastView : public ZTView<ZTToastView> {
 public:
  static constexpr const char* kViewName = "ZTToastView";
  static constexpr float kTravel = 30.0f;  // canvas units below and above the rest height
  static constexpr float kFade = 0.3f;     // seconds in and out

  engine::Ref<engine::RectTransform> toast;
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float yPos = 0.0f;
  bool running = false;

  // Shows `str` for `duration` seconds (from this call), making the toast view if there is none.
  static void Show(const std::string& str, float duration = 2.0f);

  void PopUp(const std::string& str, float duration = 2.0f);
  // Draws above the root canvas it sits on.
  void SortingOrder();

 private:
  bool m_restTaken = false;
};
