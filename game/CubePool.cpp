/*
 * Hands out cubes and grooves for building levels and takes them back afterwards. Both kinds go
 * through Take and Put, which keep m_inPool in step with the queues: set while an object waits,
 * cleared when it leaves. Objects are made only when Take finds none to reuse.
 */
#include "game/CubePool.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/GameManager.h"

// First in, first out: the oldest pooled object, made ready again; a new one when the pool is empty or the
// pooled one was destroyed.
template <class T, class Create>
T* CubePool::Take(std::deque<engine::Ref<T>>& pool, Create create) {
  T* taken = nullptr;
  if (!pool.empty()) {
    // The reference gives null if the object was destroyed while waiting. Only this one entry is
    // tried, so a new object is made even if others still wait.
    taken = pool.front().Get();
    pool.pop_front();
  }
  if (taken) {
    taken->m_inPool = false;
    // Reset comes before activation, so the object never becomes active with its former state.
    taken->Reset();
  } else {
    taken = create();
  }
  taken->gameObject().SetActive(true);
  return taken;
}

template <class T>
void CubePool::Put(std::deque<engine::Ref<T>>& pool, T* object) {
  // Without the flag check, recycling twice would queue one object twice and later hand it to two
  // users.
  if (!object || object->m_inPool) return;
  object->m_inPool = true;
  object->gameObject().SetActive(false);
  pool.emplace_back(object);
}

Cube* CubePool::GetCube() { return Take(m_cubeList, CreateNewCube); }

Cube* CubePool::CreateNewCube() {
  engine::GameObject* object = engine::Resources::Instantiate("Prefabs/Cube");
  Cube* cube = object->GetComponent<Cube>();
  auto material = engine::Resources::LoadMaterial("Materials/Cube");
  // A private copy, because SetColor changes the material in place.
  cube->Init(material ? material->Copy() : std::make_shared<engine::Material>());
  ++s_createdCubes;
  return cube;
}

void CubePool::RecycleCube(Cube* cube) { Put(m_cubeList, cube); }

CubeGroove* CubePool::GetCubeGroove() { return Take(m_cubeGrooveList, CreateNewCubeGroove); }

CubeGroove* CubePool::CreateNewCubeGroove() {
  engine::GameObject* parent = GameManager::Instance()->groovesParent.Get();
  engine::GameObject* object = engine::Resources::Instantiate("Prefabs/Groove", parent ? &parent->transform() : nullptr);
  CubeGroove* groove = object->GetComponent<CubeGroove>();
  auto material = engine::Resources::LoadMaterial("Materials/Cube");
  // Set even though it is never drawn: it is where the groove keeps its pixel colour.
  groove->m_material = material ? material->Copy() : std::make_shared<engine::Material>();
  groove->Reset();
  ++s_createdGrooves;
  return groove;
}

void CubePool::RecycleCubeGroove(CubeGroove* groove) { Put(m_cubeGrooveList, groove); }
