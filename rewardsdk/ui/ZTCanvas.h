#pragma once
// The root of every view of the reward SDK: a canvas above the game's interface that lives for the whole
// run. Views are made from their templates and adopted by it; the back key closes the top one that
// allows it.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "rewardsdk/ui/PrefabManager.h"
#include "rewardsdk/ui/ZTView.h"

class ZTCanvas : public ZTView<ZTCanvas> {
 public:
  static constexpr const char* kViewName = "ZTCanvas";
  // Above the game's HUD (sorting order 0) and below its panels (10), so the floating button never covers
  // the skin shop; toasts draw at 100 above this, over everything of the game's.
  static constexpr int kSortingOrder = 5;

  // A new view of type T from its template, adopted by the canvas unless `god`; null when the template
  // is missing or lacks a T.
  template <class T>
  T* AddView(bool god = false) {
    T* view = Create<T>();
    if (view && !god) AddSubview(view);
    return view;
  }

  template <class T>
  static T* Create() {
    engine::GameObject* object = PrefabManager::New(T::kViewName);
    if (!object) return nullptr;
    T* view = object->GetComponent<T>();
    if (!view) {
      engine::log::Error("template ZTViews/{} has no {} on its root", T::kViewName, T::kViewName);
      object->scene().Destroy(object);
    }
    return view;
  }

  // The host's back key: false with no view open; otherwise the top view is asked to close (it may
  // refuse) and the key counts as taken.
  static bool OnEscapeClicked();

  void Awake() override;
};
