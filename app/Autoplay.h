#pragma once
// Headless autoplay runs: the bot plays levels one after another, pressing next after each pass as the
// next-level button would, and the run's report gains the levels played and the step timings. Between
// levels it plays the money path (see MoneyBot): boxes opened, and withdrawals to `payoutAccount` when
// one is given.
#include <string>

#include <nlohmann/json.hpp>

#include "app/StepClock.h"
#include "engine/app/App.h"

namespace mosaic {

struct AutoplayResult {
  bool allPassed = false;
  nlohmann::json report;  // levels, physics_step_ms, level_build_ms, boxes_offered, boxes_opened, withdrawals
};

AutoplayResult RunAutoplay(engine::App& app, int levels, double capSeconds, const StepTimes& steps,
                           const std::string& payoutAccount = std::string());

// mean, p50 and max of a series of milliseconds.
nlohmann::json Summary(std::vector<double> values);

}  // namespace mosaic
