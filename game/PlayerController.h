#pragma once
// Drives the collector's body towards its target every physics step while the game is playing, faces it
// where it goes, wears the skin in use and goes back to its start pose when a level is reset.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BoardRect.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
}  // namespace engine

class PlayerController : public engine::Component {
 public:
  static constexpr float kFullSpeed = 15.0f;
  static constexpr float kTurnThresholdDegrees = 5.0f;
  static constexpr float kTurnMinDistance = 0.1f;

  // Scene content.
  engine::Ref<engine::MeshRenderer> modelMeshRenderer;
  float _maxSpeedAtDistance = 6.0f;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  engine::Vec3 TargetPosition() const { return m_targetPosition; }
  void SetTargetPosition(const engine::Vec3& position) { m_targetPosition = position; }
  void Reset();
  // The pose a reset returns to: where the level's board puts the collector. While idle it goes there at once.
  void SetStartPosition(const engine::Vec3& position);
  // Where the collector's centre may go; a target outside is taken to the nearest point inside.
  const BoardRect& moveBounds() const { return m_moveBounds; }
  void SetMoveBounds(const BoardRect& bounds) { m_moveBounds = bounds; }
  void UseSkin(const std::string& skinName);
  void OnSkinChanged(const std::string& skinName);

 private:
  engine::Vec3 m_initPosition{0.0f};
  engine::Quat m_initRatation = engine::kIdentityRotation;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Vec3 m_targetPosition{0.0f};
  BoardRect m_moveBounds{-1e6f, 1e6f, -1e6f, 1e6f};
  engine::Event<const std::string&>::Id m_skinSubscription = 0;
};
