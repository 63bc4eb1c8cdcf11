/*
 * Holds the login token and the visitor's record; `userInfo` can be absent, whereas a missing
 * token shows only as an empty string.
 */
#pragma once
// Payload of the visitor login.
#include <optional>
#include <string>

#include "rewardsdk/wire/records/UserInfo.h"

struct LoginResponseData {
  std::string token;
  std::optional<UserInfo> userInfo;
  std::string uk;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("token", self.token);
    v.Field("userInfo", self.userInfo);
    v.Field("uk", self.uk);
  }
};
