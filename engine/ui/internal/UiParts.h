#pragma once
// What the layout pass, the hit tests and the drawing need from an object's components, sorted out once
// and kept until the object's list of components changes. This keeps type queries out of every frame.
#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class ILayoutController;
class RectMask;
class RectTransform;
class Component;

struct UiParts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  std::vector<Graphic*> graphics;
  struct Controller {
    Component* component = nullptr;
    ILayoutController* controller = nullptr;
  };
  std::vector<Controller> controllers;
  std::vector<CanvasGroup*> groups;
  std::vector<RectMask*> masks;
};

const UiParts& PartsOf(const GameObject& object);

}  // namespace engine
