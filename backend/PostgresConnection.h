#pragma once
// A connection to the backend's PostgreSQL database through libpq, made from a "postgresql://" URI (the
// password from the URI, PGPASSWORD or the password file; it is never logged). Each statement is prepared once
// per connection, its "?" placeholders turned into PostgreSQL's "$N"; values travel as text. A connection
// that broke (the server restarted) is opened again before its next use.
#include <memory>
#include <string>
#include <unordered_map>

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
  bool Script(const std::string& sql) override;
  bool Begin() override;
  bool Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return m_inTransaction; }
  bool Usable() override;

 private:
  PostgresConnection(std::string uri, BackendLog log) : m_uri(std::move(uri)), m_log(std::move(log)) {}
  bool Connect();

  std::string m_uri;
  BackendLog m_log;
  pg_conn* m_conn = nullptr;
  bool m_inTransaction = false;
  std::unordered_map<std::string, std::string> m_prepared;  // SQL text -> statement name
};
