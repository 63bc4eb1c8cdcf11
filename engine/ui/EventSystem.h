#pragma once
// Routes the pointers of engine::Input to interface objects: one per scene, as a component. Each frame,
// right after the input is read (UiSubsystem::BeginFrame, so before any Update), it hit-tests the canvases
// top-down (sorting order, then sibling order; raycastTarget, canvas groups' blocksRaycasts and inactive
// objects respected) and sends enter/exit/down/up/click/begin-drag/drag/end-drag (EventHandlers.h).
// A click is a press and a release over the same handler; a drag taken by another object cancels it.
// A press selects the selectable under it (a button, an input field); a press on anything else deselects.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

union SDL_Event;

namespace engine {

class EventSystem : public Component {
 public:
  static EventSystem* current();

  // True while the pointer (finger id; -1 or 0: the mouse / primary pointer) is over a raycast target.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
  void SetSelectedGameObject(GameObject* object);
  int pixelDragThreshold() const { return m_dragThreshold; }
  void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels; }
  // The pointer's state as of this frame; nothing for a pointer that is not down (except 0).
  const PointerEventData* pointer(int pointerId) const;

  // The top-most raycast target at a screen point, or null.
  static GameObject* Raycast(const Vec2& screenPosition);

  // Keyboard input for the selected object: SDL_TEXTINPUT text and Backspace / Return key presses.
  // The window's event pump calls it; events are delivered at the next Process.
  static void HandleSdlEvent(const SDL_Event& event);
  static void QueueText(std::string utf8);
  static void QueueKey(EditKey key);

  // Reads this frame's input and sends the events. Called by UiSubsystem::BeginFrame.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& PointerFor(int id);
  void ProcessKeyboard();
  void UpdateHover(PointerEventData& data, GameObject* hit);
  void Press(PointerEventData& data);
  void Drag(PointerEventData& data);
  void Release(PointerEventData& data, bool canceled);

  std::map<int, PointerEventData> m_pointers;
  Ref<GameObject> m_selected;
  bool m_selecting = false;
  int m_dragThreshold = 10;
};

}  // namespace engine
