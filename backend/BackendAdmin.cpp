/*
 * Carries out an operator's commands on the backend's store and returns an exit code with the text
 * to print, as a table or, when m_json is set, as JSON. The listing commands only read. End and
 * Credit open a transaction, make their change, write an audit entry naming the operator and host,
 * and commit; returning before Commit leaves the change uncommitted. Code 0 means done, 1 refused,
 * and 2 an unusable argument.
 */
#include "backend/BackendAdmin.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// The sign is written separately because integer division would lose it: -5 divides to 0 whole
// dollars, yet has to read "-0.05". Coin amounts are printed with it too.
std::string Dollars(std::int64_t hundredths) {
  const std::int64_t whole = std::llabs(hundredths);
  return fmt::format("{}{}.{:02}", hundredths < 0 ? "-" : "", whole / 100, whole % 100);
}

std::string StatusName(int status) {
  switch (status) {
    case 0: return "review";
    case 3: return "settled";
    case 2: return "failed";
  }
  return std::to_string(status);
}

// Always UTC, whatever the machine's time zone, with the milliseconds cut off.
std::string Time(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// Columns padded to their widest cell, a header and a rule.
std::string Table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths(header.size());
  for (size_t c = 0; c < header.size(); ++c) widths[c] = header[c].size();
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  // Rows may differ in length from the header: missing cells print as blanks and surplus ones are
  // dropped. Widths count bytes, so text outside ASCII can look misaligned.
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (size_t c = 0; c < widths.size(); ++c) {
      const std::string& cell = c < cells.size() ? cells[c] : std::string();
      // The last column is not padded, which keeps trailing spaces off the lines.
      text += c + 1 < widths.size() ? fmt::format("{:<{}}  ", cell, widths[c]) : cell;
    }
    return text + "\n";
  };
  std::string out = line(header);
  std::vector<std::string> rule;
  for (size_t width : widths) rule.emplace_back(width, '-');
  out += line(rule);
  for (const auto& row : rows) out += line(row);
  return out;
}

ordered_json WithdrawalJson(const StoreSession::Withdrawal& w) {
  ordered_json json{{"id", w.id},
                    {"uid", w.uid},
                    {"option", w.optionId},
                    {"assetType", w.assetType},
                    {"paymentType", w.paymentType},
                    {"account", w.account},
                    {"amount", Dollars(w.amountHundredths)},
                    {"cost", Dollars(w.costHundredths)},
                    {"status", StatusName(w.status)},
                    {"createdMs", w.createdMs},
                    {"settleMs", w.settleMs}};
  // Null until the withdrawal has ended, so the key is present in either case.
  json["settledMs"] = w.settledMs ? ordered_json(*w.settledMs) : ordered_json(nullptr);
  return json;
}

std::vector<std::string> WithdrawalRow(const StoreSession::Withdrawal& w) {
  return {w.id, w.uid, w.optionId, Dollars(w.amountHundredths), w.paymentType, w.account, StatusName(w.status),
          Time(w.createdMs)};
}

// Must keep the order of the cells in WithdrawalRow; Table pairs them by position only.
const std::vector<std::string> kWithdrawalHeader{"id", "uid", "option", "amount", "payment", "account", "status",
                                                 "created (UTC)"};

ordered_json SummaryJson(const StoreSession::UserSummary& s) {
  ordered_json json{{"uid", s.user.uid},
                    {"country", s.user.country},
                    {"timezone", s.user.timezone},
                    {"createdMs", s.user.createdMs},
                    {"cash", Dollars(s.cashHundredths)},
                    {"coins", Dollars(s.coinHundredths)},
                    {"withdrawals", s.withdrawals},
                    {"pushToken", s.hasPushToken}};
  json["tokenIssuedMs"] = s.tokenIssuedMs ? ordered_json(*s.tokenIssuedMs) : ordered_json(nullptr);
  return json;
}

}  // namespace

BackendAdmin::Operator BackendAdmin::CurrentOperator() {
  Operator who;
  // Under sudo the process runs with the target user's id, so SUDO_USER is what names the person
  // for the audit log. A user id without a passwd entry is recorded as a number, such as "uid
  // 1234".
  if (const char* sudoUser = std::getenv("SUDO_USER"); sudoUser && *sudoUser) who.name = sudoUser;
  else if (const passwd* entry = ::getpwuid(::getuid())) who.name = entry->pw_name;
  else who.name = "uid " + std::to_string(::getuid());
  // Zeroed and passed one byte short, so the name stays terminated even if gethostname cuts it.
  char host[256] = {};
  who.host = ::gethostname(host, sizeof host - 1) == 0 ? host : "unknown";
  return who;
}

