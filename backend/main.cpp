// mosaic-backend: the reference reward backend as a program of its own.
#include <CLI/CLI.hpp>

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>

#include "backend/BackendAdmin.h"
#include "backend/BackendLogWriter.h"
#include "backend/BackendStore.h"
#include "backend/PushCommand.h"
#include "backend/RewardBackend.h"
#include "engine/log/Log.h"

namespace {

// Shown below the --help text. The exit codes in its last lines are those main returns when
// serving, so the two must change together.
constexpr const char* kConfigHelp = R"(
The --config file is JSON. The shared keys use the member names of the game's settings record ZTConfig and
must equal the game's:
  appKey           application key (user part of the strategy service's Basic credential)
  appToken         application secret (password part; source of the strategy DES key and signature)
  PPPPP            AES key of the account and game-reward services: 16, 24 or 32 characters
  VVVVV            AES IV of the same services: 16 characters
  strategyKeySalt  salt mixed into the strategy DES key
Optional sections, with their defaults:
  "envelopes":       {"minAmount": 0.05, "maxAmount": 0.30, "normalInterval": 60, "unclaimedInterval": 30,
                      "requireVideo": true, "dailyCap": 5.0, "intervalTolerance": 3}
  "withdrawOptions": [{"id": "paypal-1", "type": 8, "amount": 1, "paymentType": "PayPal", "assetType": "USD",
                       "symbol": "$", "coinAmount": 1, "times": 1}, ...]   (type 8 pays cash; times 1: once)
  "withdrawals":     {"settleDelaySeconds": 60, "failedAccounts": []}      (listed accounts fail, refunded)
  "tokens":          {"lifetimeDays": 30}
  "replays":         {"windowSeconds": 86400, "perUser": 1000}             (repeated requests answered once)
  "server":          {"threads": 0, "keepAliveRequests": 100, "keepAliveSeconds": 2,
                      "headerTimeoutSeconds": 3, "bodyTimeoutSeconds": 3, "backlog": 1024}
  "strategies":      [{"business_code": "insstrategy", "source": "expt", "channels": ["*"], "version_id": "1",
                       "variables": [{"var_key": "insstrategy", "var_value": "{\"begin\":2,...}"}]}, ...]
A sample lives in assets/backend/sample-config.json. Keys are never logged.
Exit codes: 0 stopped by a signal, 1 cannot serve (keys, database), 2 bad options or config, 3 cannot listen.)";

// mosaic-backend admin ...: the operator's commands, straight on the database.
int RunAdmin(const std::string& database, bool json, const std::string& command, const std::string& uid,
             const std::string& id, const std::string& status, double amount, int limit) {
  BackendLog log;
  // One connection is enough, as a single command runs and the process ends. The log is declared
  // before the store so that it outlives it.
  auto store = BackendStore::Open(database, 1, log);
  if (!store) return 1;
  BackendAdmin admin(*store, BackendAdmin::CurrentOperator(), json);
  BackendAdmin::Outcome outcome;
  // These names must match the subcommands registered in main, since the parsed subcommand's name
  // is what arrives here. "push" is missing because main handles it before calling this function.
  if (command == "users") outcome = admin.Users(limit);
  else if (command == "user") outcome = admin.User(uid);
  else if (command == "withdrawals") {
    std::optional<int> wanted;
    // An empty status leaves wanted unset, which lists withdrawals of every status. The assignment
    // inside the condition runs only for a given word, and a word that ParseStatus does not know
    // ends with exit code 2.
    if (!status.empty() && !(wanted = BackendAdmin::ParseStatus(status))) {
      std::fprintf(stderr, "mosaic-backend admin: --status is review, settled or failed\n");
      return 2;
    }
    outcome = admin.Withdrawals(wanted, limit);
  } else if (command == "settle") outcome = admin.Settle(id);
  else if (command == "fail") outcome = admin.Fail(id);
  else if (command == "credit") outcome = admin.Credit(uid, amount);
  else if (command == "audit") outcome = admin.AuditLog(limit);
  // A failed command's text goes to stderr, so that output piped from stdout, JSON above all,
  // holds results only.
  std::fputs(outcome.text.c_str(), outcome.exitCode == 0 ? stdout : stderr);
  return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // Many threads allocating and freeing beside each other: glibc would give each freed stretch of a thread's
  // heap back to the kernel at once, and every such give-back stops all cores to flush their address caches.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Blocks below 4 MiB come from the heaps instead of a mapping of their own, which free would
  // hand back to the kernel at once. Setting these values also stops glibc from adjusting the
  // thresholds by itself.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  CLI::App cli{"mosaic-backend: the account, game-reward and strategy services on one port"};
  cli.footer(kConfigHelp);
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database = "mosaic-backend.db";
  int pool = 0;
  std::string adminHost = "127.0.0.1";
  // -1 stands for "not given": 0 already means a free port, and the range check on the option
  // keeps a user from entering -1.
  int adminPort = -1;
  std::string configFile;
  cli.add_option("--host", host, "address to listen on")->capture_default_str();
  cli.add_option("--port", port, "port to listen on (0: a free one)")->capture_default_str()->check(CLI::Range(0, 65535));
  cli.add_option("--db", database,
                 "SQLite database file (\":memory:\" keeps nothing) or a postgresql:// URI (the password from the "
                 "URI, PGPASSWORD or ~/.pgpass; never logged)")
      ->capture_default_str();
  cli.add_option("--db-pool", pool, "database connections (0: one per worker thread)")->check(CLI::Range(0, 256));
  cli.add_option("--admin-port", adminPort, "serve /healthz and /metrics on this port instead (0: a free one)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--admin-host", adminHost, "address of the --admin-port")->capture_default_str();
  // Not marked required here, because the admin and push commands work without a config; the check
  // after parsing asks for it when serving.
  auto* configOption = cli.add_option("--config", configFile, "JSON config with the shared keys")->check(CLI::ExistingFile);
  std::string logLevel = "info";
  cli.add_option("--log-level", logLevel, "debug, info (logins, payments, withdrawals), warn (refusals), error or off")
      ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}))
      ->capture_default_str();

  CLI::App* admin = cli.add_subcommand("admin", "operator's commands on the database (every change is audited)");
  // The admin command has a --db of its own, bound to this variable and not to the one used for
  // serving, though both start with the same default.
  std::string adminDatabase = "mosaic-backend.db";
  bool json = false;
  int limit = 100;
  // Several subcommands bind these same variables. That works because one run accepts just one of
  // them.
  std::string uid, id, status;
  double amount = 0.0;
  admin->add_option("--db", adminDatabase, "the backend's database, as for serving")->capture_default_str();
  admin->add_flag("--json", json, "print JSON instead of tables");
  // Exactly one command must follow; the call to RunAdmin relies on it when it takes the front of
  // the parsed subcommands.
  admin->require_subcommand(1);
  // Lets an option the subcommand does not know go up to its parent, so that "admin users --json"
  // works as well as "admin --json users". Subcommands copy this setting when they are added, so
  // it has to come before them.
  admin->fallthrough();
  admin->add_subcommand("users", "list users with their balances")->add_option("--limit", limit, "at most this many");
  admin->add_subcommand("user", "one user with balances and withdrawals")->add_option("uid", uid)->required();
  auto* withdrawals = admin->add_subcommand("withdrawals", "list withdrawals, newest first");
  withdrawals->add_option("--status", status, "review, settled or failed");
  withdrawals->add_option("--limit", limit, "at most this many");
  admin->add_subcommand("settle", "mark a withdrawal under review as paid")->add_option("id", id)->required();
  admin->add_subcommand("fail", "fail a withdrawal under review and give its cost back")->add_option("id", id)->required();
  auto* credit = admin->add_subcommand("credit", "add dollars to a user's cash (negative: take them)");
  credit->add_option("uid", uid)->required();
  credit->add_option("amount", amount)->required();
  admin->add_subcommand("audit", "the audit trail, newest first")->add_option("--limit", limit, "at most this many");

  // The push sender, as `admin push` beside the other operator's commands and as `push` of its own.
  PushCommandOptions push;
  // Both push commands write into the same options record, which must therefore outlive the parse.
  // A topic and a user exclude each other, and giving both is a parse error.
  auto pushOptions = [&push](CLI::App& command) {
    auto* topic = command.add_option("--topic", push.topic, "topic the message goes to");
    command.add_option("--uid", push.uid, "user the message goes to")->excludes(topic);
    command.add_option("--title", push.title, "notification title");
    command.add_option("--body", push.body, "notification body");
    command.add_option("--data", push.data, "a data pair key=value (repeatable)")->take_all();
    command.add_option("--link", push.link, "an http or https link the message carries");
  };
  // This form gets no --db of its own: the admin command's --db is copied into the push options
  // after parsing.
  pushOptions(*admin->add_subcommand("push", "send a push message to a topic or a user"));
  CLI::App* pushCommand = cli.add_subcommand("push", "send a push message to a topic or a user (audited)");
  // Required here, whereas the admin form falls back to the default database file.
  pushCommand->add_option("--db", push.database, "the backend's database, as for serving")->required();
  pushOptions(*pushCommand);
  try {
    cli.parse(argc, argv);
    // Thrown inside the try so that a missing --config is reported in the same way as the errors
    // the parser finds itself.
    if (!admin->parsed() && !pushCommand->parsed() && configOption->count() == 0) throw CLI::RequiredError("--config");
  } catch (const CLI::ParseError& e) {
    // exit prints the help or the error message and returns 0 for --help. Its other codes, such as
    // 106 for a missing required option, all become 2, the documented code for bad options.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  using engine::log::Level;
  const std::map<std::string, Level> levels{
      {"debug", Level::Debug}, {"info", Level::Info}, {"warn", Level::Warn}, {"error", Level::Error}, {"off", Level::Off}};
  // at cannot throw here, because the option accepts only the five names that are keys of the map.
  // A level added to one list must be added to the other.
  engine::log::SetLevel(levels.at(logLevel));
  // The commands are handled before the config is loaded, since they need only the database.
  if (pushCommand->parsed()) return PushCommand::Run(push, std::cout, std::cerr);
  // Must come before the general admin branch: RunAdmin has no case for "push" and would return
  // its untouched default outcome.
  if (admin->parsed() && admin->got_subcommand("push")) {
    push.database = adminDatabase;
    return PushCommand::Run(push, std::cout, std::cerr);
  }
  if (admin->parsed())
    return RunAdmin(adminDatabase, json, admin->get_subcommands().front()->get_name(), uid, id, status, amount, limit);

  std::string error;
  auto config = BackendConfig::Load(configFile, error);
  if (!config) {
    std::fprintf(stderr, "mosaic-backend: %s\n", error.c_str());
    return 2;
  }
  // Declared first, so it goes last and writes every line the backend queued.
  BackendLogWriter logWriter;
  // The config is moved into the backend, so nothing below may read it. The log writer, declared
  // above, is still there while the backend is being destroyed.
  RewardBackend backend(std::move(*config), database, SystemMilliseconds, logWriter.Log());
  // 0 asks for one connection per worker thread.
  backend.SetPoolSize(pool);
  if (adminPort >= 0) backend.SetAdminPort(adminHost, adminPort);
  // Signals are taken by a thread of their own, which stops the server cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // sigwait needs the signals blocked, or their default action would end the process at once. A
  // thread inherits the mask of the one that starts it, so this has to stand before the stopper
  // and before Listen.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Uses the signal set and the backend by reference, so it must be joined before main leaves
  // their scope.
  std::thread stopper([&] {
    int received = 0;
    sigwait(&signals, &received);
    engine::log::Info("backend: stopping");
    backend.Stop();
  });
  // Blocks until the stopper calls Stop; false means that serving never got going.
  const bool served = backend.Listen(host, port);
  // After a failed start no signal is on its way, and the stopper would wait in sigwait for ever,
  // with the join below hanging on it. The signal is sent to that very thread, which wakes, calls
  // Stop and ends.
  if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
  // Needed on both ways out: destroying a thread that is still joinable terminates the program.
  stopper.join();
  if (served) return 0;
  // Only a failure to listen gives 3; any other, such as keys or the database, gives 1.
  return backend.failure() == RewardBackend::Failure::Listen ? 3 : 1;
}
