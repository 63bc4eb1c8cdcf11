#pragma once
// Observer of one reward box, given to ZTBoxView::Triggered.
#include "rewardsdk/ui/ZTRedDismissReason.h"

class ZTRedLifeDelegate {
 public:
  virtual ~ZTRedLifeDelegate() = default;
  virtual void OnFailed(ZTRedDismissReason dismissReason) = 0;
  virtual void OnShow() = 0;
  virtual void OnOpen() = 0;
  virtual void OnDestory(ZTRedDismissReason dismissReason) = 0;
};
