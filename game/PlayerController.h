#pragma once
#include "engine/core/Component.h"

class PlayerController : public engine::Component {
 public:
  void Reset() {}
};
