#pragma once
// Loads the reward SDK's view templates by resource path and keeps every one it looked up, a missing one
// included, for the rest of the run.
#include <map>
#include <string>
#include <string_view>

#include "engine/resources/Resources.h"

namespace engine {
class GameObject;
}

class PrefabManager {
 public:
  // Path -> template; an empty template for a path that had none.
  static inline std::map<std::string, engine::Resources::Factory, std::less<>> Prefabs;

  static const engine::Resources::Factory& Load(std::string_view path);
  // A new root object of the active scene made from the template "ZTViews/" + name; null (logged) when
  // there is no such template.
  static engine::GameObject* New(std::string_view name);
};
