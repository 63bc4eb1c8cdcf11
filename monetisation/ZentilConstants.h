#pragma once
// Keys of the facade's stored values.

namespace ZentilInternal {

class ZentilConstants {
 public:
  static constexpr const char* PALY_GAME_COUNT = "game_count";
};

}  // namespace ZentilInternal
