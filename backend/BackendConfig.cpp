/*
 * Turns the backend's JSON settings into a checked BackendConfig. A config starts out with its
 * built-in defaults, and each key found in the JSON overwrites one of them, so a short file is
 * enough. Load parses the file and hands the tree to FromJson, which reads section by section
 * through Take, ReadOption and ReadStrategy and stops at the first problem, leaving its reason in
 * `error`. The shared keys may be absent at that stage; CheckKeys is a separate step to call
 * before serving requests.
 */
#include "backend/BackendConfig.h"

#include <fstream>
#include <tuple>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Reads `key` of `object` into `out` when present; false (with the reason) when it has the wrong kind.
template <class T>
bool Take(const json& object, const char* key, T& out, const std::string& where, std::string& error) {
  const auto it = object.find(key);
  // An absent key and an explicit null both count as success and leave the default in `out`.
  if (it == object.end() || it->is_null()) return true;
  bool ok = false;
  // The kind is tested before get, which would throw on a mismatch or convert silently. Integers
  // are strict: 60 fits an int field but 60.0 does not, while a floating-point field accepts both.
  if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
  else if constexpr (std::is_same_v<T, bool>) ok = it->is_boolean();
  else if constexpr (std::is_integral_v<T>) ok = it->is_number_integer();
  else if constexpr (std::is_floating_point_v<T>) ok = it->is_number();
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    ok = it->is_array();
    // On a value that is no array `ok` is already false and stays so; an empty list passes.
    for (const auto& item : *it) ok = ok && item.is_string();
  }
  if (!ok) {
    error = where + key + " has the wrong kind of value";
    return false;
  }
  // Reached only after the kind matched, so a rejected value never changes `out`.
  out = it->get<T>();
  return true;
}

bool ReadOption(const json& item, BackendConfig::WithdrawOption& option, const std::string& where,
                std::string& error) {
  if (!item.is_object()) {
    error = where + " is not an object";
    return false;
  }
  const std::string w = where + ".";
  // The chain stops at the first bad field, so `error` names that one, for example
  // "withdrawOptions[2].amount has the wrong kind of value".
  if (!(Take(item, "id", option.id, w, error) && Take(item, "type", option.type, w, error) &&
        Take(item, "amount", option.amount, w, error) && Take(item, "paymentType", option.paymentType, w, error) &&
        Take(item, "assetType", option.assetType, w, error) && Take(item, "symbol", option.symbol, w, error) &&
        Take(item, "coinAmount", option.coinAmount, w, error) && Take(item, "times", option.times, w, error)))
    return false;
  // An omitted amount is still 0 here and is refused. An omitted coinAmount is 1 and passes; an
  // explicit 0 is refused for coin options because the price in coins divides by it, and tolerated
  // for type 8.
  if (option.id.empty() || option.amount <= 0.0 || (option.type != 8 && option.coinAmount <= 0.0)) {
    error = where + " needs an id, a positive amount and, for coins, a positive coinAmount";
    return false;
  }
  return true;
}

bool ReadStrategy(const json& item, BackendConfig::Strategy& strategy, const std::string& where, std::string& error) {
  if (!item.is_object()) {
    error = where + " is not an object";
    return false;
  }
  const std::string w = where + ".";
  if (!(Take(item, "business_code", strategy.business_code, w, error) && Take(item, "source", strategy.source, w, error) &&
        Take(item, "channels", strategy.channels, w, error) && Take(item, "version_id", strategy.version_id, w, error)))
    return false;
  // An omitted source passes as "expt", whereas business_code has no usable default and must be
  // given.
  if (strategy.business_code.empty() || (strategy.source != "met" && strategy.source != "expt")) {
    error = where + " needs a business_code and a source of \"met\" or \"expt\"";
    return false;
  }
  // Variables are read by hand because each is an object, a shape Take does not handle. They are
  // appended in file order.
  if (const auto variables = item.find("variables"); variables != item.end()) {
    if (!variables->is_array()) {
      error = where + ".variables is not a list";
      return false;
    }
    for (const auto& variable : *variables) {
      if (!variable.is_object() || !variable.contains("var_key") || !variable["var_key"].is_string()) {
        error = where + ".variables needs objects with a var_key";
        return false;
      }
      const json& value = variable.value("var_value", json(""));
      // Values are kept as text. A JSON string is stored without its quotes, and anything else as
      // its compact JSON, so both "1" and 1 end up as 1; a missing var_value becomes empty text.
      strategy.variables.emplace_back(variable["var_key"].get<std::string>(),
                                      value.is_string() ? value.get<std::string>() : value.dump());
    }
  }
  return true;
}

}  // namespace

