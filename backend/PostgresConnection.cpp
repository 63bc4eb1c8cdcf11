#include "backend/PostgresConnection.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>

namespace {

// libpq's messages end in a line break; log lines do not.
std::string Message(const char* text) {
  std::string message = text ? text : "unknown error";
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
  return message;
}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& uri, const BackendLog& log) {
  std::unique_ptr<PostgresConnection> connection(new PostgresConnection(uri, log));
  if (!connection->Connect()) return nullptr;
  return connection;
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

bool PostgresConnection::Connect() {
  PQfinish(m_conn);
  m_prepared.clear();
  m_inTransaction = false;
  m_conn = PQconnectdb(m_uri.c_str());
  if (PQstatus(m_conn) == CONNECTION_OK) return true;
  m_log.Error("database {} cannot be reached: {}", Describe(m_uri), Message(PQerrorMessage(m_conn)));
  return false;
}

bool PostgresConnection::Usable() { return PQstatus(m_conn) == CONNECTION_OK || Connect(); }

std::string PostgresConnection::Describe(const std::string& uri) {
  const size_t question = uri.find('?');
  std::string text = uri.substr(0, question);
  const size_t scheme = text.find("://");
  const size_t at = text.rfind('@');
  if (scheme != std::string::npos && at != std::string::npos && at > scheme + 3) {
    const size_t colon = text.find(':', scheme + 3);
    if (colon < at) text.erase(colon, at - colon);
  }
  if (question == std::string::npos) return text;
  // A password may also come as a parameter.
  std::string query;
  size_t from = question + 1;
  while (from <= uri.size()) {
    const size_t end = std::min(uri.find('&', from), uri.size());
    const std::string parameter = uri.substr(from, end - from);
    if (!parameter.empty() && parameter.rfind("password=", 0) != 0) query += (query.empty() ? "" : "&") + parameter;
    from = end + 1;
  }
  return query.empty() ? text : text + "?" + query;
}

std::string PostgresConnection::Placeholders(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 0;
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c != '?') {
      out += c;
      continue;
    }
    size_t digits = i + 1;
    while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits]))) ++digits;
    if (digits > i + 1) {
      out += '$';
      out.append(sql, i + 1, digits - i - 1);
      i = digits - 1;
    } else {
      out += '$' + std::to_string(++next);
    }
  }
  return out;
}

std::optional<SqlResult> PostgresConnection::Run(const std::string& sql, const std::vector<SqlValue>& values) {
  if (!Usable()) return std::nullopt;
  auto prepared = m_prepared.find(sql);
  if (prepared == m_prepared.end()) {
    const std::string name = "s" + std::to_string(m_prepared.size());
    PGresult* made = PQprepare(m_conn, name.c_str(), Placeholders(sql).c_str(), 0, nullptr);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    if (!ok) m_log.Error("database statement failed to prepare: {}", Message(PQresultErrorMessage(made)));
    PQclear(made);
    if (!ok) return std::nullopt;
    prepared = m_prepared.emplace(sql, name).first;
  }
  std::vector<std::string> texts(values.size());
  std::vector<const char*> pointers(values.size(), nullptr);
  for (size_t i = 0; i < values.size(); ++i) {
    if (const auto* number = std::get_if<std::int64_t>(&values[i])) texts[i] = std::to_string(*number);
    else if (const auto* text = std::get_if<std::string>(&values[i])) texts[i] = *text;
    else continue;
    pointers[i] = texts[i].c_str();
  }
  PGresult* answer = PQexecPrepared(m_conn, prepared->second.c_str(), static_cast<int>(values.size()),
                                    pointers.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(answer);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    m_log.Error("database statement failed: {}", Message(PQresultErrorMessage(answer)));
    PQclear(answer);
    return std::nullopt;
  }
  SqlResult result;
  const int rows = PQntuples(answer);
  const int columns = PQnfields(answer);
  result.rows.resize(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    auto& row = result.rows[static_cast<size_t>(r)];
    row.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
      if (!PQgetisnull(answer, r, c))
        row[static_cast<size_t>(c)].emplace(PQgetvalue(answer, r, c), static_cast<size_t>(PQgetlength(answer, r, c)));
  }
  result.affected = std::atoll(PQcmdTuples(answer));
  PQclear(answer);
  return result;
}

bool PostgresConnection::Script(const std::string& sql) {
  if (!Usable()) return false;
  PGresult* answer = PQexec(m_conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(answer);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) m_log.Error("database command failed: {}", Message(PQresultErrorMessage(answer)));
  PQclear(answer);
  return ok;
}

bool PostgresConnection::Begin() {
  m_inTransaction = Script("BEGIN");
  return m_inTransaction;
}

bool PostgresConnection::Commit() {
  if (!m_inTransaction) return false;
  m_inTransaction = false;
  PGresult* answer = PQexec(m_conn, "COMMIT");
  // A transaction in which a statement failed ends in a rollback, which COMMIT reports as "ROLLBACK".
  const bool ok = PQresultStatus(answer) == PGRES_COMMAND_OK && std::string(PQcmdStatus(answer)) == "COMMIT";
  if (!ok) m_log.Error("database commit failed: {}", Message(PQresultErrorMessage(answer)));
  PQclear(answer);
  return ok;
}

void PostgresConnection::Rollback() {
  if (!m_inTransaction) return;
  m_inTransaction = false;
  Script("ROLLBACK");
}
