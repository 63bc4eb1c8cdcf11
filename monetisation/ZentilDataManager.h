#pragma once
// The games-played counter, kept in the key-value store under "game_count" (default 0).

namespace ZentilInternal {

class ZentilDataManager {
 public:
  static int GameCounut();
  static void SetGameCounut(int value);
};

}  // namespace ZentilInternal
