/*
 * Keeps one process-wide table of 32 layer names, where the index is the layer and an empty string
 * marks a free slot. Lookups are linear searches of it.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/log/Log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

}  // namespace

// Known names are looked up first, so they resolve even when the table is full. New ones take the
// lowest free slot from 1 on, as 0 is \"Default\".
int Layers::Register(std::string_view name) {
  if (name.empty()) {
    log::Error("layers: a layer needs a name");
    return -1;
  }
  if (int existing = NameToLayer(name); existing >= 0) return existing;
  auto& names = Names();
  for (int i = 1; i < kCount; ++i)
    if (names[static_cast<size_t>(i)].empty()) {
      names[static_cast<size_t>(i)] = std::string(name);
      return i;
    }
  log::Error("layers: no free layer for \"{}\"", name);
  return -1;
}

// An empty name is refused, as it would otherwise match the first free slot.
int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i)
    if (!name.empty() && names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // \"Default\" and a name on layer 3 give 1 | 8 = 9.
  for (std::string_view name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return static_cast<int>(mask);
}

}  // namespace engine
