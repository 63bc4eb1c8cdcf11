#pragma once
// A component that arranges rectangles (its own or its children's); the layout calls it on the way
// down, before the object's own rectangle is written.
namespace engine {

class RectTransform;

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayout(RectTransform& self) = 0;
};

}  // namespace engine
