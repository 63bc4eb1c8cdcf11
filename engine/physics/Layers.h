#pragma once
// Named physics layers 0..31 (a GameObject's layer() is an index). "Default" is layer 0; the scene registers
// the rest by name, e.g. Layers::Register("OutGroove").
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;

  // The layer's index; an already registered name keeps its index. -1 (and an error line) when all are taken.
  static int Register(std::string_view name);
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or invalid layer.
  static std::string LayerToName(int layer);
  // Bit mask of the named layers, for ray casts; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(Names... names) {
    return GetMask({std::string_view(names)...});
  }
};

}  // namespace engine
