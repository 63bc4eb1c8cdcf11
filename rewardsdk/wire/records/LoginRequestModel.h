/*
 * Puts the visitor's identifiers on top of the base request. Each one is an optional string, so a
 * value that is missing stays distinct from one that is empty.
 */
#pragma once
// Visitor login body; identifiers the platform does not supply are sent as null.
#include <optional>
#include <string>

#include "rewardsdk/wire/records/BaseRequest.h"

struct LoginRequestModel : BaseRequest {
  std::optional<std::string> country;
  std::optional<std::string> appkey;
  std::optional<std::string> gaid;
  std::optional<std::string> aid;
  std::optional<std::string> timezone;
  std::optional<std::string> idfa;
  std::optional<std::string> platform;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("country", self.country);
    v.Field("appkey", self.appkey);
    v.Field("gaid", self.gaid);
    v.Field("aid", self.aid);
    v.Field("timezone", self.timezone);
    v.Field("idfa", self.idfa);
    v.Field("platform", self.platform);
    // Visited last, so the base members follow the login's own.
    BaseRequest::Members(self, v);
  }
};
