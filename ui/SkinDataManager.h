#pragma once
// The stored skin choices: the skin in use and which skins are owned.
#include <string>

#include "engine/prefs/Prefs.h"

class SkinDataManager {
 public:
  static std::string UseSkinName() { return engine::Prefs::GetString("use_skin", "Classic"); }
  static void SetUseSkinName(const std::string& name) { engine::Prefs::SetString("use_skin", name); }
};
