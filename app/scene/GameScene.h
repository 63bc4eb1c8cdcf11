#pragma once
// Builds the game's scene: what an editor would place (managers in their creation order, the board, the
// camera, the collector, the canvases) and the object templates the game instantiates by path.
#include "engine/core/Scene.h"

namespace mosaic {

void RegisterTemplates();
void BuildGameScene(engine::Scene& scene);

}  // namespace mosaic
