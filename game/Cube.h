#pragma once
// One loose cube of the tower. A groove that claims it turns it kinematic, gives it the pixel's colour and
// glides it into place; once there it is counted.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Material.h"
#include "game/CubeStatue.h"

namespace engine {
class BoxCollider;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace engine
class CubeGroove;

class Cube : public engine::Component {
 public:
  // Template content.
  engine::Ref<engine::GameObject> flashObj;
  engine::Ref<engine::GameObject> modelObj;

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Init(std::shared_ptr<engine::Material> material);
  void Reset();
  void SetColor(const engine::Color& color);
  void BeFill(CubeGroove* groove);
  void FinishFill();
  void Flash();
  bool IsNotBeFilled() const { return m_currentStatus == CubeStatue::Normal; }

  engine::Rigidbody* GetRigidbody() const { return m_rigidbody.Get(); }
  engine::MeshRenderer* GetMeshRenderer() const { return m_meshRenderer.Get(); }
  CubeGroove* GetLocationGroove() const { return m_locationGroove.Get(); }
  CubeStatue GetStatus() const { return m_currentStatus; }

 private:
  friend class CubePool;
  void FindParts();

  engine::Ref<engine::Rigidbody> m_rigidbody;
  engine::Ref<engine::BoxCollider> m_collider;
  engine::Ref<engine::MeshRenderer> m_meshRenderer;
  CubeStatue m_currentStatus = CubeStatue::Normal;
  float m_fillDuration = 0.1f;
  engine::Ref<CubeGroove> m_locationGroove;
  bool m_inPool = false;  // held by CubePool, so a second recycle is a no-op without searching the pool
};
