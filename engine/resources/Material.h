#pragma once
// A material instance: colour, optional texture and the shading it asks for. Copies are independent, so
// objects that share a template material can each take their own colour.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/resources/Texture.h"

namespace engine {

enum class Shading { Lit, Unlit };

struct Material {
  std::string name;
  Color color = Color::White();
  std::shared_ptr<const Texture> mainTexture;
  Shading shading = Shading::Lit;
  float emission = 0.0f;  // 0..1, added light (flash markers, highlights)

  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
