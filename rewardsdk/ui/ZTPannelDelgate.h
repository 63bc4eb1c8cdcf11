#pragma once
// Observer of a sliding panel: told at the start of every show and at the end of every hide.
class ZTPannelDelgate {
 public:
  virtual ~ZTPannelDelgate() = default;
  virtual void DidShow() = 0;
  virtual void DidHide() = 0;
};
