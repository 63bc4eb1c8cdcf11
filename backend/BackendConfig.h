#pragma once
// Settings of the reference reward backend. The shared keys use the member names of the game's settings
// record (appKey, appToken, PPPPP, VVVVV, strategyKeySalt); the sections for envelopes, withdrawal options,
// withdrawals and strategies have sound defaults when absent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class BackendConfig {
 public:
  struct Envelopes {
    double minAmount = 0.05;  // dollars offered by one reward box, drawn uniformly in [min, max]
    double maxAmount = 0.30;
    int normalInterval = 60;     // seconds between boxes once a box was opened
    int unclaimedInterval = 30;  // seconds between boxes while one is pending
    bool requireVideo = true;    // a box opens after a rewarded video when the device has one loaded
  };
  struct WithdrawOption {
    std::string id;
    int type = 8;  // asset type paid from: 8 cash to PayPal, others coins for a gift card
    double amount = 0.0;
    std::string paymentType = "PayPal";
    std::string assetType = "USD";
    std::string symbol = "$";
    double coinAmount = 1.0;  // coins needed for a gift card: amount / coinAmount * 1000
    int times = 0;            // 1: usable once per user; anything else: without limit
  };
  struct Withdrawals {
    int settleDelaySeconds = 60;              // a withdrawal stays under review this long
    std::vector<std::string> failedAccounts;  // payout accounts that the payout refuses (refunded)
  };
  struct Strategy {
    std::string business_code;
    std::string source = "met";              // "expt" (experiments) or "met" (the fallback path)
    std::vector<std::string> channels{"*"};  // "*" matches any; a named channel wins over it
    std::string version_id = "1";
    std::vector<std::pair<std::string, std::string>> variables;  // var_key, var_value
  };

  std::string appKey;
  std::string appToken;
  std::string PPPPP;
  std::string VVVVV;
  std::string strategyKeySalt;
  Envelopes envelopes;
  std::vector<WithdrawOption> withdrawOptions = DefaultWithdrawOptions();
  Withdrawals withdrawals;
  std::vector<Strategy> strategies = DefaultStrategies();

  // Nothing, with the reason, for JSON that is not a config object or has a malformed section.
  static std::optional<BackendConfig> FromJson(const nlohmann::json& json, std::string& error);
  static std::optional<BackendConfig> Load(const std::filesystem::path& file, std::string& error);
  // Empty when the keys can serve requests; otherwise which one is missing or of the wrong size.
  std::string CheckKeys() const;

  static std::vector<WithdrawOption> DefaultWithdrawOptions();
  static std::vector<Strategy> DefaultStrategies();
};
