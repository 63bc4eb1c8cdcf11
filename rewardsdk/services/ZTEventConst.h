#pragma once
// The reward SDK's event identifiers on the event router, with the arguments their handlers take.
class ZTEventConst {
 public:
  static constexpr int LoginComplete = 1;         // (bool success, std::optional<UserInfo> userInfo)
  static constexpr int FetchChannelComplete = 2;  // no arguments
};
