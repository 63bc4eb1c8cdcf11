#pragma once
// Registers the object templates "Prefabs/Cube" and "Prefabs/Groove" and the physics layers they use.
namespace mosaic {

void RegisterPhysicsLayers();
void RegisterCubeTemplates();

}  // namespace mosaic
