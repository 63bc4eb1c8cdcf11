#pragma once
// Autoplay runs: the bot plays levels one after another and the run's report gains the levels played and
// the step timings. Between levels it plays the money path (see MoneyBot: boxes opened, and withdrawals to
// `payoutAccount` when one is given), then presses NEXT and goes through what the next-level sequence
// brings up (see NextLevelBot), after the last level too.
#include <string>

#include <nlohmann/json.hpp>

#include "app/StepClock.h"
#include "engine/app/App.h"

namespace mosaic {

struct AutoplayResult {
  bool allPassed = false;
  // levels, physics_step_ms, level_build_ms, boxes_offered, boxes_opened, withdrawals, interstitials,
  // rating_prompts
  nlohmann::json report;
};

AutoplayResult RunAutoplay(engine::App& app, int levels, double capSeconds, const StepTimes& steps,
                           const std::string& payoutAccount = std::string());

// mean, p50 and max of a series of milliseconds.
nlohmann::json Summary(std::vector<double> values);

}  // namespace mosaic
