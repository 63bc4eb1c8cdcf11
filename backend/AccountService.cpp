/*
 * Answers the account endpoints over HTTP: a handler opens the request through the envelope,
 * identifies the caller, reads or changes the store, and replies with a wire record. The envelope
 * sends the refusal itself when opening or authorising fails, so a handler then just returns.
 * Money is held in integer hundredths and becomes floating point only in records. Withdrawals are
 * filed inside a transaction and end later in SettleDue, which runs both from the periodic
 * SettleDueWithdrawals and before a user's balances, listings or new withdrawal are handled, so
 * callers see due withdrawals already ended.
 */
#include "backend/AccountService.h"

#include <algorithm>
#include <cmath>

#include "rewardsdk/wire/SecureRandom.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/AccountResponse.h"
#include "rewardsdk/wire/records/LoginRequestModel.h"
#include "rewardsdk/wire/records/LoginResponse.h"
#include "rewardsdk/wire/records/WithdrawHistoryResponseModel.h"
#include "rewardsdk/wire/records/WithdrawLimitResponseModel.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"
#include "rewardsdk/wire/records/WithdrawResponseModel.h"

namespace {

// Asset types (8 for dollars, 0 for coins) and end states of a withdrawal, which stays at status 0
// until it is settled. They are stored in rows, and BackendAdmin uses the same numbers as
// literals, so they must change together.
constexpr int kCash = 8;
constexpr int kCoins = 0;
constexpr int kFailed = 2;
constexpr int kSettled = 3;

// Rounds instead of truncating because decimal amounts are rarely exact in binary: 0.29 * 100
// comes out just under 29 and would be cut to 28.
std::int64_t Hundredths(double amount) { return std::llround(amount * 100.0); }
float Amount(std::int64_t hundredths) { return static_cast<float>(static_cast<double>(hundredths) / 100.0); }

// Takes the first usable id in the order idfa, aid, gaid; an empty one or one over 256 characters
// is passed over. The prefix keeps equal ids of different kinds apart: no idfa and aid "42" gives
// "aid:42". An empty result means no usable id.
std::string Visitor(const LoginRequestModel& login) {
  for (const auto& [prefix, id] : {std::pair{"idfa:", login.idfa}, std::pair{"aid:", login.aid},
                                   std::pair{"gaid:", login.gaid}})
    if (id && !id->empty() && id->size() <= 256) return prefix + *id;
  return std::string();
}

// A shape check only: something must stand on both sides of the first '@'. "a@b" passes, "@b" and
// "a@" do not.
bool LooksLikeAccount(const std::string& account) {
  const size_t at = account.find('@');
  return !account.empty() && account.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < account.size();
}

// `type` is the balance the option draws on, 8 or 0, while `assetType` is a separate value copied
// from the configuration. Requests select by `type`, although their own field is called assetType.
WithdrawData OptionRecord(const BackendConfig::WithdrawOption& option) {
  WithdrawData data;
  data.amount = static_cast<float>(option.amount);
  data.paymentType = option.paymentType;
  data.assetType = option.assetType;
  data.symbol = option.symbol;
  data.type = option.type;
  data.coinAmount = static_cast<float>(option.coinAmount);
  data.id = option.id;
  data.times = option.times;
  return data;
}

}  // namespace

// Config, store, log and metrics are kept by reference and must outlive the service.
AccountService::AccountService(const BackendConfig& config, BackendStore& store, BackendClock clock,
                               const BackendLog& log, BackendMetrics& metrics)
    : m_config(config), m_store(store), m_clock(clock), m_log(log), m_metrics(metrics), m_envelope(config, clock, log) {}

void AccountService::Register(httplib::Server& server) {
  // Wraps a member handler in the metrics' measurement under its endpoint name. The lambdas hold
  // `this`, so the service must live as long as the server can call them.
  auto bind = [this](const char* endpoint, void (AccountService::*handler)(const httplib::Request&, httplib::Response&)) {
    return m_metrics.Measured(BackendMetrics::Service::Account, endpoint,
                              [this, handler](const httplib::Request& q, httplib::Response& s) { (this->*handler)(q, s); });
  };
  server.Post("/api/v1/login/visitor_lf", bind("login", &AccountService::Login));
  server.Get("/api/v1/account", bind("account", &AccountService::Account));
  server.Get("/api/v1/withdrawals/amountType", bind("withdraw_options", &AccountService::WithdrawOptions));
  server.Get("/api/v1/withdrawals", bind("withdraw_history", &AccountService::WithdrawHistory));
  server.Post("/api/v1/withdrawal", bind("withdrawal", &AccountService::Withdraw));
  server.Get("/api/v1/fb/flash", bind("push_token", &AccountService::PushToken));
}

