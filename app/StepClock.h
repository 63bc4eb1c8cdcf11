#pragma once
// Times each physics step: one probe runs just before the physics world in the loop, one just after.
#include <chrono>
#include <memory>
#include <vector>

#include "engine/app/App.h"

namespace mosaic {

struct StepTimes {
  std::vector<double> milliseconds;
  std::chrono::steady_clock::time_point started;
};

class StepClockStart : public engine::Subsystem {
 public:
  explicit StepClockStart(std::shared_ptr<StepTimes> times) : m_times(std::move(times)) {}
  void FixedStep(float) override { m_times->started = std::chrono::steady_clock::now(); }

 private:
  std::shared_ptr<StepTimes> m_times;
};

class StepClockStop : public engine::Subsystem {
 public:
  explicit StepClockStop(std::shared_ptr<StepTimes> times) : m_times(std::move(times)) {}
  void FixedStep(float) override {
    m_times->milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_times->started).count());
  }

 private:
  std::shared_ptr<StepTimes> m_times;
};

}  // namespace mosaic
