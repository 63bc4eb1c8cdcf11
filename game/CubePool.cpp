#include "game/CubePool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/GameManager.h"

Cube* CubePool::GetCube() {
  Cube* cube = nullptr;
  bool taken = false;
  if (!m_cubeList.empty()) {
    cube = m_cubeList.front().Get();
    m_cubeList.pop_front();
    taken = true;
  }
  if (!taken || !cube) cube = CreateNewCube();
  else cube->Reset();
  cube->gameObject().SetActive(true);
  return cube;
}

Cube* CubePool::CreateNewCube() {
  engine::GameObject* object = engine::Resources::Instantiate("Prefabs/Cube");
  Cube* cube = object->GetComponent<Cube>();
  auto material = engine::Resources::LoadMaterial("Materials/Cube");
  cube->Init(material ? material->Copy() : std::make_shared<engine::Material>());
  ++s_createdCubes;
  return cube;
}

void CubePool::RecycleCube(Cube* cube) {
  if (!cube) return;
  if (std::any_of(m_cubeList.begin(), m_cubeList.end(), [cube](const auto& held) { return held.Get() == cube; })) return;
  cube->gameObject().SetActive(false);
  m_cubeList.emplace_back(cube);
}

CubeGroove* CubePool::GetCubeGroove() {
  CubeGroove* groove = nullptr;
  bool taken = false;
  if (!m_cubeGrooveList.empty()) {
    groove = m_cubeGrooveList.front().Get();
    m_cubeGrooveList.pop_front();
    taken = true;
  }
  if (!taken || !groove) groove = CreateNewCubeGroove();
  else groove->Reset();
  groove->gameObject().SetActive(true);
  return groove;
}

CubeGroove* CubePool::CreateNewCubeGroove() {
  engine::GameObject* parent = GameManager::Instance()->groovesParent.Get();
  engine::GameObject* object = engine::Resources::Instantiate("Prefabs/Groove", parent ? &parent->transform() : nullptr);
  CubeGroove* groove = object->GetComponent<CubeGroove>();
  auto material = engine::Resources::LoadMaterial("Materials/Cube");
  groove->m_material = material ? material->Copy() : std::make_shared<engine::Material>();
  groove->Reset();
  ++s_createdGrooves;
  return groove;
}

void CubePool::RecycleCubeGroove(CubeGroove* groove) {
  if (!groove) return;
  if (std::any_of(m_cubeGrooveList.begin(), m_cubeGrooveList.end(),
                  [groove](const auto& held) { return held.Get() == groove; }))
    return;
  groove->gameObject().SetActive(false);
  m_cubeGrooveList.emplace_back(groove);
}