std::optional<int> BackendAdmin::ParseStatus(const std::string& text) {
  // Accepts the name or the number, so "settled" and "3" both give 3; other text gives nothing. A
  // new status needs adding here and in StatusName.
  for (int status : {0, 2, 3})
    if (text == StatusName(status) || text == std::to_string(status)) return status;
  return std::nullopt;
}

BackendAdmin::Outcome BackendAdmin::Refused(const std::string& message) const {
  // In JSON mode the error is an object too, so a script can parse the output whether or not the
  // command worked.
  return Outcome{1, m_json ? ordered_json{{"error", message}}.dump() + "\n" : message + "\n"};
}

BackendAdmin::Outcome BackendAdmin::Users(int limit) {
  const auto users = m_store.Session().Users(limit);
  if (m_json) {
    // Starts as an array so that no users prints [] and not null.
    ordered_json list = ordered_json::array();
    for (const auto& s : users) list.push_back(SummaryJson(s));
    return Outcome{0, list.dump(2) + "\n"};
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : users)
    rows.push_back({s.user.uid, s.user.country, Dollars(s.cashHundredths), Dollars(s.coinHundredths),
                    std::to_string(s.withdrawals), Time(s.user.createdMs)});
  return Outcome{0, Table({"uid", "country", "cash", "coins", "withdrawals", "created (UTC)"}, rows)};
}

BackendAdmin::Outcome BackendAdmin::User(const std::string& uid) {
  StoreSession db = m_store.Session();
  const auto summary = db.Summary(uid);
  if (!summary) return Refused("no user " + uid);
  // The store lists one asset type at a time, so cash (8) and coins (0) are fetched apart and
  // joined. Cash withdrawals therefore come first, whatever their dates.
  auto withdrawals = db.Withdrawals(summary->user.id, 8);
  const auto coins = db.Withdrawals(summary->user.id, 0);
  withdrawals.insert(withdrawals.end(), coins.begin(), coins.end());
  if (m_json) {
    ordered_json json = SummaryJson(*summary);
    json["withdrawalList"] = ordered_json::array();
    for (const auto& w : withdrawals) json["withdrawalList"].push_back(WithdrawalJson(w));
    return Outcome{0, json.dump(2) + "\n"};
  }
  std::string out = Table({"field", "value"}, {{"uid", summary->user.uid},
                                               {"country", summary->user.country},
                                               {"timezone", summary->user.timezone},
                                               {"created (UTC)", Time(summary->user.createdMs)},
                                               {"cash", Dollars(summary->cashHundredths)},
                                               {"coins", Dollars(summary->coinHundredths)},
                                               {"last login (UTC)", summary->tokenIssuedMs ? Time(*summary->tokenIssuedMs) : "-"},
                                               {"push token", summary->hasPushToken ? "yes" : "no"}});
  std::vector<std::vector<std::string>> rows;
  for (const auto& w : withdrawals) rows.push_back(WithdrawalRow(w));
  return Outcome{0, out + "\n" + Table(kWithdrawalHeader, rows)};
}

BackendAdmin::Outcome BackendAdmin::Withdrawals(std::optional<int> status, int limit) {
  const auto list = m_store.Session().AllWithdrawals(status, limit);
  if (m_json) {
    ordered_json json = ordered_json::array();
    for (const auto& w : list) json.push_back(WithdrawalJson(w));
    return Outcome{0, json.dump(2) + "\n"};
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& w : list) rows.push_back(WithdrawalRow(w));
  return Outcome{0, Table(kWithdrawalHeader, rows)};
}

