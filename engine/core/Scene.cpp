/*
 * Drives components through Awake, OnEnable, Start, the frame calls, OnDisable and OnDestroy, and
 * owns the objects that hold them. A new component enters the lists through Enlist and wakes
 * through RequestAwake, at once or when the outermost build scope closes. Leaving a list only
 * nulls a slot, so walks by index stay aligned until CloseHoles compacts it. Destroy queues weak
 * handles for FlushDestroyed, while DestroyNow takes down a subtree immediately. RunCoroutines
 * steps the coroutines and releases the stopped ones.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

// The scene owns the handle. Stopping only sets the flag, so a coroutine can stop itself while it
// is running; RunCoroutines destroys it after the pass.
struct Scene::RunningCoroutine {
  CoroutineId id = 0;
  Ref<Component> owner;
  Coroutine::Handle handle;
  bool stopped = false;
};

namespace {
Scene* g_active = nullptr;
}

// Defined here rather than in the header because the coroutine vector needs the complete
// RunningCoroutine type.
Scene::Scene() = default;

// Each DestroyNow detaches its root from m_roots, which is what ends the loop; objects created by
// an OnDestroy are picked up too.
Scene::~Scene() {
  for (auto& running : m_coroutines) DestroyCoroutine(running.handle);
  m_coroutines.clear();
  while (!m_roots.empty()) DestroyNow(m_roots.back());
  if (g_active == this) g_active = nullptr;
}

// Dereferences without a check, so a scene must have been set; HasActive tells.
Scene& Scene::Active() { return *g_active; }
bool Scene::HasActive() { return g_active != nullptr; }
void Scene::SetActive(Scene* scene) { g_active = scene; }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  // The constructor is private to friends, which rules out make_unique.
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  raw->m_sceneSlot = m_objects.size();
  m_objects.push_back(std::move(object));
  m_roots.push_back(raw);
  // Every object starts as a root. Passing false keeps its local values, so it lands at the
  // parent's origin.
  if (parent) raw->transform().SetParent(parent, false);
  return raw;
}

Scene::BuildScope::BuildScope(Scene& scene) : m_scene(scene) { ++m_scene.m_buildDepth; }
Scene::BuildScope::~BuildScope() { m_scene.CloseBuildScope(); }

void Scene::CloseBuildScope() {
  // With nested scopes only the outermost close goes on: depth 2 drops to 1 and returns.
  if (--m_buildDepth > 0) return;
  // Creation steps of the whole build, in creation order; steps may create further objects.
  for (size_t i = 0; i < m_pendingAwake.size(); ++i) {
    Component* c = m_pendingAwake[i];
    RequestAwake(c);
  }
  m_pendingAwake.clear();
}

void Scene::RequestAwake(Component* c) {
  if (c->m_awoken || c->m_destroyed) return;
  if (m_buildDepth > 0) {
    // Toggling an object during a build can request the same component again; it is queued once.
    if (std::find(m_pendingAwake.begin(), m_pendingAwake.end(), c) == m_pendingAwake.end())
      m_pendingAwake.push_back(c);
    return;
  }
  if (!c->m_gameObject->activeInHierarchy()) return;  // deactivated while waiting: wakes on activation
  // Set before the call, so a nested request returns at the top.
  c->m_awoken = true;
  c->Awake();
  // Checked again because Awake may have disabled or destroyed the component, deactivated its
  // object, or already caused OnEnable.
  if (!c->m_destroyed && c->m_enabled && !c->m_enableCalled && c->m_gameObject->activeInHierarchy()) {
    c->m_enableCalled = true;
    EnableDelivered(*c);
    c->OnEnable();
  }
}

template <class Fn>
void Scene::ForEachLiveComponent(Fn&& fn) {
  const std::vector<Component*>& all = m_lists[kAllList].items;
  // The count is fixed here, so components created by the callback are not visited in this walk.
  size_t count = all.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = all[i];
    // OnEnable has run and OnDisable not since: awake, enabled and active in the hierarchy, without walking
    // up the parents of every component every time.
    if (c && !c->m_destroyed && c->m_enableCalled) fn(*c);
  }
}

void Scene::EnableDelivered(const Component& component) {
  // A component that has started already needs no further Start pass when it is enabled again.
  if (!component.m_started) m_startsPending = true;
}

void Scene::RunStarts() {
  if (!m_startsPending) return;
  // Cleared first: a component enabled during the pass behind the walk is started next time.
  m_startsPending = false;
  // Creation order; a Start may create components, which join this pass.
  std::vector<Component*>& unstarted = m_lists[kUnstartedList].items;
  for (size_t i = 0; i < unstarted.size(); ++i) {
    Component* c = unstarted[i];
    // Components skipped here stay listed and are started in a pass after they become enabled.
    if (!c || c->m_destroyed || !c->m_enableCalled) continue;
    // Marked and unlisted before the call, because Start may destroy the component and c must not
    // be touched afterwards.
    c->m_started = true;
    Unlist(kUnstartedList, c);
    c->Start();
  }
  CloseHoles(kUnstartedList);
}

void Scene::RunFrameCall(FrameCall call) {
  // Maps a call to its list by offset, so both enums must keep the same order: kFixedUpdate is 1,
  // kUpdateList is 1, and their sum 2 is kFixedUpdateList.
  const auto list = static_cast<ListId>(static_cast<int>(kUpdateList) + static_cast<int>(call));
  std::vector<Component*>& callers = m_lists[list].items;
  // The call's bit in m_lacks, 4 for kLateUpdate. A component with that bit set after its call
  // leaves this list.
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << call);
  const size_t count = callers.size();  // components made during the calls wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = callers[i];
    // OnEnable has run and OnDisable not since: awake, enabled and active in the hierarchy.
    if (!c || c->m_destroyed || !c->m_enableCalled || !c->m_started) continue;
    switch (call) {
      case kUpdate: c->Update(); break;
      case kFixedUpdate: c->FixedUpdate(); break;
      default: c->LateUpdate(); break;
    }
    // A component destroyed by its own call has been cleared from the list; only a live one is asked.
    if (callers[i] == c && (c->m_lacks & bit)) Unlist(list, c);
  }
  CloseHoles(list);
}

void Scene::Update() {
  RunStarts();
  RunFrameCall(kUpdate);
}

void Scene::FixedUpdate() {
  RunStarts();
  RunFrameCall(kFixedUpdate);
}

// Runs no Start pass: a component enabled during Update gets no LateUpdate until it has started.
void Scene::LateUpdate() { RunFrameCall(kLateUpdate); }

void Scene::SendApplicationPause(bool paused) {
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::Destroy(GameObject* object) {
  // Queued as a weak handle, so an object that is gone by the time of the flush, or was queued
  // twice, is skipped.
  if (object) m_pendingDestroyObjects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (component) m_pendingDestroyComponents.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
  if (object && !object->m_destroyed) DestroyNow(object);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The flag goes on the root because Load tests only roots; the whole tree is kept with it.
  Transform* root = &object->transform();
  while (root->parent()) root = root->parent();
  root->gameObject().m_persistent = true;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
  // Copied, because DestroyNow removes entries from m_roots.
  auto roots = m_roots;
  for (GameObject* root : roots)
    if (!root->m_persistent) DestroyNow(root);
  // Carries out destruction still queued before the new objects are built.
  FlushDestroyed();
  BuildScope scope(*this);
  build(*this);
}

void Scene::DestroyNow(GameObject* object) {
  if (object->m_destroyed) return;
  // Set first, so a callback that destroys this object again returns at once.
  object->m_destroyed = true;
  bool wasActive = object->activeInHierarchy();
  for (auto& c : object->m_components) {
    if (c->m_destroyed) continue;
    if (wasActive && c->m_enableCalled) {
      c->m_enableCalled = false;
      c->OnDisable();
    }
    // OnDestroy goes only to components that had their Awake.
    if (c->m_awoken) c->OnDestroy();
    c->m_destroyed = true;
  }
  // A copy is needed because each child erases itself from the list on release. Children go before
  // their parent, so the parent they detach from still exists.
  auto children = object->transform().children();
  for (Transform* child : children) DestroyNow(&child->gameObject());
  ReleaseObject(object);
}

void Scene::ReleaseObject(GameObject* object) {
  object->transform().Detach();
  for (auto& c : object->m_components) Forget(c.get());
  const std::size_t slot = object->m_sceneSlot;
  if (slot < m_objects.size() && m_objects[slot].get() == object) {
    // Deleting expires every Ref to the object and its components. The last object takes the freed slot:
    // the list only owns the objects, their order lives in the hierarchy.
    std::unique_ptr<GameObject> doomed = std::move(m_objects[slot]);
    // With five objects and slot 1 freed, the object from slot 4 moves to slot 1 and its stored
    // slot is updated. The doomed object is deleted at the end of this block, when the list is
    // consistent again.
    if (slot + 1 != m_objects.size()) {
      m_objects[slot] = std::move(m_objects.back());
      m_objects[slot]->m_sceneSlot = slot;
    }
    m_objects.pop_back();
  }
}

void Scene::Enlist(Component* c) {
  // A new component joins every list, including those of frame calls it may turn out to lack.
  for (std::uint8_t id = 0; id < kLists; ++id) {
    std::vector<Component*>& items = m_lists[id].items;
    c->m_slots[id] = static_cast<std::uint32_t>(items.size());
    items.push_back(c);
  }
}

void Scene::Unlist(ListId list, Component* c) {
  ComponentList& l = m_lists[list];
  const std::uint32_t slot = c->m_slots[list];
  // A component that left earlier keeps an old slot number, which may now belong to another, so
  // the entry is compared first.
  if (slot < l.items.size() && l.items[slot] == c) {
    l.items[slot] = nullptr;
    l.holes = true;
  }
}

void Scene::CloseHoles(ListId list) {
  ComponentList& l = m_lists[list];
  if (!l.holes) return;
  std::vector<Component*>& items = l.items;
  size_t kept = 0;
  // Keeps creation order: A, null, B becomes A, B, and B's slot changes from 2 to 1. The write
  // position never passes the read position.
  for (Component* c : items) {
    if (!c) continue;
    c->m_slots[list] = static_cast<std::uint32_t>(kept);
    items[kept++] = c;
  }
  items.resize(kept);
  l.holes = false;
}

// Clears a component about to be deleted from every list.
void Scene::Forget(Component* c) {
  // Must run before the component is deleted, since these lists hold raw pointers.
  for (std::uint8_t id = 0; id < kLists; ++id) Unlist(static_cast<ListId>(id), c);
  std::erase(m_pendingAwake, c);
}

void Scene::FlushDestroyed() {
  // Moved out first, so a component queued by a callback below waits for the next flush. An object
  // queued there still goes in this one, as that queue is taken later.
  auto components = std::move(m_pendingDestroyComponents);
  m_pendingDestroyComponents.clear();
  for (auto& ref : components) {
    Component* c = ref.Get();
    if (!c || c->m_destroyed) continue;
    if (c->m_enableCalled) {
      c->m_enableCalled = false;
      c->OnDisable();
    }
    if (c->m_awoken) c->OnDestroy();
    c->m_destroyed = true;
    Forget(c);
    auto& owned = c->m_gameObject->m_components;
    // Erasing the owning pointer deletes the component and expires its handles.
    owned.erase(std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; }));
  }
  auto objects = std::move(m_pendingDestroyObjects);
  m_pendingDestroyObjects.clear();
  for (auto& ref : objects)
    if (GameObject* object = ref.Get()) DestroyNow(object);
  for (std::uint8_t id = 0; id < kLists; ++id) CloseHoles(static_cast<ListId>(id));
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    // "Canvas/Panel/Btn" looks for "Panel/Btn" under each root named "Canvas" in turn. Unlike a
    // plain name, a path also finds inactive objects.
    for (GameObject* root : m_roots)
      if (root->name() == rootName)
        if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
    return nullptr;
  }
  for (GameObject* object : AllObjects())
    if (object->name() == nameOrPath && object->activeInHierarchy()) return object;
  return nullptr;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> all;
  all.reserve(m_objects.size());
  std::vector<const Transform*> stack;
  // Pushed in reverse, so the first sibling is popped first.
  for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(&(*it)->transform());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    // Skips the whole subtree, as its children are not pushed.
    if (t->gameObject().m_destroyed) continue;
    all.push_back(&t->gameObject());
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return all;
}

CoroutineId Scene::StartCoroutine(Component& owner, Coroutine coroutine) {
  // Takes over the handle; each path below either destroys it or stores it in m_coroutines.
  Coroutine::Handle handle = coroutine.Release();
  if (!handle) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.m_destroyed) {
    DestroyCoroutine(handle);
    return 0;
  }
  CoroutineId id = ++m_lastCoroutineId;
  // The first step runs inside this call. If it already finishes, the returned id matches no
  // listed coroutine.
  if (StepCoroutine(handle, Time::deltaTime(), Time::unscaledDeltaTime(), true)) {
    DestroyCoroutine(handle);
    return id;
  }
  m_coroutines.push_back({id, Ref<Component>(&owner), handle, false});
  return id;
}

void Scene::StopCoroutine(CoroutineId id) {
  for (auto& running : m_coroutines)
    if (running.id == id) running.stopped = true;
}

void Scene::StopCoroutinesOf(const Component& owner) {
  for (auto& running : m_coroutines)
    if (running.owner.Get() == &owner) running.stopped = true;
}

void Scene::RunCoroutines() {
  // Coroutines started during this pass have had their first step and wait for the next pass.
  size_t count = m_coroutines.size();
  for (size_t i = 0; i < count; ++i) {
    // Index access: a coroutine may start others, which appends and can reallocate.
    if (m_coroutines[i].stopped) continue;
    Component* owner = m_coroutines[i].owner.Get();
    // Deactivating the object ends its coroutines for good; merely disabling the component does
    // not.
    if (!owner || owner->m_destroyed || !owner->gameObject().activeInHierarchy()) {
      m_coroutines[i].stopped = true;
      continue;
    }
    Coroutine::Handle handle = m_coroutines[i].handle;
    if (StepCoroutine(handle, Time::deltaTime(), Time::unscaledDeltaTime(), false)) m_coroutines[i].stopped = true;
  }
  // Stable, so the remaining coroutines keep running in the order they were started.
  auto finished = std::stable_partition(m_coroutines.begin(), m_coroutines.end(), [](const auto& r) { return !r.stopped; });
  for (auto it = finished; it != m_coroutines.end(); ++it) DestroyCoroutine(it->handle);
  m_coroutines.erase(finished, m_coroutines.end());
}

}  // namespace engine
