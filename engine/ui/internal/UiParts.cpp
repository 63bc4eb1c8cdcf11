/*
 * Caches each object's components sorted by role, keyed by the object's address. PartsOf checks
 * the stored weak references against the live component list on each call and sorts again on a
 * mismatch, so nobody has to report a change. The cache is one unguarded static map, so calls must
 * not overlap between threads.
 */
#include "engine/ui/internal/UiParts.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Entry {
  Ref<GameObject> owner;
  std::vector<Ref<Component>> components;  // the list the parts were sorted from
  UiParts parts;
};

std::unordered_map<const GameObject*, Entry>& Entries() {
  static std::unordered_map<const GameObject*, Entry> entries;
  return entries;
}

// Same components as when sorted; a destroyed one reads empty even if its memory was reused.
bool StillMatches(const Entry& entry, const GameObject& object) {
  // A new object may sit at a dead one's address; the owner reference tells them apart.
  if (entry.owner.Get() != &object) return false;
  const auto& current = object.components();
  if (current.size() != entry.components.size()) return false;
  for (size_t i = 0; i < current.size(); ++i)
    if (entry.components[i].Get() != current[i].get()) return false;
  return true;
}

void Sort(Entry& entry, const GameObject& object) {
  entry.owner = Ref<GameObject>(const_cast<GameObject*>(&object));
  entry.components.clear();
  entry.parts = UiParts{};
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    entry.components.emplace_back(c);
    if (auto* rect = dynamic_cast<RectTransform*>(c)) entry.parts.rect = rect;
    else if (auto* canvas = dynamic_cast<Canvas*>(c)) entry.parts.canvas = canvas;
    else if (auto* group = dynamic_cast<CanvasGroup*>(c)) entry.parts.groups.push_back(group);
    else if (auto* mask = dynamic_cast<RectMask*>(c)) entry.parts.masks.push_back(mask);
    else if (auto* graphic = dynamic_cast<Graphic*>(c)) entry.parts.graphics.push_back(graphic);
    // Tested outside the else chain because a component can be a layout controller as well as one
    // of the kinds above.
    if (auto* controller = dynamic_cast<ILayoutController*>(c)) entry.parts.controllers.push_back({c, controller});
  }
}

void DropDeadEntries() {
  std::erase_if(Entries(), [](const auto& item) { return !item.second.owner; });
}

}  // namespace

// The reference survives the adding of other objects, since unordered_map does not move its
// elements, but a later call for the same object may rewrite the contents.
const UiParts& PartsOf(const GameObject& object) {
  auto& entries = Entries();
  auto it = entries.find(&object);
  if (it != entries.end() && StillMatches(it->second, object)) return it->second.parts;
  if (it == entries.end()) {
    // Sweeps only when a new object arrives at a multiple of 1024 entries, which spreads the cost
    // of the full scan.
    if (entries.size() >= 1024 && entries.size() % 1024 == 0) DropDeadEntries();
    it = entries.try_emplace(&object).first;
  }
  Sort(it->second, object);
  return it->second.parts;
}

}  // namespace engine
