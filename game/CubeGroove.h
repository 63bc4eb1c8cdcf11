#pragma once
// One slot of the picture. Its trigger claims the first loose cube that enters while it is empty.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Material.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine
class Cube;

class CubeGroove : public engine::Component {
 public:
  // Template content.
  engine::Ref<engine::GameObject> centerTransform;
  engine::Ref<engine::GameObject> flashObj;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void Init(std::shared_ptr<engine::Material> material);
  void Reset();
  void InitTranform(engine::Transform* parent, const engine::Vec3& position, const engine::Vec3& scale);
  void SetColor(const engine::Color& color);
  engine::Color GetPixelColor() const;
  engine::Vec3 GetCenterPosition() const { return m_centerPosition; }
  void FillCube(Cube* cube);
  void Flash();
  bool IsFilled() const { return m_isFilled; }

 private:
  friend class CubePool;
  engine::Ref<engine::BoxCollider> m_collider;
  // The pixel's colour; a private copy of the cube material that no renderer shows.
  std::shared_ptr<engine::Material> m_material;
  bool m_isFilled = false;
  engine::Vec3 m_centerPosition{0.0f};
  bool m_inPool = false;  // held by CubePool
};
