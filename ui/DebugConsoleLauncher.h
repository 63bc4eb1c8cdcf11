#pragma once
// Starts the in-game debug console when created and gives it the debug panel's powers as commands:
// level N, coins N, unlock-skins, pass-level, clear-data (the console itself brings help, clear and fps). Its object
// is kept across scene loads; the console stops with it.
#include "engine/core/Component.h"

class DebugConsoleLauncher : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;
};