void AccountService::Login(const httplib::Request& req, httplib::Response& res) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return;
  LoginRequestModel login;
  if (!WireJson::Parse(*plain, login)) return m_envelope.Refuse(res, 400, 400, "malformed login");
  if (login.appkey.value_or("") != m_config.appKey) {
    m_log.Warn("login refused: unknown app key");
    return m_envelope.Refuse(res, 401, 401, "unknown app");
  }
  const std::string visitor = Visitor(login);
  if (visitor.empty()) return m_envelope.Refuse(res, 400, 400, "no visitor id");

  const std::int64_t now = m_clock();
  const StoreSession::Token token = StoreSession::NewToken();
  // A login always writes, so on SQLite its read runs where the write does. The user is made insert-or-nothing
  // and the token is one upsert: each holds alone, and on PostgreSQL a login is one round trip.
  StoreSession db = m_store.Session();
  bool isNew = false;
  std::optional<StoreSession::LoginUser> found;
  // Returning false when no user came back makes the login fail as a whole. After a commit `found`
  // is therefore set, and `user` below may point into it.
  const bool committed = db.Apply([&](StoreSession& tx) {
    found = tx.LoginVisitor(visitor, login.country.value_or(""), login.timezone.value_or(""), token, now, isNew);
    return found.has_value();
  });
  if (!committed) return m_envelope.Refuse(res, 500, 500, "login failed");
  const StoreSession::User* user = &found->user;
  const std::int64_t cash = found->cashHundredths;
  const std::int64_t coins = found->coinHundredths;

  UserInfo info;
  info.country = user->country;
  info.currency = "USD";
  info.setCurrencyCount = "0";
  info.timezone = user->timezone;
  info.invitationCode = user->invitationCode;
  info.createTime = std::to_string(user->createdMs);
  info.uid = user->uid;
  info.uk = user->uk;
  info.now = std::to_string(now);
  info.balanceInfos.push_back(BalanceInfo{kCash, "USD", Amount(cash)});
  info.balanceInfos.push_back(BalanceInfo{kCoins, "COIN", Amount(coins)});
  LoginResponse response;
  response.msg = "success";
  response.data = LoginResponseData{token.text, info, user->uk};
  // Logins are counted in the metrics; a line for each, thousands a second, is for debugging only.
  if (isNew) m_log.Info("visitor {} logged in for the first time", user->uid);
  else m_log.Debug("visitor {} logged in", user->uid);
  m_metrics.CountLogin();
  m_envelope.Reply(res, response);
}

void AccountService::Account(const httplib::Request& req, httplib::Response& res) {
  if (!m_envelope.OpenRecord(req, res)) return;
  StoreSession db = m_store.Session();
  const auto account = m_envelope.AuthoriseAccount(req, res, db);
  if (!account) return;
  const StoreSession::User* user = &account->user;
  // The balances come with the authorisation, so an ordinary request needs no second read. They
  // are read again only if settling ended at least one withdrawal, since a refund may have changed
  // them.
  std::pair balances{account->cashHundredths, account->coinHundredths};
  // A withdrawal that fails on settling gives its cost back.
  if (account->dueWithdrawals && SettleDue(db, user->id) > 0) balances = db.CashAndCoins(user->id);
  const auto [cash, coins] = balances;
  AccountResponse response;
  response.msg = "success";
  response.data.emplace();
  for (int assetType : {kCash, kCoins}) {
    AssetsData asset;
    asset.assetType = assetType;
    asset.awardType = assetType;
    asset.currencyCode = assetType == kCash ? "USD" : "COIN";
    asset.amount = Amount(assetType == kCash ? cash : coins);
    asset.id = user->uid + "-" + std::to_string(assetType);
    response.data->list.push_back(asset);
  }
  m_envelope.Reply(res, response);
}

std::optional<std::pair<StoreSession::User, WithdrawRequestModel>> AccountService::OpenWithdrawQuery(
    const httplib::Request& req, httplib::Response& res, StoreSession& db) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return std::nullopt;
  auto account = m_envelope.AuthoriseAccount(req, res, db);
  if (!account) return std::nullopt;
  WithdrawRequestModel query;
  // Parsed before anything is settled, so a malformed query is refused without changing
  // withdrawals.
  if (!WireQuery::Read(*plain, query)) {
    m_envelope.Refuse(res, 400, 400, "malformed query");
    return std::nullopt;
  }
  if (account->dueWithdrawals) SettleDue(db, account->user.id);
  return std::pair{std::move(account->user), std::move(query)};
}

