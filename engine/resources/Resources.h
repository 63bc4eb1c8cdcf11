#pragma once
// Game content loaded by path under one root folder ("Textures/PixelImages/heart" -> <root>/Textures/
// PixelImages/heart.png). Object templates are factories registered in code under their paths.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/resources/Material.h"
#include "engine/resources/Texture.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Resources {
 public:
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();
  // The file for a resource path with the given extension; nothing for a path that would leave the root.
  static std::optional<std::filesystem::path> FileFor(std::string_view path, std::string_view extension);

  // Cached; nothing (and one log line) when the file is missing or not a picture.
  static std::shared_ptr<const Texture> LoadTexture(std::string_view path);
  // Pictures read from their files so far and the wall time spent reading them, for the start-up report.
  struct TextureLoads {
    int count = 0;
    double milliseconds = 0.0;
  };
  static TextureLoads textureLoads();
  static std::optional<std::string> LoadText(std::string_view pathWithExtension);
  // A settings record: "<path>.json" parsed; nothing, with a log line, when missing or malformed.
  static std::optional<nlohmann::json> LoadJson(std::string_view path);

  // Materials: registered in code, or read from "<path>.json" ({"color": "#RRGGBB", "texture": "...",
  // "shading": "lit" | "unlit", "emission": 0.0}). The shared original; callers Copy() it to change it.
  static void RegisterMaterial(std::string_view path, std::shared_ptr<Material> material);
  static std::shared_ptr<Material> LoadMaterial(std::string_view path);
  // The same, silent when there is no such material: for code that makes one itself when none is authored.
  static std::shared_ptr<Material> FindMaterial(std::string_view path);

  // Object templates.
  using Factory = std::function<GameObject*(Scene& scene, Transform* parent)>;
  static void RegisterPrefab(std::string_view path, Factory factory);
  static bool HasPrefab(std::string_view path);
  // The template registered under the path; an empty factory (after one log line) when there is none.
  static Factory LoadPrefab(std::string_view path);
  // Builds the template in the active scene; its creation steps run once the whole object is wired.
  static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

  // Drops cached textures and materials nobody holds any more.
  static void UnloadUnused();
  static void ClearCaches();
};

}  // namespace engine
