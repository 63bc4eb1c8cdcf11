/*
 * Describes the visitor that a login returns inside LoginResponseData. Only `age` is a number:
 * `setCurrencyCount`, `createTime` and `now` are text and must be parsed before any arithmetic.
 * The balances are a list that starts empty, so check its size before taking an element.
 */
#pragma once
// The logged-in visitor. `uid` is the id handed to the event tracker.
#include <cstdint>
#include <string>
#include <vector>

#include "rewardsdk/wire/records/BalanceInfo.h"

struct UserInfo {
  std::string gender;
  std::int32_t age = 0;
  std::string country;
  std::string currency;
  std::string setCurrencyCount;
  std::string timezone;
  std::string invitationCode;
  std::string createTime;
  std::string uid;
  std::string uk;
  std::string now;
  std::vector<BalanceInfo> balanceInfos;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("gender", self.gender);
    v.Field("age", self.age);
    v.Field("country", self.country);
    v.Field("currency", self.currency);
    v.Field("setCurrencyCount", self.setCurrencyCount);
    v.Field("timezone", self.timezone);
    v.Field("invitationCode", self.invitationCode);
    v.Field("createTime", self.createTime);
    v.Field("uid", self.uid);
    v.Field("uk", self.uk);
    v.Field("now", self.now);
    v.Field("balanceInfos", self.balanceInfos);
  }
};