// Works on a local config that is returned only once every section has passed, so a caller never
// sees a half-read one. Keys it does not know are ignored. `error` should be empty on entry, since
// the section checks fill in their general message only when Take has left none.
std::optional<BackendConfig> BackendConfig::FromJson(const json& root, std::string& error) {
  if (!root.is_object()) {
    error = "the config is not a JSON object";
    return std::nullopt;
  }
  BackendConfig config;
  if (!(Take(root, "appKey", config.appKey, "", error) && Take(root, "appToken", config.appToken, "", error) &&
        Take(root, "PPPPP", config.PPPPP, "", error) && Take(root, "VVVVV", config.VVVVV, "", error) &&
        Take(root, "strategyKeySalt", config.strategyKeySalt, "", error)))
    return std::nullopt;

  if (const auto e = root.find("envelopes"); e != root.end()) {
    const std::string w = "envelopes.";
    // The object test must come first: looking up a key in a list or number finds nothing, so Take
    // would report success and the malformed section would pass as all defaults.
    if (!e->is_object() || !(Take(*e, "minAmount", config.envelopes.minAmount, w, error) &&
                             Take(*e, "maxAmount", config.envelopes.maxAmount, w, error) &&
                             Take(*e, "normalInterval", config.envelopes.normalInterval, w, error) &&
                             Take(*e, "unclaimedInterval", config.envelopes.unclaimedInterval, w, error) &&
                             Take(*e, "requireVideo", config.envelopes.requireVideo, w, error) &&
                             Take(*e, "dailyCap", config.envelopes.dailyCap, w, error) &&
                             Take(*e, "intervalTolerance", config.envelopes.intervalTolerance, w, error))) {
      if (error.empty()) error = "envelopes is not an object";
      return std::nullopt;
    }
    // The check runs on the merged values, not just the ones given: a file that sets only
    // minAmount to 0.5 is refused, because maxAmount is still 0.30.
    if (config.envelopes.minAmount <= 0.0 || config.envelopes.maxAmount < config.envelopes.minAmount) {
      error = "envelopes needs 0 < minAmount <= maxAmount";
      return std::nullopt;
    }
    if (config.envelopes.normalInterval < 0 || config.envelopes.unclaimedInterval < 0 ||
        config.envelopes.dailyCap < 0.0 || config.envelopes.intervalTolerance < 0.0) {
      error = "envelopes needs intervals, dailyCap and intervalTolerance of 0 or more";
      return std::nullopt;
    }
  }
  if (const auto o = root.find("withdrawOptions"); o != root.end()) {
    if (!o->is_array()) {
      error = "withdrawOptions is not a list";
      return std::nullopt;
    }
    // A list in the file replaces the built-in options instead of adding to them, so an empty list
    // leaves none.
    config.withdrawOptions.clear();
    for (size_t i = 0; i < o->size(); ++i) {
      WithdrawOption option;
      if (!ReadOption((*o)[i], option, "withdrawOptions[" + std::to_string(i) + "]", error)) return std::nullopt;
      config.withdrawOptions.push_back(option);
    }
  }
  if (const auto w = root.find("withdrawals"); w != root.end()) {
    const std::string where = "withdrawals.";
    if (!w->is_object() ||
        !(Take(*w, "settleDelaySeconds", config.withdrawals.settleDelaySeconds, where, error) &&
          Take(*w, "settleEverySeconds", config.withdrawals.settleEverySeconds, where, error) &&
          Take(*w, "failedAccounts", config.withdrawals.failedAccounts, where, error))) {
      if (error.empty()) error = "withdrawals is not an object";
      return std::nullopt;
    }
    // Zero is valid for both: no review delay, and settling only on requests.
    if (config.withdrawals.settleDelaySeconds < 0 || config.withdrawals.settleEverySeconds < 0.0) {
      error = "withdrawals needs settleDelaySeconds and settleEverySeconds of 0 or more";
      return std::nullopt;
    }
  }
  if (const auto t = root.find("tokens"); t != root.end()) {
    if (!t->is_object() || !Take(*t, "lifetimeDays", config.tokens.lifetimeDays, "tokens.", error)) {
      if (error.empty()) error = "tokens is not an object";
      return std::nullopt;
    }
    if (config.tokens.lifetimeDays <= 0) {
      error = "tokens.lifetimeDays must be positive";
      return std::nullopt;
    }
  }
  if (const auto r = root.find("replays"); r != root.end()) {
    if (!r->is_object() || !(Take(*r, "windowSeconds", config.replays.windowSeconds, "replays.", error) &&
                             Take(*r, "perUser", config.replays.perUser, "replays.", error))) {
      if (error.empty()) error = "replays is not an object";
      return std::nullopt;
    }
    if (config.replays.windowSeconds <= 0 || config.replays.perUser <= 0) {
      error = "replays needs a positive windowSeconds and perUser";
      return std::nullopt;
    }
  }
  if (const auto v = root.find("server"); v != root.end()) {
    const std::string w = "server.";
    Server& server = config.server;
    if (!v->is_object() || !(Take(*v, "threads", server.threads, w, error) &&
                             Take(*v, "keepAliveRequests", server.keepAliveRequests, w, error) &&
                             Take(*v, "keepAliveSeconds", server.keepAliveSeconds, w, error) &&
                             Take(*v, "headerTimeoutSeconds", server.headerTimeoutSeconds, w, error) &&
                             Take(*v, "bodyTimeoutSeconds", server.bodyTimeoutSeconds, w, error) &&
                             Take(*v, "backlog", server.backlog, w, error))) {
      if (error.empty()) error = "server is not an object";
      return std::nullopt;
    }
    // Zero threads is allowed because it asks for the automatic count; the other limits must be
    // positive, as a connection needs at least one request and some time to send it.
    if (server.threads < 0 || server.threads > 1024 || server.keepAliveRequests < 1 || server.backlog < 1 ||
        server.keepAliveSeconds <= 0.0 || server.headerTimeoutSeconds <= 0.0 || server.bodyTimeoutSeconds <= 0.0) {
      error = "server needs threads from 0 to 1024, and positive keep-alive, time-out and backlog values";
      return std::nullopt;
    }
  }
  if (const auto s = root.find("strategies"); s != root.end()) {
    if (!s->is_array()) {
      error = "strategies is not a list";
      return std::nullopt;
    }
    config.strategies.clear();
    for (size_t i = 0; i < s->size(); ++i) {
      Strategy strategy;
      strategy.channels.clear();
      if (!ReadStrategy((*s)[i], strategy, "strategies[" + std::to_string(i) + "]", error)) return std::nullopt;
      // Absent, null and empty channel lists all end up here and mean any channel.
      if (strategy.channels.empty()) strategy.channels.push_back("*");
      config.strategies.push_back(strategy);
    }
  }
  return config;
}

