#pragma once
// Registers the HUD's object templates: "Prefabs/UI/FlyCoin" (a burst of coins that spread out, then
// wait for the HUD to fly them to the counter) and "Prefabs/UI/RiseText" (a message that rises and fades).
namespace ui {

void RegisterHudTemplates();

}  // namespace ui
