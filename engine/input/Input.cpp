/*
 * Turns pointer events into input state that holds steady through a frame. The Pointer functions
 * and CancelPointers, called directly or through HandleSdlEvent, only append to a queue;
 * BeginFrame replays that queue in order, updates the touches, the pointer position and the
 * primary button flags, and empties it. The getters read the result. Everything lives in one
 * static State without a lock, so feeding, BeginFrame and reading belong on the same thread.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

struct PointerEvent {
  enum Kind { Down, Move, Up, Cancel } kind;
  int fingerId;
  Vec2 position;
};

struct State {
  std::vector<PointerEvent> queue;
  std::vector<Touch> touches;  // this frame
  Vec2 mouse{0.0f};
  // Held lasts across frames, while down and up are cleared by each BeginFrame. A press and
  // release queued for the same frame leave down and up both true and held false.
  bool primaryHeld = false;
  bool primaryDown = false;
  bool primaryUp = false;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && state().primaryDown; }
bool Input::GetMouseButton(int button) { return button == 0 && state().primaryHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state().primaryUp; }
Vec3 Input::mousePosition() { return Vec3(state().mouse, 0.0f); }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = state().touches;
  // An index out of range gives a default Touch, which reads as finger 0 in phase Began; compare
  // with touchCount() to tell it from a real one.
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return state().touches; }

void Input::PointerDown(int fingerId, const Vec2& position) {
  state().queue.push_back({PointerEvent::Down, fingerId, position});
}
void Input::PointerMove(int fingerId, const Vec2& position) {
  state().queue.push_back({PointerEvent::Move, fingerId, position});
}
void Input::PointerUp(int fingerId, const Vec2& position) {
  state().queue.push_back({PointerEvent::Up, fingerId, position});
}

// The id and position are fillers: BeginFrame handles a Cancel before it looks at either.
void Input::CancelPointers() { state().queue.push_back({PointerEvent::Cancel, -1, Vec2(0.0f)}); }

void Input::HandleSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
  // In a window 640 high, SDL's y of 600 becomes 40.
  auto flip = [windowHeight](float x, float y) { return Vec2(x, static_cast<float>(windowHeight) - y); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; skipping them keeps one finger
      // from arriving twice.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerDown(0, flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerUp(0, flip(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        PointerMove(0, flip(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger coordinates as fractions of the window, so they are scaled to pixels
      // before the flip: y 0.25 of 640 is 160 and ends as 480.
      Vec2 p = flip(e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * static_cast<float>(windowHeight));
      int id = static_cast<int>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, p);
      else if (e.type == SDL_FINGERUP) PointerUp(id, p);
      else PointerMove(id, p);
      break;
    }
    default: break;
  }
}

void Input::BeginFrame() {
  State& s = state();
  // Fingers that ended last frame leave; the others start this frame stationary.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  s.primaryDown = false;
  s.primaryUp = false;
  for (const PointerEvent& e : s.queue) {
    if (e.kind == PointerEvent::Cancel) {
      // Cancelled touches stay listed for this frame so that readers can see the phase; the next
      // BeginFrame erases them.
      for (Touch& t : s.touches)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
      if (s.primaryHeld) s.primaryUp = true;
      s.primaryHeld = false;
      continue;
    }
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    if (e.kind == PointerEvent::Down) {
      // A finger that is already listed is restarted in its slot, so no id appears twice.
      if (it == s.touches.end()) s.touches.push_back({e.fingerId, e.position, Vec2(0.0f), TouchPhase::Began});
      else *it = {e.fingerId, e.position, Vec2(0.0f), TouchPhase::Began};
      // Finger 0 counts as primary, and so does a finger with any other id when it is the only
      // touch listed.
      if (e.fingerId == 0 || s.touches.size() == 1) {
        s.primaryDown = true;
        s.primaryHeld = true;
      }
    } else if (it != s.touches.end()) {
      // A touch that ended this frame stays ended: the mouse moving on after its release is no touch.
      const bool over = it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled;
      // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 10, not just
      // the last 6.
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      // A touch that began this frame keeps Began while it moves, so its start is not missed. If
      // it also lifts this frame it shows Ended, and the press is seen through primaryDown.
      if (!over && e.kind == PointerEvent::Up) it->phase = TouchPhase::Ended;
      else if (!over && it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      if (!over && e.kind == PointerEvent::Up && it == s.touches.begin()) {
        s.primaryUp = true;
        s.primaryHeld = false;
      }
    }
    // Runs for events without a touch as well, so a mouse moving with no button held still updates
    // mousePosition().
    if (e.fingerId == 0 || (!s.touches.empty() && s.touches.front().fingerId == e.fingerId)) s.mouse = e.position;
  }
  s.queue.clear();
}

// Drops events still in the queue along with the touches and button flags.
void Input::Reset() { state() = State{}; }

}  // namespace engine
