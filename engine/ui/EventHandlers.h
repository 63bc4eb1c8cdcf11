#pragma once
// Pointer and selection events, and the interfaces a component implements to receive them. The event
// system sends each event to the nearest object, from the one under the pointer up through its parents,
// that has an enabled component implementing the matching interface.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;           // finger id; 0 is also the mouse
  Vec2 position{0.0f};         // screen pixels, (0, 0) bottom left
  Vec2 delta{0.0f};            // since the last frame
  Vec2 pressPosition{0.0f};
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<GameObject> pointerCurrentRaycast;  // the element under the pointer
  Ref<GameObject> pointerEnter;           // the element the pointer last entered
  Ref<GameObject> pointerPress;           // the object that received the press
  Ref<GameObject> rawPointerPress;        // the element that was pressed, handler or not
  Ref<GameObject> pointerDrag;            // the object that receives the drag
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Every frame while the object is selected.
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected() = 0;
};

enum class EditKey { Backspace, Submit };
// Keyboard input for the selected object (an input field).
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnEditKey(EditKey key) = 0;
};

}  // namespace engine
