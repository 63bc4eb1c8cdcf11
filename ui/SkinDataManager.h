#pragma once
// The stored skin choices: the skin in use and which skins are owned. "Classic" is always owned.
#include <string>

class SkinDataManager {
 public:
  static std::string UseSkinName();
  static void SetUseSkinName(const std::string& name);
  static std::string GetDefaultSkinName();
  static bool IsUnlockSkin(const std::string& skinName);
  static void SetSkinUnlcok(const std::string& skinName);
};
