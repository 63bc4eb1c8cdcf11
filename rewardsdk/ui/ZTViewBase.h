#pragma once
// The part of ZTView<T> that does not depend on T: the view tree. Children are held by weak handles, so a
// child destroyed some other way simply drops out of the list.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/ui/IZTView.h"

class ZTViewBase : public engine::Component, public IZTView {
 public:
  // Set on the view's template: whether the back key may close it.
  bool canRemoveByEscape = false;
  // Children in the order they were adopted; toasts are never recorded.
  std::vector<engine::Ref<ZTViewBase>> subViews;

  // The view type's plain name ("ZTBoxView"), which is also the name of its template.
  virtual std::string_view TypeName() const = 0;

  void Dismiss() override;
  void RemoveSubview(IZTView* view) override;
  void AddSubview(IZTView* view) override;
  void RemoveFromSuperView() override;
  engine::GameObject* GetGameObject() override { return &gameObject(); }
  void SetParent(IZTView* view) override;
  IZTView* GetParetn() override { return parentView.Get(); }

  // The last live child, or null.
  ZTViewBase* TopSubview();

 protected:
  engine::Ref<ZTViewBase> parentView;
};
