/*
 * Runs the admin commands as a separate process while a live backend serves the same database, and
 * checks that both sides agree. Visitors first earn money and file withdrawals over HTTP; the
 * commands then list, settle, refund and credit, and their effect is read back through the
 * visitors' clients or further commands. Exit codes tell success from refusal, and the audit list
 * shows which commands left a trace. The backend has to be started before a visitor can log in,
 * which the fixture sees to.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "backend/RewardBackend.h"
#include "tests/backend/BackendProgram.h"
#include "tests/backend/TestDatabase.h"
#include "tests/backend/WireClient.h"

// The operator's command line, run as the program against the database a backend is serving from.
namespace {

using backendtest::RunBackendProgram;
using backendtest::StoreKind;
using backendtest::TestDatabase;
using backendtest::WireClient;
using nlohmann::json;

class AdminTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(database.uri().empty()) << database.error();
    BackendConfig config = backendtest::TestKeys();
    // Equal bounds make an envelope worth exactly $0.50, so the balances below can be worked out
    // in advance.
    config.envelopes.minAmount = 0.5;
    config.envelopes.maxAmount = 0.5;
    // With no interval to wait for, envelopes can be finished back to back although the test's
    // clock stands still.
    config.envelopes.normalInterval = 0;
    config.envelopes.intervalTolerance = 0;
    config.withdrawals.settleEverySeconds = 0;
    backend = std::make_unique<RewardBackend>(config, database.uri(), [this] { return now.load(); });
    ASSERT_TRUE(backend->Start());
  }

  // A visitor with `envelopes` of $0.50 paid, and a withdrawal of $1 (the once-only option) when asked.
  struct Visitor {
    std::unique_ptr<WireClient> client;
    std::string uid;
    std::string withdrawal;
  };
  // One start is enough for several finishes. The checks here are EXPECTs because an ASSERT cannot
  // leave a function that returns a value; a failed login shows up as an empty uid.
  Visitor Earn(const std::string& name, int envelopes, bool withdraw) {
    Visitor visitor;
    visitor.client = std::make_unique<WireClient>(backend->BaseUrl(), backendtest::TestKeys());
    const WireClient::Answer login = visitor.client->Login(name);
    visitor.uid = login.json["data"]["userInfo"].value("uid", "");
    visitor.client->Game("start");
    for (int i = 0; i < envelopes; ++i) EXPECT_EQ(visitor.client->Game("finished").code, 0);
    if (withdraw) {
      const auto filed = visitor.client->Send(
          visitor.client->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(1.0f, name + "@example.com")));
      EXPECT_EQ(filed.code, 0) << filed.plain;
      visitor.withdrawal = filed.json["data"].value("id", "");
    }
    return visitor;
  }
  // Puts the fixed part in front and the format last: {"users"} becomes admin --db, the database's
  // uri, users --json.
  backendtest::ProgramRun Admin(std::vector<std::string> arguments, bool asJson = true) {
    arguments.insert(arguments.begin(), {"admin", "--db", database.uri()});
    if (asJson) arguments.push_back("--json");
    return RunBackendProgram(arguments);
  }
  // Output that is not JSON gives a discarded value instead of an exception, so the checks that
  // follow fail and the test can report them.
  static json Parsed(const backendtest::ProgramRun& run) { return json::parse(run.out, nullptr, false); }

  // The backend reads the clock through a callback and uses the database, so both are declared
  // before it and outlive it. The clock is atomic because the backend may read it from another
  // thread.
  TestDatabase database{GetParam()};
  std::atomic<std::int64_t> now{1'700'000'000'000};
  std::unique_ptr<RewardBackend> backend;
};

TEST_P(AdminTest, OperatorsSeeAndActOnAccountsAndEveryChangeIsAudited) {
  const Visitor alice = Earn("alice", 3, true);
  const Visitor bob = Earn("bob", 2, true);
  ASSERT_FALSE(alice.withdrawal.empty());
  ASSERT_FALSE(bob.withdrawal.empty());

  const json users = Parsed(Admin({"users"}));
  ASSERT_TRUE(users.is_array()) << users;
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]["uid"], alice.uid);
  // Alice earned 3 x 0.50 and withdrew 1.00, which leaves 0.50; Bob's 2 x 0.50 went entirely into
  // his withdrawal.
  EXPECT_EQ(users[0]["cash"], "0.50");
  EXPECT_EQ(users[1]["cash"], "0.00");
  const std::string table = Admin({"users"}, false).out;
  EXPECT_NE(table.find("uid"), std::string::npos);
  EXPECT_NE(table.find(alice.uid), std::string::npos);

  const json one = Parsed(Admin({"user", alice.uid}));
  ASSERT_EQ(one["withdrawalList"].size(), 1u) << one;
  EXPECT_EQ(one["withdrawalList"][0]["id"], alice.withdrawal);
  EXPECT_EQ(one["withdrawalList"][0]["status"], "review");
  EXPECT_EQ(one["withdrawalList"][0]["account"], "alice@example.com");
  EXPECT_EQ(Parsed(Admin({"withdrawals", "--status", "review"})).size(), 2u);
  EXPECT_EQ(Parsed(Admin({"withdrawals", "--status", "settled"})).size(), 0u);

  // Settling pays; failing gives the cost back and frees the once-only option; neither happens twice.
  EXPECT_EQ(Admin({"settle", alice.withdrawal}).exitCode, 0);
  EXPECT_EQ(Admin({"settle", alice.withdrawal}).exitCode, 1);
  EXPECT_EQ(Admin({"fail", bob.withdrawal}).exitCode, 0);
  EXPECT_EQ(Admin({"fail", bob.withdrawal}).exitCode, 1);
  EXPECT_EQ(Parsed(Admin({"withdrawals", "--status", "settled"}))[0]["id"], alice.withdrawal);
  // The refund was written by another process, so the running service has to take the balance from
  // the database to answer 1.00.
  EXPECT_DOUBLE_EQ(bob.client->Cash(), 1.0) << "the service sees the refund";
  EXPECT_EQ(bob.client
                ->Send(bob.client->Make("POST", "/api/v1/withdrawal", WireClient::Withdrawal(1.0f, "bob@example.com")))
                .code,
            0)
      << "the once-only option is usable again";

  EXPECT_EQ(Admin({"credit", alice.uid, "2.5"}).exitCode, 0);
  // 0.50 left after the withdrawal plus 2.50 credited; the next command would lead to -7.00 and is
  // refused whole.
  EXPECT_DOUBLE_EQ(alice.client->Cash(), 3.0);
  EXPECT_EQ(Admin({"credit", alice.uid, "-10"}).exitCode, 1) << "never below 0";
  EXPECT_DOUBLE_EQ(alice.client->Cash(), 3.0);

  // The push sender is an operator's command too.
  EXPECT_EQ(Admin({"push", "--uid", alice.uid, "--title", "Your cash-out is on its way"}).exitCode, 0);

  json audit = Parsed(Admin({"audit"}));
  // Settle, fail, credit and push succeeded once each. The two repeats and the refused credit
  // leave no entry, and the list runs from the newest to the oldest.
  ASSERT_EQ(audit.size(), 4u) << audit;
  EXPECT_EQ(audit[0]["action"], "push");
  audit.erase(0);
  EXPECT_EQ(audit[0]["action"], "credit");
  EXPECT_EQ(audit[1]["action"], "fail");
  EXPECT_EQ(audit[2]["action"], "settle");
  for (const auto& entry : audit) {
    EXPECT_FALSE(entry["operator"].get<std::string>().empty());
    EXPECT_FALSE(entry["host"].get<std::string>().empty());
    EXPECT_GT(entry["atMs"].get<std::int64_t>(), 0);
  }
  // A credit's entry keeps the balance before and after it, so the change can be followed from the
  // audit alone.
  EXPECT_NE(audit[0]["details"].get<std::string>().find("0.50 -> 3.00"), std::string::npos) << audit[0];
  EXPECT_NE(audit[1]["details"].get<std::string>().find(bob.withdrawal), std::string::npos) << audit[1];
}

TEST_P(AdminTest, UnknownTargetsAndBadArgumentsChangeNothing) {
  const Visitor alice = Earn("alice", 1, false);
  // Exit code 1 stands for a target that does not exist, 2 for arguments that make no valid
  // command, such as a credit of 0 or an unknown status.
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"user", "nobody"}, 1},
      {{"settle", "no-such-id"}, 1},
      {{"fail", "no-such-id"}, 1},
      {{"credit", "nobody", "1"}, 1},
      {{"credit", alice.uid, "0"}, 2},
      {{"credit", alice.uid, "lots"}, 2},
      {{"withdrawals", "--status", "pending"}, 2},
      {{"bogus"}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Admin(c.arguments).exitCode, c.exitCode) << c.arguments[0];
  EXPECT_TRUE(Parsed(Admin({"audit"})).empty());
  EXPECT_DOUBLE_EQ(alice.client->Cash(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Stores, AdminTest, backendtest::kBothStores, backendtest::StoreName);

}  // namespace
