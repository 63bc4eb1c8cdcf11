#pragma once
// The reward SDK's demonstration screen (`mosaic --sdk-demo`): the demo home screen with its log and the
// demo ad panel, as an editor would place them, with the SDK's root object.
#include "engine/core/Scene.h"

namespace mosaic {

void BuildSdkDemoScene(engine::Scene& scene);

}  // namespace mosaic
