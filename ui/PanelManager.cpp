/*
 * Creates interface panels from prefabs, keeps them by name in m_allPanels and by canvas layer in
 * m_panelByLayerDic, and destroys them again. CreatePanelObject picks the canvas, gets the panel
 * from ObtainPanel and records it on the layer. ObtainPanel reuses a live panel of that name
 * before it loads a new one. DestroyPanel takes the panel out of both records before the object
 * goes.
 */
#include "ui/PanelManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

std::string PanelManager::TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc buffer, so the pointer frees it with std::free, after the
  // result has been copied into the returned string.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

engine::GameObject* PanelManager::CreatePanelObject(std::string_view panelName, int layer) {
  // An index outside the list and a slot whose canvas reference is empty both end as null, and so
  // share one error path.
  engine::GameObject* canvas = layer >= 0 && layer < static_cast<int>(m_canvasList.size())
                                   ? m_canvasList[static_cast<size_t>(layer)].Get()
                                   : nullptr;
  if (!canvas) {
    engine::log::Error("panel {}: there is no canvas for layer {}", panelName, layer);
    return nullptr;
  }
  engine::GameObject* panel = ObtainPanel(panelName, *canvas);
  if (panel) m_panelByLayerDic[layer].emplace_back(panel);
  return panel;
}

engine::GameObject* PanelManager::ObtainPanel(std::string_view panelName, engine::GameObject& parent) {
  // An entry can outlast its object, so the reference is tested too; an empty one falls through to
  // a new instance.
  if (auto it = m_allPanels.find(panelName); it != m_allPanels.end() && it->second) {
    engine::GameObject* live = it->second.Get();
    live->SetActive(true);
    live->transform().SetAsLastSibling();
    return live;
  }
  engine::GameObject* panel = engine::Resources::Instantiate("Prefabs/UI/" + std::string(panelName), &parent.transform());
  if (!panel) return nullptr;
  // The object's name must equal its map key, because DestroyPanel erases the entry by
  // panel->name().
  panel->SetName(std::string(panelName));
  // Overwrites an entry left by a panel that is gone, where a plain insert would keep the empty
  // reference.
  m_allPanels.insert_or_assign(std::string(panelName), engine::Ref<engine::GameObject>(panel));
  return panel;
}

engine::GameObject* PanelManager::LoadResourceObject(std::string_view resourcePath, engine::GameObject& parent,
                                                     const std::string& name) {
  engine::GameObject* object = engine::Resources::Instantiate("Prefabs/" + std::string(resourcePath), &parent.transform());
  if (object) object->SetName(name);
  return object;
}

// Tests only for an entry under that name, so a deactivated panel still counts as open.
bool PanelManager::IsOpenPanel(std::string_view panelName) const { return m_allPanels.contains(panelName); }

bool PanelManager::IsLivePanel(const engine::GameObject* panel) const {
  return std::any_of(m_allPanels.begin(), m_allPanels.end(), [panel](const auto& entry) { return entry.second == panel; });
}

void PanelManager::DestroyPanel(std::string_view panelName) {
  auto it = m_allPanels.find(panelName);
  if (it == m_allPanels.end()) return;
  DestroyPanel(it->second.Get());
}

void PanelManager::DestroyPanel(engine::GameObject* panel) {
  if (!panel) return;
  // Only a registered object may remove the entry; another object that merely has the same name
  // leaves it alone.
  if (IsLivePanel(panel)) m_allPanels.erase(panel->name());
  for (auto& [layer, panels] : m_panelByLayerDic) {
    const bool holdsName = std::any_of(panels.begin(), panels.end(), [panel](const engine::Ref<engine::GameObject>& p) {
      return p && p->name() == panel->name();
    });
    if (!holdsName) continue;
    // The layer was chosen by name, but the entry is removed by identity, so another panel with
    // this name stays listed.
    if (auto found = std::find(panels.begin(), panels.end(), panel); found != panels.end()) panels.erase(found);
    break;
  }
  panel->scene().Destroy(panel);
  engine::Resources::UnloadUnused();
}

void PanelManager::DestroyChildPanel(engine::GameObject* panel) {
  // Only forgets the name; the object and its layer entry are left as they are, and the next
  // ObtainPanel for that name creates a new instance.
  if (panel && IsLivePanel(panel)) m_allPanels.erase(panel->name());
}

// Keeps the order in which panels were added. References are not filtered, so one that has become
// empty appears as a null pointer the caller must check. An unknown layer gives an empty list.
std::vector<engine::GameObject*> PanelManager::PanelsOnLayer(int layer) const {
  std::vector<engine::GameObject*> panels;
  if (auto it = m_panelByLayerDic.find(layer); it != m_panelByLayerDic.end())
    for (const auto& panel : it->second) panels.push_back(panel.Get());
  return panels;
}
