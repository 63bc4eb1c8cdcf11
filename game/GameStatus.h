/*
 * Defines the session's four states, with fixed integer values, and gives each one a printable
 * name.
 */
#pragma once
#include <cstdint>
#include <string_view>

enum class GameStatus : std::int32_t { Idle = 0, Playing = 1, LevelPassed = 2, GameOver = 3 };

constexpr std::string_view ToString(GameStatus status) {
  switch (status) {
    case GameStatus::Idle: return "Idle";
    case GameStatus::Playing: return "Playing";
    case GameStatus::LevelPassed: return "LevelPassed";
    case GameStatus::GameOver: return "GameOver";
  }
  /* Reached only by a value outside the enumerators, such as a cast integer. */
  return "?";
}
