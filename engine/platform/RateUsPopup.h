#pragma once
// Desktop stand-in of a phone's rate-us popup. In a window it is a modal with three buttons (rate, remind
// later, no thanks) whose backdrop takes every press; headless the answer comes from the settings record
// "RateUsPopup" ({"headlessAnswer": "rated" | "remind" | "declined" | "closed"}, default "remind"). The
// answer arrives through completed(), on the main thread, from the frame after it is given.
//   RateUsPopup::completed().Subscribe([](RateUsState state) { ... });
//   RateUsPopup::Show("Enjoying the game?", "Rate it!", "Rate", "Later", "No thanks");
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace engine {

// The popup's outcomes; Ok, Yes and No come from its plainer dialogs.
enum class RateUsState { Rated, RemindLater, Declined, Ok, Yes, No, Closed };

std::string_view ToString(RateUsState state);
std::optional<RateUsState> RateUsStateFromString(std::string_view text);

struct RateUsSettings {
  RateUsState headlessAnswer = RateUsState::RemindLater;
  // A bad member is logged and keeps its default.
  static RateUsSettings FromJson(const nlohmann::json& json);
};

class RateUsPopup {
 public:
  static Event<RateUsState>& completed();
  // Settings come from the record "RateUsPopup" at the first Show when none were set before.
  static void SetSettings(const RateUsSettings& settings);

  // A second Show while one is up is ignored (logged).
  static void Show(const std::string& title, const std::string& message, const std::string& rate,
                   const std::string& remind, const std::string& declined);
  static bool IsShowing();
  // The modal's buttons: closes it and reports the state.
  static void Answer(RateUsState state);
  // Desktops have no app store: logs the store page a phone would open.
  static void OpenStorePage(std::string_view appId);
  // Back to the start (tests and app restarts); subscribers stay.
  static void Shutdown();
};

}  // namespace engine