void AccountService::WithdrawOptions(const httplib::Request& req, httplib::Response& res) {
  StoreSession db = m_store.Session();
  auto opened = OpenWithdrawQuery(req, res, db);
  if (!opened) return;
  const auto& [user, query] = *opened;
  WithdrawLimitResponseModel response;
  response.msg = "success";
  response.data.emplace();
  for (const auto& option : m_config.withdrawOptions) {
    if (option.type != query.assetType) continue;
    // A one-time option disappears from the list once this user has used it. The type test comes
    // first, so the store is asked only about one-time options of the requested type.
    if (option.times == 1 && db.OptionUses(user.id, option.id) > 0) continue;
    response.data->push_back(OptionRecord(option));
  }
  m_envelope.Reply(res, response);
}

void AccountService::WithdrawHistory(const httplib::Request& req, httplib::Response& res) {
  StoreSession db = m_store.Session();
  auto opened = OpenWithdrawQuery(req, res, db);
  if (!opened) return;
  const auto& [user, query] = *opened;
  WithdrawHistoryResponseModel response;
  response.msg = "success";
  response.data.emplace();
  for (const auto& w : db.Withdrawals(user.id, query.assetType)) {
    WithdrawData entry;
    entry.amount = Amount(w.amountHundredths);
    entry.paymentType = w.paymentType;
    entry.billStatus = w.status;
    entry.createTime = std::to_string(w.createdMs);
    entry.type = w.assetType;
    entry.id = w.id;
    // The withdrawal row holds only the option's id, so the remaining fields come from today's
    // configuration. If the option is no longer configured, they keep the record's defaults and
    // the entry is still listed.
    for (const auto& option : m_config.withdrawOptions)
      if (option.id == w.optionId) {
        entry.assetType = option.assetType;
        entry.symbol = option.symbol;
        entry.coinAmount = static_cast<float>(option.coinAmount);
        entry.times = option.times;
      }
    response.data->list.push_back(entry);
  }
  response.data->total = std::to_string(response.data->list.size());
  m_envelope.Reply(res, response);
}

// Amounts are compared in hundredths so that floating-point noise in the request cannot miss a
// match: 12.34 from either side becomes 1234. The first match wins. The pointer refers into the
// configuration, and null means there is no such option.
const BackendConfig::WithdrawOption* AccountService::FindOption(int assetType, const std::string& paymentType,
                                                                std::int64_t amountHundredths) const {
  for (const auto& option : m_config.withdrawOptions)
    if (option.type == assetType && option.paymentType == paymentType && Hundredths(option.amount) == amountHundredths)
      return &option;
  return nullptr;
}

void AccountService::Withdraw(const httplib::Request& req, httplib::Response& res) {
  const auto plain = m_envelope.OpenRecord(req, res);
  if (!plain) return;
  WithdrawRequestModel request;
  if (!WireJson::Parse(*plain, request)) return m_envelope.Refuse(res, 400, 400, "malformed withdrawal");
  StoreSession db = m_store.Session();
  const auto account = m_envelope.AuthoriseAccount(req, res, db);
  if (!account) return;
  const StoreSession::User* user = &account->user;
  // SettleDue runs transactions of its own, so it comes before Once and not within the filing
  // callback. A refund it makes can then pay for this withdrawal.
  if (account->dueWithdrawals) SettleDue(db, user->id);
  m_envelope.Once(db, *user, req, request.random, res,
                  [&](StoreSession& tx) { return FileWithdrawal(tx, *user, request); });
}

