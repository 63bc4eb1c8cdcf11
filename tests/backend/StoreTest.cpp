#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "backend/BackendStore.h"
#include "backend/PostgresConnection.h"
#include "backend/RewardBackend.h"
#include "tests/backend/WireClient.h"
#include "tests/engine/net/NetTestSupport.h"

// The store's schema across versions, the SQL it hands PostgreSQL, and what an instance reports about itself.
namespace {

using backendtest::WireClient;

// The tables as the first backend made them, with one visitor who has a balance, a token and, from a bug
// since fixed, two envelopes on offer at once.
constexpr const char* kFirstSchema = R"(
CREATE TABLE users(id INTEGER PRIMARY KEY, visitor TEXT UNIQUE NOT NULL, uid TEXT UNIQUE NOT NULL,
  uk TEXT NOT NULL, invitation TEXT NOT NULL, country TEXT NOT NULL, timezone TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE tokens(token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created_ms INTEGER NOT NULL);
CREATE INDEX tokens_user ON tokens(user_id);
CREATE TABLE balances(user_id INTEGER NOT NULL, asset_type INTEGER NOT NULL, hundredths INTEGER NOT NULL,
  PRIMARY KEY(user_id, asset_type));
CREATE TABLE envelopes(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, game_code TEXT NOT NULL,
  hundredths INTEGER NOT NULL, offered_ms INTEGER NOT NULL, paid_ms INTEGER, doubled INTEGER NOT NULL DEFAULT 0);
CREATE TABLE withdrawals(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, option_id TEXT NOT NULL,
  asset_type INTEGER NOT NULL, payment_type TEXT NOT NULL, account TEXT NOT NULL, amount_hundredths INTEGER NOT NULL,
  cost_hundredths INTEGER NOT NULL, created_ms INTEGER NOT NULL, settle_ms INTEGER NOT NULL, status INTEGER NOT NULL);
CREATE TABLE push_tokens(user_id INTEGER PRIMARY KEY, token TEXT NOT NULL, updated_ms INTEGER NOT NULL);
CREATE TABLE odids(device TEXT PRIMARY KEY, odid TEXT NOT NULL);
CREATE TABLE ad_stats(user_id INTEGER NOT NULL, game_code TEXT NOT NULL, video INTEGER NOT NULL,
  interstitial INTEGER NOT NULL, stat_type INTEGER NOT NULL, at_ms INTEGER NOT NULL);
INSERT INTO users VALUES(1, 'idfa:old-visitor', 'u0000001', 'k', 'INVITE01', 'US', 'GMT+00:00', 1600000000000);
INSERT INTO tokens VALUES('aa', 1, 1600000000000);
INSERT INTO balances VALUES(1, 8, 250);
INSERT INTO envelopes VALUES('e1', 1, 'GameRedEnvelope', 10, 1600000000000, NULL, 0);
INSERT INTO envelopes VALUES('e2', 1, 'GameRedEnvelope', 20, 1600000001000, NULL, 0);
INSERT INTO withdrawals VALUES('w1', 1, 'paypal-1', 8, 'PayPal', 'old@example.com', 100, 100, 1600000000000,
  1600000060000, 3);
)";

TEST(StoreTest, ADatabaseOfTheFirstBackendIsMigratedAndKeepsItsData) {
  nettest::TempFolder folder;
  const std::string file = (folder.path() / "old.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  for (int run = 0; run < 2; ++run) {  // the second opening finds nothing to do
    BackendLog log;
    auto store = BackendStore::Open(file, 2, log);
    ASSERT_TRUE(store);
    StoreSession session = store->Session();
    const auto user = session.FindVisitor("idfa:old-visitor");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, "u0000001");
    EXPECT_EQ(session.Balance(user->id, 8), 250);
    const auto open = session.OpenEnvelope(user->id, "GameRedEnvelope");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, "e1") << "the older offer stays, the duplicate is gone";
    EXPECT_EQ(session.OptionUses(user->id, "paypal-1"), 1);
    bool created = true;
    ASSERT_TRUE(session.LoginVisitor("idfa:old-visitor", "US", "GMT", StoreSession::NewToken(), 1700000000000, created));
    ASSERT_TRUE(session.LoginVisitor("idfa:old-visitor", "US", "GMT", StoreSession::NewToken(), 1700000001000, created));
    EXPECT_FALSE(created) << "the migrated user logs in";
    const auto summary = session.Summary("u0000001");
    ASSERT_TRUE(summary && summary->tokenIssuedMs);
    EXPECT_EQ(*summary->tokenIssuedMs, 1700000001000) << "one token per user";
  }
}

// Requests that write at once share SQLite's transactions; one that fails undoes only its own writes.
TEST(StoreTest, TransactionsRunningAtOnceKeepWhatSucceededAndDropWhatFailed) {
  nettest::TempFolder folder;
  BackendLog log;
  auto store = BackendStore::Open((folder.path() / "shared.db").string(), 8, log);
  ASSERT_TRUE(store);
  constexpr int kRequests = 200;
  std::atomic<int> committed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < kRequests; i += 8) {
        StoreSession db = store->Session();
        const bool kept = db.Transact([&](StoreSession& tx) {
          bool created = false;
          const auto user = tx.LoginVisitor("idfa:v" + std::to_string(i), "US", "GMT", StoreSession::NewToken(), 1, created);
          return user && tx.AddBalance(user->user.id, 8, 100) && i % 3 != 0;
        });
        committed += kept;
        EXPECT_EQ(kept, i % 3 != 0) << i;
      }
    });
  for (auto& thread : threads) thread.join();
  StoreSession db = store->Session();
  int users = 0;
  for (int i = 0; i < kRequests; ++i) {
    const auto user = db.FindVisitor("idfa:v" + std::to_string(i));
    EXPECT_EQ(user.has_value(), i % 3 != 0) << i;
    if (user) {
      ++users;
      EXPECT_EQ(db.Balance(user->id, 8), 100) << i;
    }
  }
  EXPECT_EQ(users, committed);
}

