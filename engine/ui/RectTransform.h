#pragma once
// The rectangle of an interface object, kept next to its Transform. The anchors pick a region of the
// parent's rectangle (0..1 on each axis); the pivot is the point of this rectangle that sits at
// anchoredPosition from the anchors' reference point; sizeDelta is the size beyond the anchored region.
// Units are canvas units; the root canvas maps them to screen pixels (x right, y up, (0, 0) bottom left),
// so transform().position() of an interface object is its pivot in screen pixels.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
 public:
  // The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);
  // Screen-space centre of the object's rectangle (pixels); nothing when it is not under a canvas.
  static std::optional<Vec2> ScreenCenterOf(GameObject& object);

  Vec2 anchorMin() const { return m_anchorMin; }
  Vec2 anchorMax() const { return m_anchorMax; }
  Vec2 pivot() const { return m_pivot; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return m_sizeDelta; }
  void SetAnchorMin(const Vec2& v) { m_anchorMin = v; }
  void SetAnchorMax(const Vec2& v) { m_anchorMax = v; }
  void SetAnchors(const Vec2& min, const Vec2& max);
  void SetPivot(const Vec2& v) { m_pivot = v; }
  void SetAnchoredPosition(const Vec2& v);
  void SetSizeDelta(const Vec2& v) { m_sizeDelta = v; }
  // Edges relative to the anchors: lower-left and upper-right corners.
  Vec2 offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }
  Vec2 offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vec2(1.0f) - m_pivot); }
  void SetOffsets(const Vec2& offsetMin, const Vec2& offsetMax);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();

  // Size in canvas units and the rectangle relative to the pivot.
  Vec2 size() const;
  Rect2D rect() const;
  // Axis-aligned bounds on screen, in pixels (includes scale of this object and its parents).
  Rect2D screenRect();
  // The same as of the last layout, without bringing the layout up to date first.
  Rect2D ComputeScreenRect() const;
  // The canvas this object is drawn by (the nearest one), and the root canvas above it.
  Canvas* canvas() const;
  Canvas* rootCanvas() const;
  RectTransform* parentRect() const;

  // Runs the object's layout controllers and writes the layout into the transform; the layout pass
  // calls this top-down every frame.
  void ApplyLayout();

 private:
  friend class Canvas;
  // Brings this object and its ancestors up to date (for queries between layout passes).
  void ApplyChain();
  Vec2 AnchorReference() const;

  Vec2 m_anchorMin{0.5f};
  Vec2 m_anchorMax{0.5f};
  Vec2 m_pivot{0.5f};
  Vec2 m_anchoredPosition{0.0f};
  Vec2 m_sizeDelta{100.0f};
  // What the layout last wrote to the transform: a different value there means it was moved directly
  // (a tween, SetPosition), and the move is taken over into anchoredPosition.
  Vec3 m_writtenLocal{0.0f};
  bool m_written = false;
  Canvas* m_ownCanvas = nullptr;
};

}  // namespace engine
