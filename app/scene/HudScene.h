#pragma once
// Builds the head-up display: the event system, the audio manager, the interface canvas with its
// screens, and the HUD's object templates. Objects are named after the HUD's fields, so their paths read
// like "Canvas/PlayingUI/BtnRestart" or "Canvas/LevelPassedUI/LevelPassedText".
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace mosaic {

void BuildHud(engine::Scene& scene);
// The part of the screen the HUD leaves for the board; nothing before BuildHud.
engine::RectTransform* FindBoardArea(engine::Scene& scene);

}  // namespace mosaic
