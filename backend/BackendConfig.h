#pragma once
// Settings of the reference reward backend. The shared keys use the member names of the game's settings
// record (appKey, appToken, PPPPP, VVVVV, strategyKeySalt); the sections for envelopes, withdrawal options,
// withdrawals, strategies, tokens, replays and the HTTP server have sound defaults when absent.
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
    double dailyCap = 5.0;           // dollars of envelopes (doublings included) one user is paid per UTC day
    double intervalTolerance = 3.0;  // seconds a `finished` may come early on normalInterval, for latency
  };
  struct Tokens {
    int lifetimeDays = 30;  // a login token stops working this long after the login, on the backend's clock
  };
  struct Replays {
    int windowSeconds = 86400;  // how long a money-moving request is remembered, so a repeat is answered again
    int perUser = 1000;         // and at most this many of one user's
  };
  struct Server {
    int threads = 0;                    // worker threads, one per open connection; 0: four per core, at least 32
    int keepAliveRequests = 100;        // requests one connection may carry before it is closed
    double keepAliveSeconds = 2.0;      // an idle connection is closed after this long
    double headerTimeoutSeconds = 3.0;  // a request line and headers must have arrived within this time
    double bodyTimeoutSeconds = 3.0;    // and then the body within this time
    int backlog = 1024;                 // connections the kernel queues before the server accepts them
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
    double settleEverySeconds = 5.0;          // how often each instance settles what is due; 0: only on requests
    std::vector<std::string> failedAccounts;  // payout accounts that the payout refuses (refunded)
  };
  struct Strategy {
    std::string business_code;
    std::string source = "expt";             // "expt" (experiments, asked first) or "met" (the fallback path)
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
  Tokens tokens;
  Replays replays;
  Server server;

  // Nothing, with the reason, for JSON that is not a config object or has a malformed section.
  static std::optional<BackendConfig> FromJson(const nlohmann::json& json, std::string& error);
  static std::optional<BackendConfig> Load(const std::filesystem::path& file, std::string& error);
  // Empty when the keys can serve requests; otherwise which one is missing or of the wrong size.
  std::string CheckKeys() const;

  static std::vector<WithdrawOption> DefaultWithdrawOptions();
  static std::vector<Strategy> DefaultStrategies();
};
