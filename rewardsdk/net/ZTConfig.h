#pragma once
// The reward SDK's settings record "ZTConfig": keys, base URLs, placements, support address, flags.
// Base URLs set to "embedded" name a backend the program runs in this process; the shared secrets left empty
// then come from that backend's host (see ZTBackendHost).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/WebRequest.h"

class ZTConfig {
 public:
  std::string appKey;
  std::string appToken;
  std::string adKey;
  std::string redAdId;
  std::string email;
  bool debug = false;
  bool logDisable = false;
  std::string vornUrl;
  std::string gameUrl;
  std::string strategyUrl;
  std::string af;
  std::string PPPPP;
  std::string VVVVV;
  std::string strategyKeySalt;
  std::string caFile;  // CA file that HTTPS answers are checked against; empty: the system store
  // A longer answer fails its request (a service gone wrong, or someone in between, must not exhaust the game).
  std::int64_t maxAnswerBytes = static_cast<std::int64_t>(engine::kDefaultMaxResponseBytes);

  static constexpr std::string_view kEmbedded = "embedded";

  // Loaded from the settings record on first use and cached for the process; null (after one log line) when
  // the record is missing or malformed.
  static const ZTConfig* Instance();
  // Installs a record in place of the cached one; Reset makes the next Instance() load again.
  static void Use(ZTConfig config);
  static void Reset();

  bool UsesEmbeddedBackend() const;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("appKey", self.appKey);
    v.Field("appToken", self.appToken);
    v.Field("adKey", self.adKey);
    v.Field("redAdId", self.redAdId);
    v.Field("email", self.email);
    v.Field("debug", self.debug);
    v.Field("logDisable", self.logDisable);
    v.Field("vornUrl", self.vornUrl);
    v.Field("gameUrl", self.gameUrl);
    v.Field("strategyUrl", self.strategyUrl);
    v.Field("af", self.af);
    v.Field("PPPPP", self.PPPPP);
    v.Field("VVVVV", self.VVVVV);
    v.Field("strategyKeySalt", self.strategyKeySalt);
    v.Field("caFile", self.caFile);
    v.Field("maxAnswerBytes", self.maxAnswerBytes);
  }
};
