#pragma once
#include <string>

namespace Common::Audio {
struct AudioClipReference {
  int id = -1;
  bool isMain = false;
  std::string name;
  float volume = 1.0f;
};
}  // namespace Common::Audio
