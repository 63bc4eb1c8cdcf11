#pragma once
#include "game/MonoSingleton.h"

class UIManager : public MonoSingleton<UIManager> {
 public:
  void Reset() {}
  void StartGame() {}
  void LevelPassed() {}
  void UpdatePlayingProgress(int /*currentProgress*/, int /*totalProgress*/) {}
  void UpdateCubeCount() {}
};
