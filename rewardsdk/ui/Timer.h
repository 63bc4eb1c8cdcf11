#pragma once
// A countdown that fires its action every `duration` seconds, `repeat` times (negative: without end),
// advanced once a frame by the TimerManager it registers with when it is made. A new timer is stopped.
//   Timer timer(3.0f, 1, [] { engine::log::Info("due"); });
//   timer.Start();
// It counts firings from its last Start and, once the count passes `repeat`, stops itself one duration
// after its last firing, without firing again: a repeat of 1 fires once, a repeat of 0 never.
// An action may stop, restart or reset its own timer, but not delete it.
#include <functional>

class Timer {
 public:
  using Action = std::function<void()>;

  // `_unscale` true accumulates the frame's scaled time, false its unscaled time.
  Timer(float _duration, int _repeat, Action _action, bool _unscale = true);
  // Unregisters it: a timer never outlives its registration.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool IsRuning() const { return isRuning; }
  float accumulated() const { return deltaTime; }
  int firings() const { return repeatCount; }

  // From zero, unless it is running already.
  void Start();
  void Stop() { isRuning = false; }
  void Pause() { isRuning = false; }
  // Goes on from the time and count it had.
  void Resume() { isRuning = true; }
  // Stops it and takes new values; the time and count stay until the next Start.
  void Reset(float _duration, int _repeat, Action _action, bool _unscale = true);
  // Stops it and takes it off the manager.
  void Destroy();

  // The manager's step; false when the action failed (the failure is logged and the time it was due
  // stays, so it is due again next frame).
  bool Run(float _detalTime, float _unscaleDeltaTime);

 private:
  bool isRuning = false;
  Action action;
  float duration = 0.0f;
  int repeatCount = 0;
  int repeat = 0;
  float deltaTime = 0.0f;
  bool unscale = true;
};
