#pragma once
// Base of every view of the reward SDK, generic over the view's own type so each type keeps its live
// instance. The view type names itself with kViewName, which is also the name of its template
// ("ZTViews/" + kViewName):
//   class ZTBoxView : public ZTView<ZTBoxView> { public: static constexpr const char* kViewName = "ZTBoxView"; };
//   if (!ZTBoxView::Instance()) ZTCanvas::Instance()->AddView<ZTBoxView>();
#include <string_view>

#include "rewardsdk/ui/ZTViewBase.h"

template <class T>
class ZTView : public ZTViewBase {
 public:
  // The most recently made view of this type; null before the first and once it is destroyed.
  static T* Instance() { return static_cast<T*>(_instance.Get()); }

  std::string_view TypeName() const override { return T::kViewName; }

 protected:
  // A view is the instance of its type from the moment it is made.
  ZTView() { _instance = engine::Ref<ZTViewBase>(this); }

 private:
  static inline engine::Ref<ZTViewBase> _instance;
};
