/*
 * Builds view objects from templates, looking each path up once and answering later requests from
 * the map.
 */
#include "rewardsdk/ui/PrefabManager.h"

#include "engine/core/Scene.h"

const engine::Resources::Factory& PrefabManager::Load(std::string_view path) {
  auto it = Prefabs.find(path);
  if (it == Prefabs.end()) it = Prefabs.emplace(std::string(path), engine::Resources::LoadPrefab(path)).first;
  // The reference stays valid as more templates load, because a std::map does not move its
  // entries.
  return it->second;
}

engine::GameObject* PrefabManager::New(std::string_view name) {
  const engine::Resources::Factory& factory = Load("ZTViews/" + std::string(name));
  if (!factory) return nullptr;
  engine::Scene& scene = engine::Scene::Active();
  engine::Scene::BuildScope scope(scene);
  return factory(scene, nullptr);
}
