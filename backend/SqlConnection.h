#pragma once
// One connection to the backend's database, SQLite or PostgreSQL. The store writes every statement once, in
// the SQL both understand, with "?" (or "?N" for a value used twice) where a value goes; values are always
// bound, never spliced into the text. Rows come back as text (numbers in decimal) or null.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum class SqlDialect { Sqlite, Postgres };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlStatement {
  std::string sql;
  std::vector<SqlValue> values;
};

struct SqlResult {
  std::vector<std::vector<std::optional<std::string>>> rows;
  std::int64_t affected = 0;  // rows an INSERT, UPDATE or DELETE changed

  bool empty() const { return rows.empty(); }
  bool IsNull(size_t row, size_t column) const { return !rows[row][column]; }
  std::string Text(size_t row, size_t column) const { return rows[row][column].value_or(std::string()); }
  std::int64_t Int(size_t row, size_t column) const;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual SqlDialect dialect() const = 0;
  // Runs one statement; nothing, after one log line, when it fails.
  virtual std::optional<SqlResult> Run(const std::string& sql, const std::vector<SqlValue>& values = {}) = 0;
  // Runs statements that need nothing of each other's answers, in order: on PostgreSQL sent together, in one
  // round trip (outside a transaction they then commit together). A result for each; nothing, after one log
  // line, for the first that fails and for those after it.
  virtual std::vector<std::optional<SqlResult>> RunAll(const std::vector<SqlStatement>& statements);
  // A write inside a transaction whose answer nobody reads: on PostgreSQL it travels with the next statement
  // or the COMMIT, and when it fails the commit fails; elsewhere, and outside a transaction, it runs now. False
  // when it failed already.
  virtual bool RunDeferred(const std::string& sql, const std::vector<SqlValue>& values) {
    return Run(sql, values).has_value();
  }
  // Runs statements without values, one after the other (the schema); false at the first that fails. Inside a
  // transaction on PostgreSQL a single command (a savepoint) may travel with the next statement instead, and
  // a failure of it then shows there.
  virtual bool Script(const std::string& sql) = 0;

  // A transaction. On SQLite it holds the process's one writer slot from Begin to Commit or Rollback (SQLite
  // takes one writer at a time; waiting here is cheaper than its retry loop); on PostgreSQL rows lock as they
  // are written.
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Whether the connection can serve; a broken PostgreSQL connection is opened again here.
  virtual bool Usable() = 0;
};
