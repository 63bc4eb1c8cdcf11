/*
 * Turns touches, mouse movement and queued keyboard input into handler calls on interface objects.
 * Process delivers the keyboard queue first, then updates each pointer's position and hover, and
 * after that its press, drag or release, since those steps read the element that hover has just
 * stored. One PointerEventData record per pointer carries this state from frame to frame. The
 * enabled systems and the keyboard queue are shared by all instances, while pointers and selection
 * belong to one system.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/internal/CanvasWalk.h"
#include "engine/ui/internal/ExecuteEvents.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// The flag isKey tells which of the two values counts; for text, key is just a filler.
struct KeyboardEvent {
  std::string text;
  EditKey key = EditKey::Backspace;
  bool isKey = false;
};

std::vector<KeyboardEvent>& KeyboardQueue() {
  static std::vector<KeyboardEvent> queue;
  return queue;
}

// Lists the object itself first and its outermost ancestor last; a null object gives an empty
// list.
std::vector<GameObject*> ChainUp(GameObject* object) {
  std::vector<GameObject*> chain;
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) chain.push_back(&t->gameObject());
  return chain;
}

}  // namespace

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() {
  // Erasing first prevents a duplicate entry, and the push makes the system enabled last the
  // current one.
  std::erase(Systems(), this);
  Systems().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Systems(), this); }

const PointerEventData* EventSystem::pointer(int pointerId) const {
  // Negative ids share record 0 with the mouse.
  auto it = m_pointers.find(pointerId < 0 ? 0 : pointerId);
  return it == m_pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = pointer(pointerId);
  return data && data->pointerCurrentRaycast;
}

GameObject* EventSystem::Raycast(const Vec2& screenPosition) {
  std::vector<UiElement> elements = WalkAllCanvases();
  // Goes backwards through the walk, so of several overlapping elements the one walked last wins.
  // A clipped element must contain the point in both its own rectangle and its clip.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->raycastable) continue;
    if (!it->context.screenRect.Contains(screenPosition)) continue;
    if (it->context.clipped && !it->context.clip.Contains(screenPosition)) continue;
    return &it->graphic->gameObject();
  }
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  // Stops a select or deselect handler from changing the selection again in the middle of a
  // change.
  if (m_selecting) {
    log::Warn("selection changed while a selection change was being sent; ignored");
    return;
  }
  GameObject* previous = m_selected.Get();
  if (previous == object) return;
  m_selecting = true;
  // Stored before the handlers run, so OnDeselect already sees the new selection.
  m_selected = Ref<GameObject>(object);
  events::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
  events::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
  m_selecting = false;
}

void EventSystem::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_TEXTINPUT) {
    QueueText(event.text.text);
  } else if (event.type == SDL_KEYDOWN) {
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_BACKSPACE) QueueKey(EditKey::Backspace);
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) QueueKey(EditKey::Submit);
  }
}

void EventSystem::QueueText(std::string utf8) { KeyboardQueue().push_back({std::move(utf8), EditKey::Backspace, false}); }
void EventSystem::QueueKey(EditKey key) { KeyboardQueue().push_back({{}, key, true}); }

void EventSystem::ProcessKeyboard() {
  // The queue is emptied before delivery, so input queued by a handler waits for the next Process.
  // The selected object is looked up again for each event, so a handler that moves the selection
  // redirects the rest of the queue.
  auto queue = std::move(KeyboardQueue());
  KeyboardQueue().clear();
  for (const KeyboardEvent& e : queue) {
    events::Execute<ITextInputHandler>(m_selected.Get(), [&](ITextInputHandler& h) {
      if (e.isKey) h.OnEditKey(e.key);
      else h.OnTextInput(e.text);
    });
  }
}

PointerEventData& EventSystem::PointerFor(int id) {
  auto [it, inserted] = m_pointers.try_emplace(id);
  if (inserted) it->second.pointerId = id;
  return it->second;
}

void EventSystem::Process() {
  // Runs before the pointers, so typed text reaches the object that was selected before this
  // frame's presses.
  ProcessKeyboard();
  std::set<int> seen;
  for (const Touch& touch : Input::touches()) {
    seen.insert(touch.fingerId);
    PointerEventData& data = PointerFor(touch.fingerId);
    // Must be computed before the position is overwritten. A new record starts at (0, 0), so its
    // first difference is no real movement, and Press resets it to zero.
    data.delta = touch.position - data.position;
    data.position = touch.position;
    UpdateHover(data, Raycast(data.position));
    bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // A finger that went down and up between two frames still presses.
    if (!data.pressed) Press(data);
    else if (!ended) Drag(data);
    // Release applies the last movement itself, which is why an ended touch skips Drag above. The
    // record stays until the next Process, which sends the exits and erases it.
    if (ended) Release(data, touch.phase == TouchPhase::Canceled);
  }
  // The mouse hovers without a press; other fingers leave with their touch.
  if (!seen.count(0)) {
    PointerEventData& mouse = PointerFor(0);
    Vec2 position(Input::mousePosition());
    mouse.delta = position - mouse.position;
    mouse.position = position;
    // Record 0 is still pressed but its touch is gone, so the press ends as canceled, without a
    // click.
    if (mouse.pressed) Release(mouse, true);
    UpdateHover(mouse, Raycast(position));
  }
  for (auto it = m_pointers.begin(); it != m_pointers.end();) {
    if (it->first == 0 || seen.count(it->first)) {
      ++it;
      continue;
    }
    // Covers a finger that vanished without an Ended or Canceled phase. The release comes before
    // the exits, while the hovered element is still recorded.
    if (it->second.pressed) Release(it->second, true);
    UpdateHover(it->second, nullptr);
    it = m_pointers.erase(it);
  }
  // Comes after the pointers, so an object selected by a press in this frame gets its first update
  // at once.
  events::Execute<IUpdateSelectedHandler>(m_selected.Get(), [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
}

// Moving from child A to child B of one panel exits A and enters B, while the panel and its
// ancestors get no event. The current raycast is refreshed even if the hovered element is
// unchanged.
void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
  data.pointerCurrentRaycast = Ref<GameObject>(hit);
  GameObject* previous = data.pointerEnter.Get();
  if (previous == hit) return;
  std::vector<GameObject*> oldChain = ChainUp(previous);
  std::vector<GameObject*> newChain = ChainUp(hit);
  // Objects above both stay entered; the others exit (innermost first) or enter (outermost first).
  auto inNew = [&](GameObject* g) { return std::find(newChain.begin(), newChain.end(), g) != newChain.end(); };
  auto inOld = [&](GameObject* g) { return std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end(); };
  data.pointerEnter = Ref<GameObject>(hit);
  for (GameObject* g : oldChain)
    if (!inNew(g)) events::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!inOld(*it)) events::Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(PointerEventData& data) {
  data.pressed = true;
  data.dragging = false;
  data.eligibleForClick = true;
  data.pressPosition = data.position;
  data.delta = Vec2(0.0f);
  GameObject* hit = data.pointerCurrentRaycast.Get();

  // Selection changes before the press is sent, so OnPointerDown handlers already see the new
  // selection.
  GameObject* selectable = events::GetEventHandler<ISelectHandler>(hit);
  if (selectable != m_selected.Get()) SetSelectedGameObject(selectable);

  GameObject* pressed = events::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no press handler in the chain, the click handler becomes the pressed object, so that
  // Release can still match it and send the click.
  if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(hit);
  data.pointerPress = Ref<GameObject>(pressed);
  data.rawPointerPress = Ref<GameObject>(hit);
  data.pointerDrag = Ref<GameObject>(events::GetEventHandler<IDragHandler>(hit));
}

void EventSystem::Drag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  if (!drag) return;
  // Measured from the press position, not per frame: with a threshold of 10, moves of 6 and then 5
  // pixels in one direction start the drag on the second. Once started, it continues even if the
  // pointer returns.
  if (!data.dragging && glm::length(data.position - data.pressPosition) >= static_cast<float>(m_dragThreshold)) {
    data.dragging = true;
    events::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Another object took the drag: the press ends without a click.
    if (GameObject* pressed = data.pointerPress.Get(); pressed != drag) {
      events::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      // Leaves Release no pressed object, so the pointer-up just sent is not repeated there.
      data.pointerPress = nullptr;
    }
  }
  if (data.dragging && data.delta != Vec2(0.0f))
    events::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, bool canceled) {
  // A final movement can still cross the threshold here, which starts a drag and may cancel the
  // click.
  if (!canceled) Drag(data);
  GameObject* pressed = data.pointerPress.Get();
  events::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Looked up from the element now under the pointer, so sliding off a button before letting go
  // gives no click, while ending on another child of the same handler still does.
  GameObject* clickTarget = events::GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.Get());
  if (!canceled && pressed && pressed == clickTarget && data.eligibleForClick)
    events::Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  // Also sent for a canceled press, so a drag that has begun gets its end.
  if (data.dragging)
    events::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  // Cleared only after the handlers above, which still see the press and drag state in the event
  // data.
  data.pressed = false;
  data.dragging = false;
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
}

}  // namespace engine
