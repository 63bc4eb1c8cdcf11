#pragma once
// A connection to the backend's PostgreSQL database through libpq, made from a "postgresql://" URI (the
// password from the URI, PGPASSWORD or the password file; it is never logged). Each statement is prepared once
// per connection, its "?" placeholders turned into PostgreSQL's "$N"; values travel as text. A connection
// that broke (the server restarted) is opened again before its next use.
//
// Round trips are what a request waits for and what the database server spends most of its time on, so
// BEGIN, the savepoint commands and the writes nobody reads of a transaction wait and travel with the next
// statement (or the COMMIT), and statements given together go in one pipeline.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/BackendLog.h"
#include "backend/SqlConnection.h"

struct pg_conn;

class PostgresConnection final : public SqlConnection {
 public:
  // Nothing, after one log line, when the server cannot be reached or refuses the login.
  static std::unique_ptr<PostgresConnection> Open(const std::string& uri, const BackendLog& log);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // The URI without its password, for log lines.
  static std::string Describe(const std::string& uri);
  // "?" and "?N" placeholders as "$N", quoted text left alone.
  static std::string Placeholders(const std::string& sql);

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  std::optional<SqlResult> Run(const std::string& sql, const std::vector<SqlValue>& values) override;
  std::vector<std::optional<SqlResult>> RunAll(const std::vector<SqlStatement>& statements) override;
  bool RunDeferred(const std::string& sql, const std::vector<SqlValue>& values) override;
  bool Script(const std::string& sql) override;
  bool Begin() override;
  bool Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return m_inTransaction; }
  bool Usable() override;

 private:
  PostgresConnection(std::string uri, BackendLog log) : m_uri(std::move(uri)), m_log(std::move(log)) {}
  bool Connect();
  // The statement's prepared name, prepared now if it is new; nothing when it cannot be.
  const std::string* Prepared(const std::string& sql);
  // Sends the waiting commands, then `statements`, then `command` when given, in one round trip. The
  // statements' results as RunAll gives them; false in `ok` when a command failed (or `command` did not end
  // with the status `expect`).
  std::vector<std::optional<SqlResult>> Exchange(const std::vector<SqlStatement>& statements, const char* command,
                                                 const char* expect, bool& ok);

  std::string m_uri;
  BackendLog m_log;
  pg_conn* m_conn = nullptr;
  bool m_inTransaction = false;
  bool m_begun = false;                 // BEGIN of the open transaction has gone to the server
  // What goes with the next statement or the COMMIT: commands without values, and writes nobody reads.
  struct Waiting {
    std::string sql;
    std::vector<SqlValue> values;
    const std::string* name;  // prepared name of a write; none for a command
  };
  std::vector<Waiting> m_waiting;
  std::unordered_map<std::string, std::string> m_prepared;  // SQL text -> statement name
};
