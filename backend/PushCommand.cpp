/*
 * Queues one push message from the command line. The options are checked first, then the composed
 * message, then the database and the addressed user, so a refused message leaves nothing behind.
 * The insert and its audit entry share a transaction, and success is printed only once that has
 * committed.
 */
#include "backend/PushCommand.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include "backend/BackendAdmin.h"
#include "backend/BackendStore.h"
#include "backend/PushStore.h"
#include "rewardsdk/wire/PushMessageRules.h"

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int PushCommand::Run(const PushCommandOptions& options, std::ostream& out, std::ostream& err) {
  // Equal means both were given or neither was; exactly one target has to be set.
  if (options.topic.empty() == options.uid.empty()) {
    err << "mosaic-backend push: give either --topic or --uid\n";
    return 2;
  }
  if (!options.topic.empty() && !PushMessageRules::IsTopicName(options.topic)) {
    err << "mosaic-backend push: a topic is 1 to 900 letters, digits and -_.~%\n";
    return 2;
  }
  PushMessageData message;
  message.from = options.topic.empty() ? kSender : "/topics/" + options.topic;
  message.title = options.title;
  message.body = options.body;
  message.link = options.link;
  for (const std::string& pair : options.data) {
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". "abc" and "=x" are both
    // refused.
    const auto equals = pair.find('=');
    const std::string key = pair.substr(0, equals);
    if (equals == std::string::npos || key.empty()) {
      err << "mosaic-backend push: --data takes key=value, not \"" << pair.substr(0, 80) << "\"\n";
      return 2;
    }
    message.data.push_back({key, pair.substr(equals + 1)});
  }
  // Runs once the data pairs are in, so the rules judge the message as it will be stored.
  if (const std::string problem = PushMessageRules::Problem(message); !problem.empty()) {
    err << "mosaic-backend push: refused: " << problem << "\n";
    return 2;
  }
  // A mistyped path would otherwise make a new, empty database that no backend reads.
  std::error_code ec;
  // The error code overload reports an unreadable path as false instead of throwing. A PostgreSQL
  // URI names no file and skips the test.
  if (!BackendStore::IsPostgres(options.database) && !std::filesystem::is_regular_file(options.database, ec)) {
    err << "mosaic-backend push: no database at " << options.database << "\n";
    return 2;
  }
  const BackendLog log;
  auto store = BackendStore::Open(options.database, 1, log);
  if (!store) {
    err << "mosaic-backend push: " << options.database << " cannot be opened as the backend's database\n";
    return 1;
  }
  StoreSession db = store->Session();
  // Only a user can be looked up; a topic is accepted on its name alone.
  if (!options.uid.empty() && !db.FindUser(options.uid)) {
    err << "mosaic-backend push: no user " << options.uid.substr(0, 80) << " in " << store->description() << "\n";
    return 2;
  }
  // The message and its line in the operators' audit trail are written together.
  const BackendAdmin::Operator who = BackendAdmin::CurrentOperator();
  const std::string target = options.topic.empty() ? "user " + options.uid : "topic " + options.topic;
  const std::int64_t now = NowMs();
  std::optional<std::int64_t> id;
  bool written = false;
  if (db.Begin()) {
    id = PushStore(db).Insert({options.topic, options.uid}, message, now);
    // Built even when the insert failed, hence the fallback to 0; the test of `id` below keeps
    // that text from being written.
    const std::string details = "message " + std::to_string(id.value_or(0)) + " to " + target + ": \"" +
                                message.title.substr(0, 80) + "\"";
    // Each step runs only if the one before it succeeded, and the commit comes last.
    written = id && db.Audit({0, now, who.name, who.host, "push", details}) && db.Commit();
    if (!written) db.Rollback();
  }
  if (!written) {
    err << "mosaic-backend push: the message cannot be written to " << store->description() << "\n";
    return 1;
  }
  // `id` is certain to hold a value here, because `written` requires it.
  out << "message " << *id << " queued for " << target << "\n";
  return 0;
}
