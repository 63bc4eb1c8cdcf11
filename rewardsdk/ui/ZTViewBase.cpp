/*
 * Keeps the view tree in step with the transform tree: adopting a child records it and reparents
 * its object, while removal goes through the parent, which drops the handle and destroys the
 * object.
 */
#include "rewardsdk/ui/ZTViewBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

ZTViewBase* AsView(IZTView* view) { return dynamic_cast<ZTViewBase*>(view); }

}  // namespace

void ZTViewBase::Dismiss() {
  if (canRemoveByEscape) RemoveFromSuperView();
}

void ZTViewBase::RemoveSubview(IZTView* view) {
  ZTViewBase* child = AsView(view);
  if (!child) return;
  std::erase_if(subViews, [child](const engine::Ref<ZTViewBase>& v) { return !v || v.Get() == child; });
  gameObject().scene().Destroy(&child->gameObject());
}

void ZTViewBase::AddSubview(IZTView* view) {
  ZTViewBase* child = AsView(view);
  if (!child) return;
  // Leaving toasts out keeps TopSubview, and so the back key, from picking one.
  if (child->TypeName().find("Toast") == std::string_view::npos) subViews.emplace_back(child);
  child->SetParent(this);
  child->transform().SetParent(&transform(), false);
}

void ZTViewBase::RemoveFromSuperView() {
  // A view without a parent stays as it is.
  if (IZTView* parent = GetParetn()) parent->RemoveSubview(this);
}

void ZTViewBase::SetParent(IZTView* view) { parentView = engine::Ref<ZTViewBase>(AsView(view)); }

ZTViewBase* ZTViewBase::TopSubview() {
  std::erase_if(subViews, [](const engine::Ref<ZTViewBase>& v) { return !v; });
  return subViews.empty() ? nullptr : subViews.back().Get();
}
