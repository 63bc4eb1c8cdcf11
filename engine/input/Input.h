#pragma once
// The pointer and touches of the current frame. Events arrive between frames (from SDL in a window, from
// a script or a bot headless) and become this frame's state when the frame begins. Finger 0 is the
// primary pointer and is also reported as mouse button 0. Positions: pixels, (0, 0) bottom left.
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();  // depth 0
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Feeding: queued until the next frame begins.
  static void PointerDown(int fingerId, const Vec2& position);
  static void PointerMove(int fingerId, const Vec2& position);
  static void PointerUp(int fingerId, const Vec2& position);
  // Every pointer held ends cancelled (the app lost focus, the system took the touch): interface
  // elements see no click; the primary pointer reads as released.
  static void CancelPointers();
  // Mouse and touch events of a window of the given height in pixels (SDL's y runs downward).
  static void HandleSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight);

  static void BeginFrame();
  static void Reset();
};

// Hooks the input into the main loop; add it before anything that reads the input.
class InputSubsystem : public Subsystem {
 public:
  InputSubsystem() { Input::Reset(); }
  void BeginFrame() override { Input::BeginFrame(); }
};

}  // namespace engine
