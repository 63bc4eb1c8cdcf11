/*
 * Turns taps and waits into frames of the app: the helpers call Frame themselves, and the waits
 * measure their limits in unscaled time.
 */
#include "app/BotHand.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace mosaic {

bool Tap(engine::App& app, engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(*object);
  if (!centre) return false;
  // The centre is kept by value, so the release lands where the press did even if this frame moves
  // or removes the element.
  engine::Input::PointerDown(0, *centre);
  app.Frame();
  engine::Input::PointerUp(0, *centre);
  app.Frame();
  return true;
}

bool FramesUntil(engine::App& app, const std::function<bool()>& done, double simSeconds) {
  const double until = engine::Time::unscaledTime() + simSeconds;
  while (!done()) {
    // The condition is tested before the limit, so one met by the last frame still counts.
    if (engine::Time::unscaledTime() > until || app.quitRequested()) return false;
    app.Frame();
  }
  return true;
}

void FramesFor(engine::App& app, double simSeconds) {
  const double until = engine::Time::unscaledTime() + simSeconds;
  while (engine::Time::unscaledTime() < until && !app.quitRequested()) app.Frame();
}

bool TapAdClose(engine::App& app) {
  return Tap(app, app.scene().Find("AdOverlay/Backdrop/SafeArea/Close"));
}

}  // namespace mosaic
