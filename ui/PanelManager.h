#pragma once
// Creates interface panels from the templates "Prefabs/UI/" + name on one of the canvases (layers), keeps
// at most one live panel per name (creating a live one again brings it back on top), and destroys them.
#include <map>
#include <string>
#include <typeinfo>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/MonoSingleton.h"

class PanelManager : public MonoSingleton<PanelManager> {
 public:
  // Scene content: the parents of the layers, by index (layer 1 holds the skin panel).
  std::vector<engine::Ref<engine::GameObject>> m_canvasList;

  // The panel's component T; null (one logged line) for an unknown layer or template.
  template <class T>
  T* CreatePanel(std::string_view panelName, int layer) {
    engine::GameObject* panel = CreatePanelObject(panelName, layer);
    return panel ? panel->GetComponent<T>() : nullptr;
  }
  // A panel under `parent`, kept by name but in no layer list.
  template <class T>
  T* CreatChildPanel(std::string_view panelName, engine::GameObject& parent) {
    engine::GameObject* panel = ObtainPanel(panelName, parent);
    return panel ? panel->GetComponent<T>() : nullptr;
  }
  // "Prefabs/" + path under `parent`, named after T; not recorded.
  template <class T>
  T* LoadResource(std::string_view resourcePath, engine::GameObject& parent) {
    engine::GameObject* object = LoadResourceObject(resourcePath, parent, TypeName(typeid(T)));
    return object ? object->GetComponent<T>() : nullptr;
  }

  bool IsOpenPanel(std::string_view panelName) const;
  void DestroyPanel(std::string_view panelName);
  void DestroyPanel(engine::GameObject* panel);
  // Forgets the panel's name; the object itself stays.
  void DestroyChildPanel(engine::GameObject* panel);

  // What the layer lists hold, for the debug views and tests.
  std::vector<engine::GameObject*> PanelsOnLayer(int layer) const;

 private:
  static std::string TypeName(const std::type_info& type);
  engine::GameObject* CreatePanelObject(std::string_view panelName, int layer);
  engine::GameObject* ObtainPanel(std::string_view panelName, engine::GameObject& parent);
  engine::GameObject* LoadResourceObject(std::string_view resourcePath, engine::GameObject& parent, const std::string& name);
  bool IsLivePanel(const engine::GameObject* panel) const;

  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> m_allPanels;
  std::map<int, std::vector<engine::Ref<engine::GameObject>>> m_panelByLayerDic;
};
