#pragma once
// Builds the game's scene: what an editor would place (managers in their creation order, the board, the
// camera, the collector, the canvases) and the object templates the game instantiates by path.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace mosaic {

// Where things stand on the board, in world units (a cube is 0.18). The picture lies with its bottom row
// at the picture origin and grows away from the player; the tower stands between it and the player, so
// knocking it over spills the cubes onto the picture.
struct BoardLayout {
  float minX = -2.6f, maxX = 2.6f;  // inside the rims
  float minZ = -2.8f, maxZ = 4.9f;
  float planeHeight = 0.2f;  // the collector's centre and the input plane
  engine::Vec3 pictureOrigin{0.0f, 0.0f, 0.0f};
  engine::Vec3 towerOrigin{0.0f, 0.09f, -1.0f};
  engine::Vec3 collectorStart{0.0f, 0.2f, -2.2f};
  float collectorRadius = 0.38f;
  float collectorHeight = 0.3f;
  engine::Vec3 cameraPosition{0.0f, 9.4f, -5.8f};
  engine::Vec3 cameraLookAt{0.0f, 0.0f, 1.1f};
  float cameraFieldOfView = 60.0f;
};

struct SceneOptions {
  bool debug = false;  // the debug panel, its HUD button and the debug console (also on by the "Debug" record)
};

BoardLayout DefaultBoardLayout();
void RegisterTemplates();
void BuildGameScene(engine::Scene& scene, const SceneOptions& options = {});

}  // namespace mosaic
