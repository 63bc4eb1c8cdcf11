#pragma once
// The scene owns every object. It runs the lifecycle calls, defers destruction to the end of the frame,
// finds objects by name, path or component type, and keeps persistent objects across scene loads.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the running app plays (set by the app or a test fixture).
  static Scene& Active();
  static bool HasActive();
  static void SetActive(Scene* scene);

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroys at the end of the frame: OnDisable and OnDestroy run, then handles read empty.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);
  // Removes every object not kept across loads, then runs `build` inside a build scope.
  void Load(const std::function<void(Scene&)>& build);

  // While a build scope is open, creation steps wait; closing the outermost scope runs them in creation order.
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& m_scene;
  };

  // First active object with this name, or the object at a path of names from a root ("Canvas/Panel/Btn").
  GameObject* Find(std::string_view nameOrPath) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* object : AllObjects()) {
      if (!includeInactive && !object->activeInHierarchy()) continue;
      if (T* c = object->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (GameObject* object : AllObjects()) {
      if (!includeInactive && !object->activeInHierarchy()) continue;
      for (T* c : object->GetComponents<T>()) found.push_back(c);
    }
    return found;
  }
  // Every live object, roots and their children depth first in sibling order.
  std::vector<GameObject*> AllObjects() const;
  const std::vector<GameObject*>& roots() const { return m_roots; }

  // Main-loop phases.
  void Update();
  void FixedUpdate();
  void LateUpdate();
  void RunCoroutines();
  void FlushDestroyed();
  void SendApplicationPause(bool paused);

  CoroutineId StartCoroutine(Component& owner, Coroutine coroutine);
  void StopCoroutine(CoroutineId id);
  void StopCoroutinesOf(const Component& owner);

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  struct RunningCoroutine;

  // The frame calls, each with its list of the components that may have it.
  enum FrameCall : std::uint8_t { kUpdate, kFixedUpdate, kLateUpdate, kFrameCalls };
  // Lists of components in creation order: all of them, those that may have each frame call (a frame walks
  // these short lists instead of every component), and those not started yet. A component knows its slot
  // in each, so leaving is a single write; the holes close once per frame.
  enum ListId : std::uint8_t { kAllList, kUpdateList, kFixedUpdateList, kLateUpdateList, kUnstartedList, kLists };
  struct ComponentList {
    std::vector<Component*> items;
    bool holes = false;
  };
  void Enlist(Component* component);
  void Unlist(ListId list, Component* component);
  void CloseHoles(ListId list);
  void RunFrameCall(FrameCall call);
  void Forget(Component* component);
  void RunStarts();
  // Called as a component's OnEnable is delivered: one not yet started is due a Start.
  void EnableDelivered(const Component& component);
  void RequestAwake(Component* component);
  void CloseBuildScope();
  void DestroyNow(GameObject* object);
  void ReleaseObject(GameObject* object);
  template <class Fn>
  void ForEachLiveComponent(Fn&& fn);

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<GameObject*> m_roots;
  std::array<ComponentList, kLists> m_lists;
  std::vector<Component*> m_pendingAwake;
  std::vector<Ref<GameObject>> m_pendingDestroyObjects;
  std::vector<Ref<Component>> m_pendingDestroyComponents;
  std::vector<RunningCoroutine> m_coroutines;
  CoroutineId m_lastCoroutineId = 0;
  int m_buildDepth = 0;
  // Whether a component has been enabled without starting since the last Start pass. Pooled and hidden
  // objects sit in the unstarted list for good; a frame with nothing newly enabled need not walk it.
  bool m_startsPending = false;
};

}  // namespace engine