std::optional<BackendConfig> BackendConfig::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  // The arguments after the stream mean no callback, no exceptions and comments allowed. A syntax
  // error or an empty file therefore gives a discarded value, which is tested next, instead of a
  // throw.
  const json root = json::parse(in, nullptr, false, true);
  if (root.is_discarded()) {
    error = file.string() + " is not JSON";
    return std::nullopt;
  }
  return FromJson(root, error);
}

// Reports the first problem only, in the order below. FromJson does not call this, so a config
// without keys loads successfully and fails here. Sizes count bytes, so a non-ASCII character
// takes more than one.
std::string BackendConfig::CheckKeys() const {
  if (appKey.empty()) return "appKey is empty";
  if (appToken.empty()) return "appToken is empty";
  if (PPPPP.size() != 16 && PPPPP.size() != 24 && PPPPP.size() != 32) return "PPPPP needs 16, 24 or 32 characters";
  if (VVVVV.size() != 16) return "VVVVV needs 16 characters";
  if (strategyKeySalt.empty()) return "strategyKeySalt is empty";
  return std::string();
}

std::vector<BackendConfig::WithdrawOption> BackendConfig::DefaultWithdrawOptions() {
  std::vector<WithdrawOption> options;
  // A small first cash-out, usable once, then the regular amounts.
  for (const auto& [id, amount, times] : {std::tuple{"paypal-1", 1.0, 1}, std::tuple{"paypal-10", 10.0, 0},
                                          std::tuple{"paypal-20", 20.0, 0}, std::tuple{"paypal-50", 50.0, 0}}) {
    // Type, payment type, asset type and symbol keep their declared defaults, which makes these
    // cash options paid through PayPal.
    WithdrawOption option;
    option.id = id;
    option.amount = amount;
    option.times = times;
    options.push_back(option);
  }
  WithdrawOption giftCard;
  giftCard.id = "amazon-5";
  giftCard.type = 0;
  giftCard.amount = 5.0;
  giftCard.paymentType = "Amazon";
  // At this rate the 5 dollar card costs 5 / 1 * 1000 = 5000 coins.
  giftCard.coinAmount = 1.0;
  options.push_back(giftCard);
  return options;
}

// Each entry has one variable whose key equals its business_code. The first value is JSON held as
// text, the same form ReadStrategy produces when a config file gives that value as an object.
std::vector<BackendConfig::Strategy> BackendConfig::DefaultStrategies() {
  // On the path clients ask first: a "met" answer is their fallback, and reaching it logs an error.
  return {
      Strategy{"insstrategy", "expt", {"*"}, "1", {{"insstrategy", R"({"begin":2,"interval":1,"rate":100})"}}},
      Strategy{"4", "expt", {"*"}, "1", {{"4", "1"}}},
      Strategy{"RewardModel", "expt", {"*"}, "1", {{"RewardModel", "1"}}},
  };
}
