/*
 * Claims a loose cube on contact and hands it over to glide to the slot's centre. OnTriggerEnter
 * filters the contacts, FillCube closes the slot and calls the cube's BeFill, which reads the
 * colour and centre back from here. Both must therefore be set before play starts.
 */
#include "game/CubeGroove.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Cube.h"

void CubeGroove::Awake() { m_collider = gameObject().GetComponent<engine::BoxCollider>(); }

void CubeGroove::Start() {
  if (engine::GameObject* center = centerTransform.Get()) m_centerPosition = center->transform().position();
}

void CubeGroove::Init(std::shared_ptr<engine::Material> material) {
  m_material = std::move(material);
  Reset();
}

// Opens the slot again for reuse; the colour and the centre stay until they are set anew.
void CubeGroove::Reset() {
  m_isFilled = false;
  if (engine::BoxCollider* collider = m_collider.Get()) collider->SetEnabled(true);
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(false);
}

void CubeGroove::InitTranform(engine::Transform* parent, const engine::Vec3& position, const engine::Vec3& scale) {
  engine::Transform& t = transform();
  t.SetParent(parent, true);
  t.SetLocalPosition(position);
  t.SetLocalScale(scale);
  t.SetLocalRotation(engine::kIdentityRotation);
  // The centre is cached, so it is read again after the move; otherwise cubes would glide to the
  // groove's former place.
  if (engine::GameObject* center = centerTransform.Get()) m_centerPosition = center->transform().position();
}

void CubeGroove::SetColor(const engine::Color& color) {
  if (m_material) m_material->color = color;
}

engine::Color CubeGroove::GetPixelColor() const { return m_material ? m_material->color : engine::Color::White(); }

void CubeGroove::OnTriggerEnter(engine::Collider& other) {
  if (m_isFilled) return;
  if (!other.gameObject().CompareTag("Cube")) return;
  Cube* cube = other.gameObject().GetComponent<Cube>();
  // Skips a cube that another groove has already claimed, leaving this slot open for the next one.
  if (!cube || !cube->IsNotBeFilled()) return;
  FillCube(cube);
}

// Does no checks of its own: the slot must be empty and the cube Normal, since BeFill ignores
// other cubes while the slot is marked filled regardless.
void CubeGroove::FillCube(Cube* cube) {
  m_isFilled = true;
  if (engine::BoxCollider* collider = m_collider.Get()) collider->SetEnabled(false);
  cube->BeFill(this);
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(false);
}

void CubeGroove::Flash() {
  if (m_isFilled) return;
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(true);
}
