/*
 * Uploads CPU textures to GL on demand and hands out their ids. Get looks an entry up by address
 * and, when there is none, checks the picture, flips its rows and uploads it. A live entry is
 * returned as it is, so pixels changed after the upload do not reach GL. Construction, uploads,
 * sweeps and destruction all issue GL calls, so the context must be current from before the first
 * to after the last.
 */
#include "engine/render/internal/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/log/Log.h"

namespace engine::render {
namespace {

GLuint Upload(int width, int height, const std::uint8_t* bottomUpRgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUpRgba);
  // GL's default minifying filter reads mipmaps; only level 0 is uploaded, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// Texture rows are stored top first; GL wants the bottom row first so that v = 0 is the bottom.
GLuint UploadTexture(const Texture& texture) {
  const size_t row = static_cast<size_t>(texture.width) * 4;
  std::vector<std::uint8_t> flipped(texture.rgba.size());
  // With height 3, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < texture.height; ++y)
    std::copy_n(texture.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(texture.height - 1 - y)));
  return Upload(texture.width, texture.height, flipped.data());
}

// UploadTexture copies width * 4 bytes for each row, so a buffer of another size must not reach
// it.
bool Valid(const Texture& t) {
  return t.width > 0 && t.height > 0 && t.rgba.size() == static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}

}  // namespace

TextureCache::TextureCache() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  m_white = Upload(1, 1, white);
}

TextureCache::~TextureCache() {
  for (auto& [address, entry] : m_entries)
    if (entry.id) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &m_white);
}

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return m_white;
  auto it = m_entries.find(texture.get());
  // The address alone does not prove identity: an expired owner means the entry describes an
  // earlier texture, whose GL copy must go first.
  if (it != m_entries.end() && it->second.owner.expired()) {
    // A new texture at the address of one that is gone.
    if (it->second.id) glDeleteTextures(1, &it->second.id);
    m_entries.erase(it);
    it = m_entries.end();
  }
  if (it == m_entries.end()) {
    // A broken texture is stored too, with id 0, so its error is logged once and not on each draw.
    Entry entry{texture, 0};
    if (Valid(*texture)) {
      entry.id = UploadTexture(*texture);
    } else {
      log::Error("render: texture \"{}\" has size {}x{} but {} bytes; drawn white", texture->name, texture->width,
                 texture->height, texture->rgba.size());
    }
    it = m_entries.emplace(texture.get(), entry).first;
  }
  return it->second.id ? it->second.id : m_white;
}

void TextureCache::Sweep() {
  std::erase_if(m_entries, [](auto& item) {
    if (!item.second.owner.expired()) return false;
    if (item.second.id) glDeleteTextures(1, &item.second.id);
    return true;
  });
}

}  // namespace engine::render
