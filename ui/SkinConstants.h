#pragma once
// Fixed names and numbers of the skins and the shop.

struct SkinConstants {
  static constexpr const char* DEFAULT_SKIN_NAME = "Classic";
  static constexpr int REWARDVIDEO_FREE_DIAMOND = 100;
  static constexpr const char* KEY_USE_SKIN = "use_skin";
  static constexpr const char* KEY_SKIN_UNLOCK = "skin_unlock_";
};
