/*
 * Finds content by path, loads it once and shares it from then on. All state sits in one static
 * Store: textures and file materials are caches that can be dropped, while registered materials
 * and prefabs stay until replaced. File paths go through FileFor, which keeps them under the root;
 * LoadMaterial builds on LoadJson and LoadTexture, and LoadJson on LoadText. SetRoot belongs
 * before the first load, since it empties the caches.
 */
#include "engine/resources/Resources.h"

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// std::less<> lets the maps be searched with a string_view without building a string.
struct Store {
  std::filesystem::path root = ".";
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> registeredMaterials;
  std::map<std::string, Resources::Factory, std::less<>> prefabs;
};

Store& store() {
  // Built on first use, so code running during static initialisation can already register
  // materials and prefabs.
  static Store s;
  return s;
}

Resources::TextureLoads& TextureLoadStats() {
  static Resources::TextureLoads stats;
  return stats;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
  store().root = root;
  // Cached entries are keyed by path without the root, so the old root's content would otherwise
  // be served under the new one.
  ClearCaches();
}

const std::filesystem::path& Resources::Root() { return store().root; }

std::optional<std::filesystem::path> Resources::FileFor(std::string_view path, std::string_view extension) {
  std::filesystem::path relative{std::string(path)};
  if (relative.is_absolute()) return std::nullopt;
  // Any ".." part is refused, even one that would stay inside the root, such as "a/../b".
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  std::filesystem::path file = store().root / relative;
  // The extension is added, not swapped: with ".png", "heart" becomes "heart.png", "icon.v2"
  // becomes "icon.v2.png" and "heart.png" stays.
  if (!extension.empty() && file.extension() != extension) file += std::string(extension);
  return file;
}

Resources::TextureLoads Resources::textureLoads() { return TextureLoadStats(); }

// Only successes are cached; a missing or unreadable picture is looked for, and logged, again on
// the next call.
std::shared_ptr<const Texture> Resources::LoadTexture(std::string_view path) {
  auto& textures = store().textures;
  if (auto it = textures.find(path); it != textures.end()) return it->second;
  auto file = FileFor(path, ".png");
  if (!file) {
    log::Error("texture \"{}\" is outside the resources", path);
    return nullptr;
  }
  if (!std::filesystem::exists(*file)) {
    log::Error("texture \"{}\" not found ({})", path, file->string());
    return nullptr;
  }
  const auto started = std::chrono::steady_clock::now();
  auto texture = Texture::LoadFile(*file);
  // Counted before the result is checked, so a file that fails to decode adds to the count and the
  // time as well.
  TextureLoadStats().count += 1;
  TextureLoadStats().milliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!texture) return nullptr;
  auto shared = std::make_shared<const Texture>(std::move(*texture));
  textures.emplace(std::string(path), shared);
  return shared;
}

std::optional<std::string> Resources::LoadText(std::string_view pathWithExtension) {
  auto file = FileFor(pathWithExtension, "");
  if (!file) return std::nullopt;
  // Binary mode keeps the bytes as stored, line endings included.
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  auto file = FileFor(path, ".json");
  // LoadText puts the root in front itself, so the full path is first made relative to the root
  // again.
  auto text = file ? LoadText(file->lexically_relative(store().root).string()) : std::nullopt;
  if (!text) {
    log::Error("settings \"{}\" not found", path);
    return std::nullopt;
  }
  try {
    // parse throws on malformed text; catching it here turns a bad file into an empty result for
    // the caller.
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    log::Error("settings \"{}\" ({}) is not valid JSON: {}", path, file->string(), e.what());
    return std::nullopt;
  }
}

void Resources::RegisterMaterial(std::string_view path, std::shared_ptr<Material> material) {
  // A name already set by the caller is kept; only an empty one takes the path.
  if (material && material->name.empty()) material->name = std::string(path);
  store().registeredMaterials.insert_or_assign(std::string(path), std::move(material));
}

std::shared_ptr<Material> Resources::FindMaterial(std::string_view path) {
  auto& s = store();
  // LoadMaterial logs when nothing is there, so existence is checked before calling it. A file
  // that exists but is malformed is still logged.
  if (s.registeredMaterials.contains(path) || s.materials.contains(path)) return LoadMaterial(path);
  auto file = FileFor(path, ".json");
  if (!file || !std::filesystem::exists(*file)) return nullptr;
  return LoadMaterial(path);
}

std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
  auto& s = store();
  // A registered material wins over a cached or authored one under the same path.
  if (auto it = s.registeredMaterials.find(path); it != s.registeredMaterials.end()) return it->second;
  if (auto it = s.materials.find(path); it != s.materials.end()) return it->second;
  auto file = FileFor(path, ".json");
  if (!file || !std::filesystem::exists(*file)) {
    log::Error("material \"{}\" not found", path);
    return nullptr;
  }
  auto json = LoadJson(path);
  if (!json || !json->is_object()) return nullptr;
  auto material = std::make_shared<Material>();
  material->name = std::string(path);
  // Each field is optional: a missing one, or one of the wrong JSON type, leaves the default from
  // Material. A colour string that does not parse is logged and leaves the default too.
  if (auto c = json->find("color"); c != json->end() && c->is_string()) {
    if (auto color = ParseHtmlColor(c->get<std::string>())) material->color = *color;
    else log::Error("material \"{}\": colour \"{}\" is not #RRGGBB", path, c->get<std::string>());
  }
  if (auto t = json->find("texture"); t != json->end() && t->is_string())
    material->mainTexture = LoadTexture(t->get<std::string>());
  if (auto sh = json->find("shading"); sh != json->end() && sh->is_string())
    material->shading = sh->get<std::string>() == "unlit" ? Shading::Unlit : Shading::Lit;
  if (auto e = json->find("emission"); e != json->end() && e->is_number()) material->emission = e->get<float>();
  // The cache and the caller hold the same object, so a change made without Copy() shows for all
  // its users.
  s.materials.emplace(std::string(path), material);
  return material;
}

void Resources::RegisterPrefab(std::string_view path, Factory factory) {
  store().prefabs.insert_or_assign(std::string(path), std::move(factory));
}

bool Resources::HasPrefab(std::string_view path) { return store().prefabs.contains(path); }

Resources::Factory Resources::LoadPrefab(std::string_view path) {
  auto it = store().prefabs.find(path);
  if (it != store().prefabs.end()) return it->second;
  log::Error("template \"{}\" is not registered", path);
  return nullptr;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
  auto it = store().prefabs.find(path);
  if (it == store().prefabs.end()) {
    log::Error("template \"{}\" is not registered", path);
    return nullptr;
  }
  Scene& scene = Scene::Active();
  // The scope must be open before the factory runs and closes only after it has returned, so the
  // whole object is built inside it.
  Scene::BuildScope scope(scene);
  return it->second(scene, parent);
}

void Resources::UnloadUnused() {
  // A count of 1 means the cache holds the only reference.
  std::erase_if(store().textures, [](const auto& entry) { return entry.second.use_count() == 1; });
  std::erase_if(store().materials, [](const auto& entry) { return entry.second.use_count() == 1; });
}

// Objects still held elsewhere live on, but the next load reads the file again and makes a
// separate object.
void Resources::ClearCaches() {
  store().textures.clear();
  store().materials.clear();
}

}  // namespace engine
