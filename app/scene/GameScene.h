#pragma once
// Builds the game's scene: what an editor would place (managers in their creation order, the board, the
// camera, the collector, the canvases) and the object templates the game instantiates by path.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace mosaic {

// Where things stand on the board, in world units (a cube is 0.18). The picture lies with its bottom row
// at the picture origin and grows away from the player; the tower stands between it and the player, so
// knocking it over spills the cubes onto the picture. The board, the collector's size and start, and the
// camera's distance are fitted to each level (game/BoardFitter); what stays is here.
struct BoardLayout {
  float planeHeight = 0.2f;  // the collector's centre and the input plane
  engine::Vec3 pictureOrigin{0.0f, 0.0f, 0.0f};
  engine::Vec3 towerOrigin{0.0f, 0.09f, -1.0f};
  engine::Vec3 collectorStart{0.0f, 0.2f, -2.2f};  // before the first level is fitted
  float collectorRadius = 0.38f;
  float collectorHeight = 0.3f;
  engine::Vec3 cameraDirection{0.0f, -9.4f, 6.9f};  // down the board, from behind the player
  float cameraFieldOfView = 60.0f;
};

struct SceneOptions {
  bool debug = false;  // the debug panel, its HUD button and the debug console (also on by the "Debug" record)
};

BoardLayout DefaultBoardLayout();
void RegisterTemplates();
void BuildGameScene(engine::Scene& scene, const SceneOptions& options = {});

}  // namespace mosaic
