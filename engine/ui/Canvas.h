#pragma once
// A screen-space overlay canvas: the root of a tree of interface objects drawn over the 3D scene.
// Canvases draw in ascending sortingOrder (ties: the order they were enabled); a canvas nested under
// another one draws as part of it unless overrideSorting gives it an order of its own.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler;
class RectTransform;

class Canvas : public Component {
 public:
  int sortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }
  bool overrideSorting() const { return m_overrideSorting; }
  void SetOverrideSorting(bool value) { m_overrideSorting = value; }

  // Not nested under another interface rectangle.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Screen pixels per canvas unit (from the CanvasScaler; 1 without one).
  float scaleFactor() const;
  // The canvas's size in canvas units: the screen divided by the scale factor.
  Vec2 canvasSize() const;
  // Sorting order used for drawing and hit tests: its own with overrideSorting or at the root,
  // otherwise the one of the canvas it is nested in.
  int effectiveSortingOrder() const;

  RectTransform& rectTransform();

  // Canvases that draw their own layer (roots and nested ones with overrideSorting), sorted bottom-up.
  static std::vector<Canvas*> DrawOrder();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RectTransform;
  friend class CanvasScaler;
  void ApplyRootTransform();

  int m_sortingOrder = 0;
  bool m_overrideSorting = false;
  CanvasScaler* m_scaler = nullptr;
  long m_enableSerial = 0;
};

}  // namespace engine
