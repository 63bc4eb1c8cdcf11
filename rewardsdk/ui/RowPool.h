#pragma once
// The row pooling of the list panels (wallet options, withdrawal history): rows shown go back to the pool
// hidden, and a row to show comes from the pool or, when it is empty, from the panel's row prefab.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"

// Every row of `use` back to `pool`; rows destroyed meanwhile are dropped, every pooled row hidden.
template <class Row>
void ReleaseRows(std::vector<engine::Ref<Row>>& use, std::vector<engine::Ref<Row>>& pool) {
  for (const auto& row : use)
    if (row) pool.push_back(row);
  use.clear();
  std::erase_if(pool, [](const engine::Ref<Row>& row) { return !row; });
  for (const auto& row : pool) row->gameObject().SetActive(false);
}

// A pooled row shown again, or a new one that `prefab` builds under `container`; null when there is none.
template <class Row>
Row* TakeRow(std::vector<engine::Ref<Row>>& pool, const engine::Resources::Factory& prefab, engine::Scene& scene,
             engine::GameObject* container) {
  if (!pool.empty()) {
    Row* row = pool.back().Get();
    pool.pop_back();
    row->gameObject().SetActive(true);
    return row;
  }
  if (!prefab || !container) return nullptr;
  engine::Scene::BuildScope scope(scene);
  engine::GameObject* made = prefab(scene, &container->transform());
  return made ? made->GetComponent<Row>() : nullptr;
}
