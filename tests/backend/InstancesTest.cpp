/*
 * Drives two or more backends over one PostgreSQL database with wire clients on many threads, then
 * compares answer codes, balances and log lines with exact counts. The fixture runs its instances
 * inside the test process on one shared clock that stands still until a test moves it, so
 * intervals cannot run out by chance. The kill test starts real backend programs instead, because
 * an instance inside the test could not be killed alone. One test goes below the backend and
 * checks the order and undo rules of the database connection itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "backend/BackendStore.h"
#include "backend/PostgresConnection.h"
#include "backend/RewardBackend.h"
#include "tests/backend/BackendProgram.h"
#include "tests/backend/TestDatabase.h"
#include "tests/backend/WireClient.h"

// Several backend instances over one PostgreSQL database serve as one: a user's requests may land on any of
// them, racing requests cannot pay twice, the settle job ends each withdrawal once, and an instance killed in
// the middle of the load loses nothing it acknowledged.
namespace {

using backendtest::FreePort;
using backendtest::LineRecorder;
using backendtest::StoreKind;
using backendtest::TestDatabase;
using backendtest::WireClient;

// Settings for the instances inside the test process; clients are built from the same settings so
// that both ends hold the same keys.
BackendConfig Config() {
  BackendConfig config = backendtest::TestKeys();
  // Equal bounds make each envelope exactly $10, so balances and the number of payments can be
  // worked out from each other.
  config.envelopes.minAmount = 10.0;
  config.envelopes.maxAmount = 10.0;
  config.envelopes.normalInterval = 60;
  config.envelopes.dailyCap = 1000.0;
  config.withdrawals.settleEverySeconds = 0;
  // A withdrawal to this account fails when it is settled and its money goes back; the settle test
  // relies on that for a quarter of its users.
  config.withdrawals.failedAccounts = {"refused@example.com"};
  return config;
}

// Runs `work(i)` for i in [0, count) on `threads` threads at once.
void InParallel(int threads, int count, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // Taking an index and moving the counter on is one atomic step, so each index is worked
      // once, in no fixed order. With 2 threads and a count of 3, the values 0, 1 and 2 are work,
      // and 3 and 4 end the two loops.
      for (int i = next++; i < count; i = next++) work(i);
    });
  // The threads use locals of this function and of the caller by reference, so none may outlive
  // the call.
  for (auto& thread : pool) thread.join();
}

// Two started instances share a database and a clock but keep separate line recorders. Tests that
// need a third instance append it themselves.
class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a database the test stops here with the reason, before an instance is started on an
    // empty address.
    ASSERT_FALSE(database.uri().empty()) << database.error();
    for (int i = 0; i < 2; ++i) {
      // The clock is passed as a function, so an instance sees the new time as soon as a test
      // changes `now`, without a restart.
      instances.push_back(
          std::make_unique<RewardBackend>(Config(), database.uri(), [this] { return now.load(); }, logs[i].Log()));
      ASSERT_TRUE(instances.back()->Start());
    }
  }
  // Even numbers go to instance 0 and odd ones to instance 1, so a request's index can be passed
  // straight in. An instance appended later is not reached this way.
  std::string Url(int instance) const { return instances[static_cast<size_t>(instance % 2)]->BaseUrl(); }
  // A logged-in visitor on instance 0 with one envelope ($10) paid.
  std::unique_ptr<WireClient> Rich(const std::string& visitor) {
    // A function that returns a value cannot use the ASSERT macros, so a failed login or payment
    // is recorded and the client is returned all the same. The start must come before the finish,
    // which pays the envelope that the start put on offer.
    auto client = std::make_unique<WireClient>(Url(0), Config());
    EXPECT_EQ(client->Login(visitor).code, 0);
    EXPECT_EQ(client->Game("start").code, 0);
    EXPECT_EQ(client->Game("finished").code, 0);
    return client;
  }
  // The same request from many threads, half to each instance.
  std::vector<int> SendAll(const std::vector<WireClient::Request>& requests) {
    // A slot that still holds -1 was not answered, and counts neither as paid nor as refused.
    // Threads write to different slots of a vector whose size is fixed, so no lock is needed.
    std::vector<int> codes(requests.size(), -1);
    InParallel(16, static_cast<int>(requests.size()), [&](int i) {
      // Each thread keeps a client of its own for each instance, so no client is used by two
      // threads at once. These clients do not log in: a request from Make already carries the
      // login of the client that made it.
      thread_local std::map<std::string, std::unique_ptr<WireClient>> clients;
      auto& client = clients[Url(i)];
      if (!client) client = std::make_unique<WireClient>(Url(i), Config());
      codes[static_cast<size_t>(i)] = client->Send(requests[static_cast<size_t>(i)]).code;
    });
    return codes;
  }
  static int Count(const std::vector<int>& codes, int code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }

  // Members are destroyed in reverse order, so the instances go first, while the recorders, the
  // clock and the database they use still exist. Keep `instances` last.
  TestDatabase database{StoreKind::Postgres};
  std::atomic<std::int64_t> now{1'700'000'000'000};
  LineRecorder logs[2];
  std::vector<std::unique_ptr<RewardBackend>> instances;
};

TEST_F(InstancesTest, AUsersRequestsMayLandOnAnyInstance) {
  // The third instance shares the clock and the database but gets no recorder, as there are only
  // two.
  instances.push_back(std::make_unique<RewardBackend>(Config(), database.uri(), [this] { return now.load(); }));
  ASSERT_TRUE(instances.back()->Start());
  const BackendConfig config = Config();
  WireClient a(instances[0]->BaseUrl(), config);
  ASSERT_EQ(a.Login("wanderer").code, 0);
  WireClient b(instances[1]->BaseUrl(), config);
  WireClient c(instances[2]->BaseUrl(), config);
  // Only one client logs in. The other two borrow its token, so their instances must accept a
  // login they did not handle.
  b.token = c.token = a.token;

  // Start, finish and balance each go to a different instance; this works only if the offered
  // envelope and the payment are read from the database and not from one instance's memory.
  EXPECT_EQ(c.Game("start").code, 0);
  EXPECT_EQ(b.Game("finished").code, 0);
  EXPECT_DOUBLE_EQ(a.Cash(), 10.0);
  // The clock has not moved since the payment, so the 60 seconds are not over.
  EXPECT_EQ(c.Game("finished").code, 1008) << "the interval holds across instances";
  const auto filed = c.Send(c.Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(10.0f, "me@example.com")));
  ASSERT_EQ(filed.code, 0) << filed.plain;
  EXPECT_DOUBLE_EQ(b.Cash(), 0.0);

  // A login on one instance ends the token that the others were given.
  WireClient again(instances[1]->BaseUrl(), config);
  ASSERT_EQ(again.Login("wanderer").code, 0);
  EXPECT_EQ(c.Game("start").code, 401);
  EXPECT_EQ(a.Game("start").code, 401);
  c.token = again.token;
  EXPECT_EQ(c.Game("start").code, 0);
}

TEST_F(InstancesTest, RacingRequestsOverTwoInstancesPayOnce) {
  // 200 withdrawals of a balance that covers one.
  auto spender = Rich("spender");
  // Make is called for each entry, so these are 200 separate requests that compete for the same
  // $10. Copies of a single request would be answered as repeats and would not test the race, as
  // the last block shows.
  std::vector<WireClient::Request> withdrawals;
  for (int i = 0; i < 200; ++i)
    withdrawals.push_back(spender->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(10.0f, "me@example.com")));
  const std::vector<int> withdrawn = SendAll(withdrawals);
  // The winner empties the balance, and the other 199 find too little money: 1 + 199 accounts for
  // every request.
  EXPECT_EQ(Count(withdrawn, 0), 1);
  EXPECT_EQ(Count(withdrawn, 1001), 199);
  EXPECT_DOUBLE_EQ(spender->Cash(), 0.0);

  // 100 finishes of one offered envelope.
  auto player = std::make_unique<WireClient>(Url(0), Config());
  ASSERT_EQ(player->Login("player").code, 0);
  ASSERT_EQ(player->Game("start").code, 0);
  std::vector<WireClient::Request> finishes;
  for (int i = 0; i < 100; ++i)
    finishes.push_back(player->Make("POST", "/api/v1/game/finished", WireClient::RedEnvelope()));
  const std::vector<int> finished = SendAll(finishes);
  // The one payment starts a new interval on a clock that stands still, so the other 99 come too
  // early.
  EXPECT_EQ(Count(finished, 0), 1);
  EXPECT_EQ(Count(finished, 1008), 99);
  EXPECT_DOUBLE_EQ(player->Cash(), 10.0);

  // The once-only $1 option, asked for 50 times over a balance that would cover ten.
  std::vector<WireClient::Request> once;
  for (int i = 0; i < 50; ++i)
    once.push_back(player->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(1.0f, "me@example.com")));
  const std::vector<int> onceCodes = SendAll(once);
  // The player holds $10 from the race above. One withdrawal leaves $9, enough for the others too,
  // so the 49 refusals come from the once-only rule and not from a lack of money.
  EXPECT_EQ(Count(onceCodes, 0), 1);
  EXPECT_EQ(Count(onceCodes, 1005), 49);
  EXPECT_DOUBLE_EQ(player->Cash(), 9.0);

  // A captured withdrawal replayed to the other instance books nothing and gets the first answer.
  auto replayer = Rich("replayer");
  const auto captured = replayer->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(10.0f, "me@example.com"));
  const auto first = replayer->Send(captured);
  ASSERT_EQ(first.code, 0);
  WireClient other(Url(1), Config());
  // These are 20 copies of one request, ten to each instance. All answer 0 although the first one
  // already emptied the balance.
  const std::vector<int> replays = SendAll(std::vector<WireClient::Request>(20, captured));
  EXPECT_EQ(Count(replays, 0), 20);
  // Comparing the whole text shows that the stored answer came back, not merely another answer
  // with the same code.
  EXPECT_EQ(other.Send(captured).plain, first.plain);
  EXPECT_DOUBLE_EQ(replayer->Cash(), 0.0);
}

TEST_F(InstancesTest, TheSettleJobInEveryInstanceEndsEachWithdrawalOnce) {
  constexpr int kUsers = 40;
  std::vector<std::unique_ptr<WireClient>> users;
  for (int i = 0; i < kUsers; ++i) {
    users.push_back(Rich("settler-" + std::to_string(i)));
    const std::string account = i % 4 == 0 ? "refused@example.com" : "paid@example.com";
    ASSERT_EQ(users.back()->Send(users.back()->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(10.0f, account)))
                  .code,
              0);
  }
  // The withdrawals were all filed at the old time; moving the shared clock makes them due for
  // both instances together.
  now += 61'000;
  std::atomic<int> ended{0};
  // Four calls on each instance compete for the same 40 withdrawals. One that was ended by two
  // calls would push the sum above 40.
  InParallel(8, 8, [&](int i) { ended += instances[static_cast<size_t>(i % 2)]->SettleDueWithdrawals(); });
  EXPECT_EQ(ended, kUsers);
  // Which instance ends which withdrawal is left to chance, so only the sums over both logs are
  // fixed: 30 settled and 10 refunded.
  EXPECT_EQ(logs[0].Count(" settled") + logs[1].Count(" settled"), kUsers * 3 / 4);
  EXPECT_EQ(logs[0].Count("failed, refunded") + logs[1].Count("failed, refunded"), kUsers / 4);
  // Users 0, 4, 8 and so on used the refused account. They must be back at $10, where a second
  // refund would show $20.
  for (int i = 0; i < kUsers; ++i)
    EXPECT_DOUBLE_EQ(users[static_cast<size_t>(i)]->Cash(), i % 4 == 0 ? 10.0 : 0.0) << "refunded once, user " << i;
}

TEST_F(InstancesTest, InstancesStartingTogetherMigrateTheSchemaOnce) {
  // The fixture's database was already set up by its two instances, so the race needs one that
  // nobody has opened.
  const TestDatabase fresh(StoreKind::Postgres);
  std::atomic<int> opened{0};
  InParallel(6, 6, [&](int) {
    BackendLog log;
    // The store is closed again at once; only whether it opened is counted.
    opened += BackendStore::Open(fresh.uri(), 1, log) != nullptr;
  });
  EXPECT_EQ(opened, 6);
  BackendLog log;
  // Opening once more and reading a table shows that the racing openers left a schema that can be
  // used, with no rows in it.
  auto store = BackendStore::Open(fresh.uri(), 1, log);
  ASSERT_TRUE(store);
  StoreSession session = store->Session();
  EXPECT_TRUE(session.Ping());
  EXPECT_TRUE(session.Users(10).empty());
}

TEST_F(InstancesTest, ThePasswordOfTheDatabaseNeverReachesTheLog) {
  const TestDatabase withPassword(StoreKind::Postgres, "s3cret-word");
  LineRecorder lines;
  {
    // The scope ends this backend before the failing one is made, so whatever it logs while
    // stopping is searched too.
    RewardBackend backend(Config(), withPassword.uri(), SystemMilliseconds, lines.Log());
    ASSERT_TRUE(backend.Start());
    WireClient client(backend.BaseUrl(), Config());
    EXPECT_EQ(client.Login("visitor").code, 0);
  }
  std::string unreachable = withPassword.uri();
  unreachable.replace(unreachable.find("@127.0.0.1:") + 11, std::string::npos, "1/nowhere");
  RewardBackend broken(Config(), unreachable, SystemMilliseconds, lines.Log());
  EXPECT_FALSE(broken.Start());
  EXPECT_EQ(broken.failure(), RewardBackend::Failure::Database);
  EXPECT_EQ(lines.Count("s3cret-word"), 0);
  // The address without the password must appear, or the count of 0 above could simply mean that
  // nothing was logged.
  EXPECT_GT(lines.Count("postgresql://postgres@127.0.0.1"), 0);
}

// Statements sent together, and the commands and writes that wait for the next statement or the COMMIT, run in
// the order they were given; a failure among them undoes what belongs with it and leaves the connection serving.
TEST_F(InstancesTest, StatementsSentTogetherRunInOrderAndAFailureAmongThemUndoesTheirTransaction) {
  BackendLog log;
  auto sql = PostgresConnection::Open(database.uri(), log);
  ASSERT_TRUE(sql);
  ASSERT_TRUE(sql->Script("CREATE TABLE sent_together(id BIGINT PRIMARY KEY)"));
  const std::string insert = "INSERT INTO sent_together(id) VALUES(?)";
  // Reads the table through the same connection, so it also sees rows that are not committed yet.
  // A failed read gives an empty list too; the later checks for 4 and 6 show that reading works.
  auto ids = [&] {
    std::vector<std::int64_t> list;
    const auto rows = sql->Run("SELECT id FROM sent_together ORDER BY id", {});
    if (rows)
      for (size_t r = 0; r < rows->rows.size(); ++r) list.push_back(rows->Int(r, 0));
    return list;
  };

  // Outside a transaction the statements sent together commit together, or not at all.
  const auto results = sql->RunAll({{insert, {std::int64_t{1}}}, {insert, {std::int64_t{1}}}, {"SELECT 1", {}}});
  // There is a result for each statement, including the one that was not run, so results can be
  // matched by position.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0]);
  EXPECT_FALSE(results[1]) << "the duplicate fails";
  EXPECT_FALSE(results[2]) << "and what came after it does not run";
  // The first insert succeeded on its own, yet its row is gone: the duplicate undid it.
  EXPECT_EQ(ids(), std::vector<std::int64_t>{});

  // A write waiting for the COMMIT that fails makes the commit fail, and undoes the transaction.
  ASSERT_TRUE(sql->Begin());
  ASSERT_TRUE(sql->Run(insert, {std::int64_t{2}}));
  ASSERT_TRUE(sql->RunDeferred(insert, {std::int64_t{3}}));
  // The duplicate is accepted here because it has only been queued; its error can come out no
  // earlier than the commit.
  ASSERT_TRUE(sql->RunDeferred(insert, {std::int64_t{3}}));
  EXPECT_FALSE(sql->Commit());
  // Row 2 was written at once and not queued, and is undone with the rest.
  EXPECT_EQ(ids(), std::vector<std::int64_t>{});

  // The connection serves on; a savepoint's commands and the writes between them keep their order.
  ASSERT_TRUE(sql->Begin());
  ASSERT_TRUE(sql->Run(insert, {std::int64_t{4}}));
  ASSERT_TRUE(sql->Script("SAVEPOINT undo"));
  // This write has to reach the server before the rollback to the savepoint. Sent after it, row 5
  // would survive and the list would be 4, 5, 6.
  ASSERT_TRUE(sql->RunDeferred(insert, {std::int64_t{5}}));
  ASSERT_TRUE(sql->Script("ROLLBACK TO undo"));
  ASSERT_TRUE(sql->RunDeferred(insert, {std::int64_t{6}}));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{4, 6})) << "read inside the transaction, after what waited";
  EXPECT_TRUE(sql->Commit());
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{4, 6}));

  // A transaction that only waited sends nothing, and a rollback drops what waited.
  ASSERT_TRUE(sql->Begin());
  ASSERT_TRUE(sql->RunDeferred(insert, {std::int64_t{7}}));
  sql->Rollback();
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{4, 6}));
}

TEST(InstancesKillTest, KillingAnInstanceInTheMiddleOfTheLoadLosesNoAcknowledgedChange) {
  const TestDatabase database(StoreKind::Postgres);
  ASSERT_FALSE(database.uri().empty()) << database.error();
  nettest::TempFolder folder;
  // The clients need just the keys from this object. The money rules go into the file that the two
  // programs read.
  BackendConfig config = backendtest::TestKeys();
  const auto configFile = folder.path() / "config.json";
  // With no interval, no tolerance and a high cap, a client can be paid in every round. Eight
  // clients with 60 rounds of two requests give at most 960 acknowledgements, so the kill at 200
  // falls well inside the load.
  backendtest::WriteConfig(configFile, config,
                           {{"envelopes", {{"minAmount", 1.0}, {"maxAmount", 1.0}, {"normalInterval", 0},
                                           {"intervalTolerance", 0}, {"dailyCap", 100000.0}}},
                            {"withdrawOptions", {{{"id", "one"}, {"type", 8}, {"amount", 1.0}, {"times", 0}}}}});
  const std::vector<std::string> arguments{"--config", configFile.string(), "--db", database.uri(), "--db-pool", "4"};
  backendtest::BackendProcess victim(arguments, FreePort());
  backendtest::BackendProcess survivor(arguments, FreePort());
  ASSERT_TRUE(victim.WaitUntilServing());
  ASSERT_TRUE(survivor.WaitUntilServing());

  // Each client pays itself envelopes and withdraws them, on both instances by turns, and notes what was
  // acknowledged. Half-way the victim is killed; the clients then carry on against the survivor.
  constexpr int kClients = 8;
  std::mutex mutex;
  std::set<std::string> paidEnvelopes;
  std::set<std::string> filedWithdrawals;
  std::atomic<int> acknowledged{0};
  std::atomic<int> servedAfterKill{0};
  std::atomic<bool> killed{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      WireClient onVictim(victim.BaseUrl(), config);
      WireClient onSurvivor(survivor.BaseUrl(), config);
      // One login serves both instances; a second one for the same visitor would end the first
      // token.
      if (onSurvivor.Login("loader-" + std::to_string(c)).code != 0) return;
      onVictim.token = onSurvivor.token;
      onSurvivor.Game("start");
      for (int i = 0; i < 60; ++i) {
        // The flag is read once per round, so the choice of client and the count at the end agree
        // even if the kill happens in between.
        const bool wasKilled = killed;
        WireClient& client = i % 2 == 0 && !wasKilled ? onVictim : onSurvivor;
        const auto paid = client.Game("finished");
        const auto filed = client.Send(client.Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(1.0f, "me@example.com")));
        std::lock_guard lock(mutex);
        // Only answers with code 0 are noted. A request cut off by the kill may have been booked
        // without its answer arriving, so the test later asks that what was noted is stored, and
        // not the reverse.
        if (paid.code == 0) paidEnvelopes.insert(paid.json["data"]["awards"][0].value("id", ""));
        if (filed.code == 0) filedWithdrawals.insert(filed.json["data"].value("id", ""));
        acknowledged += (paid.code == 0) + (filed.code == 0);
        if (wasKilled && &client == &onSurvivor) servedAfterKill += (paid.code == 0) + (filed.code == 0);
      }
    });
  while (acknowledged < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be caught, so the victim gets no chance to finish or write anything. The flag
  // is set afterwards, so a client that sees it knows the signal was sent.
  victim.Kill(SIGKILL);
  killed = true;
  for (auto& client : clients) client.join();
  EXPECT_GT(servedAfterKill, 0) << "the other instance keeps serving";

  // Every acknowledged payment and withdrawal is in the database, and the money adds up for every user.
  BackendLog log;
  auto store = BackendStore::Open(database.uri(), 1, log);
  ASSERT_TRUE(store);
  StoreSession session = store->Session();
  std::set<std::string> stored;
  // At most 480 withdrawals can exist, so the limit cuts nothing off.
  for (const auto& w : session.AllWithdrawals(std::nullopt, 100000)) stored.insert(w.id);
  for (const auto& id : filedWithdrawals) EXPECT_TRUE(stored.count(id)) << "withdrawal " << id;
  auto sql = PostgresConnection::Open(database.uri(), log);
  ASSERT_TRUE(sql);
  for (int c = 0; c < kClients; ++c) {
    const auto user = session.FindVisitor("idfa:loader-" + std::to_string(c));
    ASSERT_TRUE(user);
    const std::int64_t withdrawn = static_cast<std::int64_t>(session.Withdrawals(user->id, 8).size()) * 100;
    const auto paid = sql->Run("SELECT COUNT(*) FROM envelopes WHERE user_id = ? AND paid_ms IS NOT NULL", {user->id});
    ASSERT_TRUE(paid);
    // Amounts are in cents and each envelope and withdrawal is $1. With 50 paid envelopes and 48
    // withdrawals, 200 + 4800 equals 5000. Both sides count what is stored, acknowledged or not,
    // so a change booked by half at the kill would show here.
    EXPECT_EQ(session.Balance(user->id, 8) + withdrawn, paid->Int(0, 0) * 100) << "loader " << c;
  }
  for (const auto& id : paidEnvelopes) {
    const auto row = sql->Run("SELECT paid_ms FROM envelopes WHERE id = ?", {id});
    ASSERT_TRUE(row && !row->empty()) << id;
    // An envelope that is only on offer has no paid time, so finding the row is not enough.
    EXPECT_FALSE(row->IsNull(0, 0)) << "envelope " << id;
  }
}

}  // namespace