ServiceEnvelope::Answer AccountService::FileWithdrawal(StoreSession& db, const StoreSession::User& user,
                                                       const WithdrawRequestModel& request) {
  const auto* option =
      FindOption(request.assetType, request.paymentTypeCode.value_or(""), Hundredths(request.paymentAmount));
  if (!option) return ServiceEnvelope::Refusal(200, 1002, "no such withdrawal option");
  // An early answer for the common case. Two requests at once can both get past it; ClaimOption
  // below decides between them.
  if (option->times == 1 && db.OptionUses(user.id, option->id) > 0)
    return ServiceEnvelope::Refusal(200, 1005, "withdrawal option already used");
  const std::string account = request.paymentAccount.value_or("");
  if (!LooksLikeAccount(account)) return ServiceEnvelope::Refusal(200, 1006, "invalid payout account");
  // A cash option costs its own amount. A coin option costs amount / coinAmount * 1000 coins:
  // amount 1 with coinAmount 0.5 costs 2000 coins, stored as 200000 hundredths. coinAmount is the
  // divisor, so a coin option needs a value other than zero.
  const std::int64_t cost = option->type == kCash ? Hundredths(option->amount)
                                                  : Hundredths(option->amount / option->coinAmount * 1000.0);
  const std::int64_t now = m_clock();
  StoreSession::Withdrawal w;
  w.id = SecureRandom::HexDigits(8);
  w.userId = user.id;
  w.optionId = option->id;
  w.assetType = option->type;
  w.paymentType = option->paymentType;
  w.account = account;
  w.amountHundredths = Hundredths(option->amount);
  w.costHundredths = cost;
  w.createdMs = now;
  // Widened before multiplying because a long delay overflows int: 30 days are 2,592,000 seconds,
  // or 2,592,000,000 milliseconds.
  w.settleMs = now + static_cast<std::int64_t>(m_config.withdrawals.settleDelaySeconds) * 1000;
  // Each rule is one statement whose changed rows say whether it held, whatever else runs at the same time.
  if (option->times == 1 && !db.ClaimOption(user.id, option->id, w.id))
    return ServiceEnvelope::Refusal(200, 1005, "withdrawal option already used");
  // By now a one-time option has been claimed in this transaction, so refusing here relies on the
  // transaction not being kept; otherwise the option would be spent without a withdrawal.
  if (!db.TakeBalance(user.id, option->type, cost)) {
    m_log.Info("withdrawal of visitor {} refused: balance too low", user.uid);
    return ServiceEnvelope::Refusal(200, 1001, "insufficient balance");
  }
  if (!db.InsertWithdrawal(w)) return ServiceEnvelope::Refusal(500, 500, "withdrawal failed");
  m_log.Info("visitor {} asked to withdraw option {}", user.uid, option->id);
  m_metrics.CountWithdrawal();

  WithdrawResponseModel response;
  response.msg = "success";
  WithdrawResultData& result = response.data.emplace();
  result.id = w.id;
  result.amount = Amount(w.amountHundredths);
  result.paymentTypeCode = option->paymentType;
  result.assetType = option->assetType;
  // Status 0, still waiting: the balance is already reduced, but the withdrawal ends only after
  // settleMs.
  result.billStatus = 0;
  result.createTime = std::to_string(now);
  result.symbol = option->symbol;
  result.paymentAccount = account;
  result.paymentName = option->paymentType;
  result.costAssetType = std::to_string(option->type);
  result.costAmount = Amount(cost);
  return ServiceEnvelope::Ok(response);
}

void AccountService::PushToken(const httplib::Request& req, httplib::Response& res) {
  // The push-token update carries no record and so no signature; the login token is what authorises it.
  StoreSession db = m_store.Session();
  const auto user = m_envelope.Authorise(req, res, db);
  if (!user) return;
  const std::string token = req.get_param_value("gfbtoken");
  if (token.empty() || token.size() > 4096) return m_envelope.Refuse(res, 400, 400, "no push token");
  if (!db.SetPushToken(user->id, token, m_clock())) return m_envelope.Refuse(res, 500, 500, "not stored");
  BaseResponse response;
  response.msg = "success";
  m_envelope.Reply(res, response);
}

int AccountService::SettleDueWithdrawals() {
  StoreSession db = m_store.Session();
  // Most rounds find nothing due; only then is a write transaction worth taking.
  if (!db.HasDueWithdrawals(m_clock())) return 0;
  return SettleDue(db, std::nullopt);
}

int AccountService::SettleDue(StoreSession& db, std::optional<std::int64_t> userId) {
  // Read once for the whole call, so withdrawals that fall due while the batches run are left for
  // a later call.
  const std::int64_t now = m_clock();
  const auto& failed = m_config.withdrawals.failedAccounts;
  int settled = 0;
  for (;;) {
    std::vector<StoreSession::Withdrawal> due;
    std::vector<std::pair<const StoreSession::Withdrawal*, bool>> ended;
    // Claims and ends up to 100 withdrawals in one transaction. `ended` points into `due`, which
    // is why both live outside the callback, and it is cleared right after `due` is replaced so
    // that no pointer or count from an earlier run of the callback remains.
    const bool committed = db.Transact([&](StoreSession& tx) {
      due = tx.ClaimDueWithdrawals(now, userId, 100);
      ended.clear();
      for (const auto& w : due) {
        const bool refused = std::find(failed.begin(), failed.end(), w.account) != failed.end();
        // A withdrawal is counted and logged only if this call was the one that ended it. An
        // account listed in failedAccounts gets the failed state, the one that gives the cost
        // back.
        if (tx.SettleWithdrawal(w, refused ? kFailed : kSettled, now)) ended.emplace_back(&w, refused);
      }
      return true;
    });
    // Batches committed earlier stay done and are reported. Logging waits until after this check,
    // so nothing is logged as settled that was not committed.
    if (!committed) return settled;
    for (const auto& [w, refused] : ended)
      m_log.Info("withdrawal {} of visitor {} {}", w->id, w->uid, refused ? "failed, refunded" : "settled");
    settled += static_cast<int>(ended.size());
    // A full batch may have left more behind: 250 due run as 100, 100 and 50, while exactly 200
    // take a third, empty batch.
    if (due.size() < 100) return settled;
  }
}
