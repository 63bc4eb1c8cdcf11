/*
 * Lists the app, device and user facts of a strategy request and hands them to a visitor in the
 * order of declaration. Written out and enciphered, the record becomes the `data` string of
 * StrategyBody. Everything but `biz_action` is an optional string, so a fact that was never set
 * differs from an empty one.
 */
#pragma once
// Data record of the strategy requests; built once and reused, its `biz_action` only grows.
#include <optional>
#include <string>

#include "rewardsdk/wire/TextMap.h"

struct StrategyDataBody {
  std::optional<std::string> server_flag;
  std::optional<std::string> app_secret;
  std::optional<std::string> google_id;
  std::optional<std::string> idfa_id;
  std::optional<std::string> android_id;
  std::optional<std::string> channel_code;
  std::optional<std::string> user_id;
  std::optional<std::string> business_codes;
  std::optional<std::string> sdk_version_name;
  std::optional<std::string> bat_id;
  std::optional<std::string> brand;
  std::optional<std::string> country_code_client;
  std::optional<std::string> country;
  std::optional<std::string> model;
  std::optional<std::string> os_version_name;
  std::optional<std::string> product_version_code;
  std::optional<std::string> product_version_name;
  std::optional<std::string> platform;
  // A map rather than fixed members, so new keys need no change to this record. As the record is
  // reused, an entry added for one request is still there in the next.
  TextMap biz_action;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("server_flag", self.server_flag);
    v.Field("app_secret", self.app_secret);
    v.Field("google_id", self.google_id);
    v.Field("idfa_id", self.idfa_id);
    v.Field("android_id", self.android_id);
    v.Field("channel_code", self.channel_code);
    v.Field("user_id", self.user_id);
    v.Field("business_codes", self.business_codes);
    v.Field("sdk_version_name", self.sdk_version_name);
    v.Field("bat_id", self.bat_id);
    v.Field("brand", self.brand);
    v.Field("country_code_client", self.country_code_client);
    v.Field("country", self.country);
    v.Field("model", self.model);
    v.Field("os_version_name", self.os_version_name);
    v.Field("product_version_code", self.product_version_code);
    v.Field("product_version_name", self.product_version_name);
    v.Field("platform", self.platform);
    v.Field("biz_action", self.biz_action);
  }
};
