#pragma once
// Fits its object's rectangle to the screen's safe area (the part not covered by notches and rounded
// corners), as anchors of a parent that spans the screen. On desktop the safe area is the whole screen.
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

class SafeArea : public Component, public ILayoutController {
 public:
  // Pixels, (0, 0) bottom left.
  static Rect2D ScreenSafeArea();
  // The platform layer reports the device's safe area here; nothing means the whole screen.
  static void SetScreenSafeArea(std::optional<Rect2D> area);

  void SetLayout(RectTransform& self) override;
};

}  // namespace engine
