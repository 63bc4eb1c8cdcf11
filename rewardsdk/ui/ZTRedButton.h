#pragma once
// A small label of the coin balance converted to yuan (10000 coins to the yuan), "0.25元".
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class ZTRedButton : public engine::Component {
 public:
  engine::Ref<engine::Text> balanceText;

  void OnBalanceChanged(float amount);

  void Start() override;
};
