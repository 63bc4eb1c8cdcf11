#pragma once
// One page of the skin shop: its title and the grid that holds the cells of one skin type.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "ui/SkinType.h"

class SkinPage : public engine::Component {
 public:
  // Template content.
  engine::Ref<engine::Image> titleImage;
  engine::Ref<engine::GameObject> gridView;

  void InitPage(SkinType skinType);
};
