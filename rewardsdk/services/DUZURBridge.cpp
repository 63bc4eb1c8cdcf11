#include "rewardsdk/services/DUZURBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void DUZURBridge::Init() {
  engine::Scene& scene = engine::Scene::Active();
  if (scene.Find("DUZURBridge")) return;
  engine::GameObject* bridge = scene.CreateObject("DUZURBridge");
  scene.CreateObject("Controller", &bridge->transform());
  scene.DontDestroyOnLoad(bridge);
}
