#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

std::vector<MeshRenderer*>& List() {
  static std::vector<MeshRenderer*> list;
  return list;
}

}  // namespace

MeshRenderer::~MeshRenderer() { Unlist(); }

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return List(); }

void MeshRenderer::OnEnable() {
  if (m_listed != kUnlisted) return;
  m_listed = List().size();
  List().push_back(this);
}

void MeshRenderer::OnDisable() { Unlist(); }

// Swap with the last entry: pools switch hundreds of renderers on and off at once.
void MeshRenderer::Unlist() {
  if (m_listed == kUnlisted) return;
  auto& list = List();
  MeshRenderer* last = list.back();
  list[m_listed] = last;
  last->m_listed = m_listed;
  list.pop_back();
  m_listed = kUnlisted;
}

}  // namespace engine
