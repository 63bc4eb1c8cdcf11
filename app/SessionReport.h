#pragma once
// Watches the session while the game runs and prints the run's report as one JSON line.
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "game/GameStatus.h"

namespace mosaic {

class SessionReport : public engine::Component {
 public:
  void LateUpdate() override;
  int levelsPassed() const { return m_levelsPassed; }
  // The report's common members; callers add their own.
  nlohmann::json Build(double wallSeconds) const;

 private:
  GameStatus m_lastStatus = GameStatus::Idle;
  int m_levelsPassed = 0;
};

}  // namespace mosaic
