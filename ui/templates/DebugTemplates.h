#pragma once
// Builds the rating prompt's manager and, when debugging is on, the debug panel, its button on the HUD
// ("Canvas/TopBar/BtnGM") and the debug console's launcher. Debugging is on by the caller's choice
// (the --debug flag) or by the settings record "Debug" ({"isOpenDebug": true}). Call it after the HUD.
// Paths: "DebugCanvas/DebugPanel/Box/LevelRow/LevelInput", ".../BtnChangeLevel", ".../BtnPrevLevel",
// ".../BtnNextLevel", "LayerRow/LayerCountInput", "LayerRow/BtnChangeLayer", "CoinRow/AddCoinInput",
// "CoinRow/BtnAddCoin", "Box/BtnUnlockSkin", "Box/BtnClearData", "Box/BtnClose".
#include "engine/core/Scene.h"

namespace ui {

// The "Debug" record's choice; off, with a log line, when the record is missing or malformed.
bool DebugOnBySettings();
void BuildDebug(engine::Scene& scene, bool isOpenDebug);

}  // namespace ui
