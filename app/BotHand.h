#pragma once
// The autoplay bots' finger on the interface: taps through the same input a player's finger gives, so a
// button works for them only where it works for a player (shown, on top, not under a shade).
#include <functional>

#include "engine/app/App.h"

namespace engine {
class GameObject;
}

namespace mosaic {

// A press and a release on the element's centre, a frame each; false when it is not shown.
bool Tap(engine::App& app, engine::GameObject* object);

// Runs frames until `done` holds; false if `simSeconds` of game time pass first or the app is quitting. The
// app's web answers come in lockstep (AppConfig::lockstepNetwork): each arrives the frame after its request,
// so a wait takes the same frames in every run.
bool FramesUntil(engine::App& app, const std::function<bool()>& done, double simSeconds);

// Runs frames for `simSeconds` of game time (fewer if the app is quitting).
void FramesFor(engine::App& app, double simSeconds);

// Taps the close button of the full-screen ad on screen once it shows (in a window, when the ad has played);
// false while there is none to tap (no ad, or headless, where an ad ends by itself).
bool TapAdClose(engine::App& app);

}  // namespace mosaic
