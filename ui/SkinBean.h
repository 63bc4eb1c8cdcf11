#pragma once
// One catalogue entry, made by the catalogue from a `Skin` row and never changed afterwards.
#include <string>

#include "ui/SkinType.h"

struct SkinBean {
  int id = 0;
  std::string name;
  SkinType type = SkinType::Common;
};
