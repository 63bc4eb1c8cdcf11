#pragma once
// A floating message: shows its text, rises with its template's animation and removes itself at the end.
//   auto* rise = engine::Resources::Instantiate("Prefabs/UI/RiseText", &button->transform());
//   rise->GetComponent<RiseText>()->Init("Not Enough Diamond");
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class RiseText : public engine::Component {
 public:
  void Awake() override;
  void Init(std::string content);
  // The end event of the rise animation.
  void PlayAnimationComplete();

 private:
  engine::Ref<engine::Text> m_text;
};
