#include "app/BotHand.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace mosaic {

bool Tap(engine::App& app, engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(*object);
  if (!centre) return false;
  engine::Input::PointerDown(0, *centre);
  app.Frame();
  engine::Input::PointerUp(0, *centre);
  app.Frame();
  return true;
}

bool TapAdClose(engine::App& app) {
  return Tap(app, app.scene().Find("AdOverlay/Backdrop/SafeArea/Close"));
}

}  // namespace mosaic