// Ends a withdrawal by hand, ahead of its delay if need be. `status` should be 2 or 3: a value
// other than 2 is audited as "settle".
BackendAdmin::Outcome BackendAdmin::End(const std::string& withdrawalId, int status) {
  StoreSession db = m_store.Session();
  if (!db.Begin()) return Refused("the database cannot be written");
  const auto w = db.FindWithdrawal(withdrawalId);
  if (!w) return Refused("no withdrawal " + withdrawalId);
  const std::int64_t now = m_clock();
  if (!db.SettleWithdrawal(*w, status, now)) {
    // SettleWithdrawal returns false both for a failed write and for a withdrawal that has already
    // ended. The row read just before tells them apart: still at 0 means the write failed.
    if (w->status == 0) return Refused("the change could not be written");
    return Refused(fmt::format("withdrawal {} is {}, not under review", w->id, StatusName(w->status)));
  }
  std::string details = fmt::format("withdrawal {} of visitor {} ({} {} to {}): review -> {}", w->id, w->uid,
                                    Dollars(w->amountHundredths), w->paymentType, w->account, StatusName(status));
  if (status == 2) details += fmt::format(", {} given back", Dollars(w->costHundredths));
  // Change and audit entry are committed together, and Commit is not tried if the entry failed, so
  // neither is kept without the other.
  if (!db.Audit({0, now, m_operator.name, m_operator.host, status == 2 ? "fail" : "settle", details}) || !db.Commit())
    return Refused("the change could not be written");
  // Shows the row as it now stands without reading it again; `w` still holds the state from before
  // the change.
  StoreSession::Withdrawal ended = *w;
  ended.status = status;
  ended.settledMs = now;
  if (m_json) return Outcome{0, WithdrawalJson(ended).dump(2) + "\n"};
  return Outcome{0, Table(kWithdrawalHeader, {WithdrawalRow(ended)})};
}

BackendAdmin::Outcome BackendAdmin::Credit(const std::string& uid, double dollars) {
  const std::int64_t hundredths = std::llround(dollars * 100.0);
  // Tested after rounding, so 0.004 counts as 0 and is refused. Infinity and NaN are refused
  // whatever llround made of them.
  if (hundredths == 0 || !std::isfinite(dollars)) return Outcome{2, "credit needs an amount in dollars other than 0\n"};
  StoreSession db = m_store.Session();
  if (!db.Begin()) return Refused("the database cannot be written");
  const auto user = db.FindUser(uid);
  if (!user) return Refused("no user " + uid);
  const std::int64_t before = db.Balance(user->id, 8);
  // TakeBalance expects a positive amount, hence the negation. Taking 5 dollars from a balance of
  // 3 changes nothing and reports "has 3.00, less than 5.00".
  const bool changed =
      hundredths > 0 ? db.AddBalance(user->id, 8, hundredths).has_value() : db.TakeBalance(user->id, 8, -hundredths);
  if (!changed) return Refused(fmt::format("visitor {} has {}, less than {}", uid, Dollars(before), Dollars(-hundredths)));
  // Read inside the transaction, so the audited before and after values include this change.
  // Dollars writes its own minus, so only the plus is added: "cash +5.00 (10.00 -> 15.00)".
  const std::int64_t after = db.Balance(user->id, 8);
  const std::string details = fmt::format("visitor {} cash {}{} ({} -> {})", uid, hundredths > 0 ? "+" : "",
                                          Dollars(hundredths), Dollars(before), Dollars(after));
  if (!db.Audit({0, m_clock(), m_operator.name, m_operator.host, "credit", details}) || !db.Commit())
    return Refused("the change could not be written");
  if (m_json)
    return Outcome{0, ordered_json{{"uid", uid}, {"before", Dollars(before)}, {"after", Dollars(after)}}.dump(2) + "\n"};
  return Outcome{0, Table({"uid", "before", "after"}, {{uid, Dollars(before), Dollars(after)}})};
}

BackendAdmin::Outcome BackendAdmin::AuditLog(int limit) {
  const auto entries = m_store.Session().AuditLog(limit);
  if (m_json) {
    ordered_json list = ordered_json::array();
    for (const auto& e : entries)
      list.push_back({{"id", e.id},
                      {"atMs", e.atMs},
                      {"operator", e.operatorName},
                      {"host", e.host},
                      {"action", e.action},
                      {"details", e.details}});
    return Outcome{0, list.dump(2) + "\n"};
  }
  // The table leaves out the entry's id, which only the JSON form shows.
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : entries) rows.push_back({Time(e.atMs), e.operatorName, e.host, e.action, e.details});
  return Outcome{0, Table({"at (UTC)", "operator", "host", "action", "what changed"}, rows)};
}