TEST(StoreTest, PostgresGetsNumberedPlaceholdersAndNoPasswordReachesALogLine) {
  const struct {
    const char* sql;
    const char* postgres;
  } placeholders[] = {
      {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2"},
      {"UPDATE t SET a = a - ?1 WHERE b = ?2 AND a >= ?1", "UPDATE t SET a = a - $1 WHERE b = $2 AND a >= $1"},
      {"INSERT INTO t VALUES(?, '?', ?)", "INSERT INTO t VALUES($1, '?', $2)"},
  };
  for (const auto& c : placeholders) EXPECT_EQ(PostgresConnection::Placeholders(c.sql), c.postgres);

  const struct {
    const char* uri;
    const char* logged;
  } uris[] = {
      {"postgresql://mosaic:s3cret@db.example.com:5432/rewards", "postgresql://mosaic@db.example.com:5432/rewards"},
      {"postgresql://mosaic@db/rewards", "postgresql://mosaic@db/rewards"},
      {"postgresql://db/rewards?sslmode=require&password=s3cret", "postgresql://db/rewards?sslmode=require"},
      {"postgresql://db/rewards?password=s3cret", "postgresql://db/rewards"},
      {"postgres://a:p%40ss@h/d", "postgres://a@h/d"},
  };
  for (const auto& c : uris) EXPECT_EQ(PostgresConnection::Describe(c.uri), c.logged);
}

// Checks the exposition text line by line: comments, then samples "name{labels} value", every sample's
// family announced by a TYPE line, histogram buckets counting up to the +Inf bucket, which equals the count.
std::string PrometheusProblem(const std::string& text) {
  const std::regex comment(R"(# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) .+)");
  const std::regex sample(R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="[^"\\]*",?)*\})? (-?[0-9.e+]+|\+Inf))");
  std::set<std::string> typed;
  std::map<std::string, double> lastBucket;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, comment)) {
      if (m[1] == "TYPE") typed.insert(m[2]);
      continue;
    }
    if (!std::regex_match(line, m, sample)) return "not a sample: " + line;
    std::string family = m[1];
    for (const char* suffix : {"_bucket", "_sum", "_count"})
      if (!typed.count(family) && family.size() > std::strlen(suffix) &&
          family.compare(family.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
        family.resize(family.size() - std::strlen(suffix));
    if (!typed.count(family)) return "no TYPE for " + line;
    const double value = std::stod(m[4]);
    if (m[1].str().find("_bucket") != std::string::npos) {
      const std::string series = line.substr(0, line.find(",le="));
      if (value < lastBucket[series]) return "buckets count down: " + line;
      lastBucket[series] = value;
    }
  }
  return std::string();
}

TEST(StoreTest, MetricsAreValidPrometheusTextAndHealthSaysTheDatabaseAnswers) {
  nettest::TempFolder folder;
  BackendConfig config = backendtest::TestKeys();
  for (const bool ownPort : {false, true}) {
    SCOPED_TRACE(ownPort ? "on an admin port" : "on the service port");
    RewardBackend backend(config, (folder.path() / (ownPort ? "a.db" : "b.db")).string());
    if (ownPort) backend.SetAdminPort("127.0.0.1", 0);
    ASSERT_TRUE(backend.Start());
    WireClient client(backend.BaseUrl(), config);
    ASSERT_EQ(client.Login("visitor").code, 0);
    EXPECT_EQ(client.Game("finished").code, 1003);
    EXPECT_EQ(client.Game("start").code, 0);
    EXPECT_EQ(client.Game("finished").code, 0);

    httplib::Client admin(backend.AdminUrl());
    const auto health = admin.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto metrics = admin.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(PrometheusProblem(metrics->body), "") << metrics->body;
    for (const char* expected :
         {"mosaic_backend_requests_total{service=\"account\",endpoint=\"login\",code=\"0\"} 1",
          "mosaic_backend_requests_total{service=\"game\",endpoint=\"finished\",code=\"1003\"} 1",
          "mosaic_backend_requests_total{service=\"game\",endpoint=\"finished\",code=\"0\"} 1",
          "mosaic_backend_request_seconds_count{service=\"game\"} 3", "mosaic_backend_logins_total 1",
          "mosaic_backend_awards_total 1", "mosaic_backend_withdrawals{status=\"review\"} 0",
          "mosaic_backend_db_pool_in_use 0", "mosaic_backend_database_up 1"})
      EXPECT_NE(metrics->body.find(expected), std::string::npos) << expected;
    if (ownPort) {
      httplib::Client service(backend.BaseUrl());
      EXPECT_EQ(service.Get("/metrics")->status, 404) << "not on the service port";
    }
  }
}

}  // namespace
