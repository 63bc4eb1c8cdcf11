#pragma once
// GL copies of CPU textures, keyed by the texture's address. The cache only watches its textures (weak
// pointers): once the last owner lets a texture go, its GL copy is deleted at the next sweep.
#include <memory>
#include <unordered_map>

#include "engine/render/internal/Gl.h"
#include "engine/resources/Texture.h"

namespace engine::render {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture for `texture`, uploaded on first use; a 1x1 white texture for null or a broken one.
  GLuint Get(const std::shared_ptr<const Texture>& texture);
  // Deletes the GL copies whose texture is gone.
  void Sweep();
  int size() const { return static_cast<int>(m_entries.size()); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;  // 0: broken texture, drawn white
  };
  GLuint m_white = 0;
  std::unordered_map<const Texture*, Entry> m_entries;
};

}  // namespace engine::render
