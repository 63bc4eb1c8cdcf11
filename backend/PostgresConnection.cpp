/*
 * Runs SQL through libpq, either as a single prepared statement or as a pipeline that carries
 * several in one round trip. Inside a transaction, BEGIN, single commands and deferred writes
 * collect in m_waiting, and Exchange sends them ahead of whatever is run next, so the server sees
 * them in call order. Prepared maps SQL text to a statement name that is valid for the current
 * connection only. A connection that fails is dropped or reopened, and its prepared names are
 * forgotten with it.
 */
#include "backend/PostgresConnection.h"

#include <libpq-fe.h>

#include <algorithm>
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

// When connecting fails, the half-made object is destroyed on return, which also releases its
// libpq handle.
std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& uri, const BackendLog& log) {
  std::unique_ptr<PostgresConnection> connection(new PostgresConnection(uri, log));
  if (!connection->Connect()) return nullptr;
  return connection;
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

bool PostgresConnection::Connect() {
  PQfinish(m_conn);
  // Prepared statements belong to the server session, so the old names mean nothing on the new
  // connection.
  m_prepared.clear();
  m_inTransaction = false;
  m_conn = PQconnectdb(m_uri.c_str());
  // A failed handle is kept because it holds the error message; the next Connect or the destructor
  // frees it.
  if (PQstatus(m_conn) == CONNECTION_OK) return true;
  m_log.Error("database {} cannot be reached: {}", Describe(m_uri), Message(PQerrorMessage(m_conn)));
  return false;
}

// libpq reports a null handle as a bad connection, so this also reconnects after Exchange has
// dropped one.
bool PostgresConnection::Usable() { return PQstatus(m_conn) == CONNECTION_OK || Connect(); }

// Turns "user:pw@db" into "user@db" and the query "a=1&password=pw&b=2" into "a=1&b=2".
std::string PostgresConnection::Describe(const std::string& uri) {
  const size_t question = uri.find('?');
  std::string text = uri.substr(0, question);
  const size_t scheme = text.find("://");
  // The last "@" ends the login part, since a password may contain one itself.
  const size_t at = text.rfind('@');
  if (scheme != std::string::npos && at != std::string::npos && at > scheme + 3) {
    const size_t colon = text.find(':', scheme + 3);
    // A first colon after the "@" belongs to the port, as in "user@db:5432", and nothing is cut.
    if (colon < at) text.erase(colon, at - colon);
  }
  if (question == std::string::npos) return text;
  // A password may also come as a parameter.
  std::string query;
  size_t from = question + 1;
  // `from` may equal the size after a trailing "&"; that pass reads an empty parameter, skips it
  // and ends the loop.
  while (from <= uri.size()) {
    const size_t end = std::min(uri.find('&', from), uri.size());
    const std::string parameter = uri.substr(from, end - from);
    if (!parameter.empty() && parameter.rfind("password=", 0) != 0) query += (query.empty() ? "" : "&") + parameter;
    from = end + 1;
  }
  return query.empty() ? text : text + "?" + query;
}

// "a = ? AND b = ?" becomes "a = $1 AND b = $2", and "?2" becomes "$2".
std::string PostgresConnection::Placeholders(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 0;
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    // A doubled quote inside a literal flips this twice, so the text after it still counts as
    // quoted.
    if (c == '\'') quoted = !quoted;
    if (quoted || c != '?') {
      out += c;
      continue;
    }
    size_t digits = i + 1;
    while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits]))) ++digits;
    // A numbered placeholder does not advance the counter: a bare "?" after "?5" still becomes
    // "$1" if it is the first bare one.
    if (digits > i + 1) {
      out += '$';
      out.append(sql, i + 1, digits - i - 1);
      // Stops on the last digit because the loop's own increment steps past it.
      i = digits - 1;
    } else {
      out += '$' + std::to_string(++next);
    }
  }
  return out;
}

namespace {

// SQL nulls stay as empty cells, distinct from empty text. The caller still owns `answer` and has
// to clear it.
SqlResult ReadResult(PGresult* answer) {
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
  // Commands that touch no rows report an empty count, which reads as 0.
  result.affected = std::atoll(PQcmdTuples(answer));
  return result;
}

// The values as libpq takes them: text, or a null pointer for null.
struct Texts {
  // Both vectors get their full size first, because the pointers refer into `texts` and growth
  // would leave them dangling. The object must stay alive, and not be copied, while libpq reads
  // the pointers.
  explicit Texts(const std::vector<SqlValue>& values) : texts(values.size()), pointers(values.size(), nullptr) {
    for (size_t i = 0; i < values.size(); ++i) {
      if (const auto* number = std::get_if<std::int64_t>(&values[i])) texts[i] = std::to_string(*number);
      else if (const auto* text = std::get_if<std::string>(&values[i])) texts[i] = *text;
      else continue;
      // Reached for numbers and text only. Empty text gets a valid pointer, which keeps it apart
      // from null.
      pointers[i] = texts[i].c_str();
    }
  }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

}  // namespace

// Names run s0, s1 and so on by map size. They stay unique because a failed prepare adds no entry
// and the map is only ever emptied as a whole.
const std::string* PostgresConnection::Prepared(const std::string& sql) {
  auto prepared = m_prepared.find(sql);
  if (prepared != m_prepared.end()) return &prepared->second;
  const std::string name = "s" + std::to_string(m_prepared.size());
  // Waits for the server and cannot be used in pipeline mode, so statements are prepared before a
  // pipeline starts. No parameter types are given; the server infers them.
  PGresult* made = PQprepare(m_conn, name.c_str(), Placeholders(sql).c_str(), 0, nullptr);
  const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  if (!ok) m_log.Error("database statement failed to prepare: {}", Message(PQresultErrorMessage(made)));
  PQclear(made);
  if (!ok) return nullptr;
  // Growth of an unordered_map does not move its elements, so the pointer stays good in m_waiting
  // while more statements are added.
  return &m_prepared.emplace(sql, name).first->second;
}

std::optional<SqlResult> PostgresConnection::Run(const std::string& sql, const std::vector<SqlValue>& values) {
  if (!Usable()) return std::nullopt;
  // Waiting commands have to reach the server first. RunAll hands a lone statement back to Run
  // only when nothing waits, so the two cannot call each other in circles.
  if (!m_waiting.empty()) return std::move(RunAll({SqlStatement{sql, values}}).front());
  const std::string* name = Prepared(sql);
  if (!name) return std::nullopt;
  const Texts texts(values);
  PGresult* answer = PQexecPrepared(m_conn, name->c_str(), static_cast<int>(values.size()), texts.pointers.data(),
                                    nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(answer);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    m_log.Error("database statement failed: {}", Message(PQresultErrorMessage(answer)));
    PQclear(answer);
    return std::nullopt;
  }
  SqlResult result = ReadResult(answer);
  PQclear(answer);
  return result;
}

std::vector<std::optional<SqlResult>> PostgresConnection::RunAll(const std::vector<SqlStatement>& statements) {
  if (statements.size() == 1 && m_waiting.empty()) return {Run(statements.front().sql, statements.front().values)};
  // One empty result per statement, so callers can index the answer as they do after a success.
  if (!Usable()) return std::vector<std::optional<SqlResult>>(statements.size());
  bool ok = true;
  return Exchange(statements, nullptr, nullptr, ok);
}

// `ok` is only ever set to false here, so callers pass it in as true. A statement's own failure
// shows both there and as its empty result.
std::vector<std::optional<SqlResult>> PostgresConnection::Exchange(const std::vector<SqlStatement>& statements,
                                                                   const char* command, const char* expect,
                                                                   bool& ok) {
  std::vector<std::optional<SqlResult>> results(statements.size());
  // A new statement may name what a waiting command makes (the schema): those go first, on their own.
  const bool unprepared = std::any_of(statements.begin(), statements.end(),
                                      [this](const SqlStatement& statement) { return !m_prepared.count(statement.sql); });
  if (unprepared && !m_waiting.empty()) {
    // With no statements nothing is unprepared, so this inner call goes straight to sending and
    // the recursion is one level deep.
    Exchange({}, nullptr, nullptr, ok);
    if (!ok) return results;
  }
  std::vector<const std::string*> names;
  for (const auto& statement : statements) {
    names.push_back(Prepared(statement.sql));
    if (!names.back()) {
      ok = false;
      return results;
    }
  }
  // Emptied before sending, so a failed exchange does not send the same commands twice.
  std::vector<Waiting> commands = std::move(m_waiting);
  m_waiting.clear();
  if (m_inTransaction) m_begun = true;
  // Two waiting commands, three statements and a COMMIT make six results to collect, in the order
  // sent.
  const size_t total = commands.size() + statements.size() + (command ? 1 : 0);
  bool sent = PQenterPipelineMode(m_conn) == 1;
  for (size_t i = 0; sent && i < commands.size(); ++i) {
    const Texts texts(commands[i].values);
    // Commands without a prepared name use the parameter form with no parameters, as pipeline mode
    // does not allow the simple query call. That form takes one SQL command at a time.
    sent = commands[i].name
               ? PQsendQueryPrepared(m_conn, commands[i].name->c_str(), static_cast<int>(commands[i].values.size()),
                                     texts.pointers.data(), nullptr, nullptr, 0) == 1
               : PQsendQueryParams(m_conn, commands[i].sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  }
  for (size_t i = 0; sent && i < statements.size(); ++i) {
    const Texts texts(statements[i].values);
    sent = PQsendQueryPrepared(m_conn, names[i]->c_str(), static_cast<int>(statements[i].values.size()),
                               texts.pointers.data(), nullptr, nullptr, 0) == 1;
  }
  if (sent && command) sent = PQsendQueryParams(m_conn, command, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  // The sync flushes the batch and marks where the server resumes after an error.
  if (sent) sent = PQpipelineSync(m_conn) == 1;
  if (!sent) {
    m_log.Error("database statements could not be sent: {}", Message(PQerrorMessage(m_conn)));
    ok = false;
    // The pipeline's state is unknown: a fresh connection next time.
    PQfinish(m_conn);
    // The null handle makes the next Usable call reconnect.
    m_conn = nullptr;
    m_inTransaction = false;
    return results;
  }
  // Each query's results end with a null; after the first failure the rest come back aborted.
  std::string failure;
  for (size_t i = 0; i < total; ++i) {
    PGresult* answer = PQgetResult(m_conn);
    if (!answer) {
      failure = Message(PQerrorMessage(m_conn));
      break;
    }
    const ExecStatusType status = PQresultStatus(answer);
    const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    // Aborted entries are only consequences, so the message kept is that of the query that really
    // failed.
    if (!done && status != PGRES_PIPELINE_ABORTED && failure.empty()) failure = Message(PQresultErrorMessage(answer));
    // Wraps to a huge number for waiting commands, which is why `i` is compared first below. With
    // two waiting commands, i = 3 is statement 1.
    const size_t statement = i - commands.size();
    if (done && i >= commands.size() && statement < statements.size()) results[statement] = ReadResult(answer);
    // A waiting command has no slot in the results, so its failure can be told only through `ok`.
    if (i < commands.size() && !done) ok = false;
    if (command && i == total - 1 && (!done || (expect && std::string(PQcmdStatus(answer)) != expect))) ok = false;
    PQclear(answer);
    while ((answer = PQgetResult(m_conn))) PQclear(answer);
  }
  // Then the pipeline's end.
  for (int i = 0; i < 4 && PQstatus(m_conn) == CONNECTION_OK; ++i) {
    PGresult* answer = PQgetResult(m_conn);
    const bool end = answer && PQresultStatus(answer) == PGRES_PIPELINE_SYNC;
    PQclear(answer);
    if (end) break;
  }
  // Leaving the mode fails while results are still unread. Such a connection is dropped, since
  // ordinary calls would not work on it.
  if (PQexitPipelineMode(m_conn) != 1) {
    if (failure.empty()) failure = Message(PQerrorMessage(m_conn));
    PQfinish(m_conn);
    m_conn = nullptr;
    m_inTransaction = false;
    ok = false;
  }
  if (!failure.empty()) {
    m_log.Error("database statement failed: {}", failure);
    ok = false;
  }
  return results;
}

// Inside a transaction, true means the write was accepted for sending; an error in it surfaces
// with a later exchange.
bool PostgresConnection::RunDeferred(const std::string& sql, const std::vector<SqlValue>& values) {
  if (!m_inTransaction) return Run(sql, values).has_value();
  // Usable is not called here because a reopened connection would no longer hold the transaction.
  if (PQstatus(m_conn) != CONNECTION_OK) return false;
  // Preparing talks to the server at once, so what waits goes first: the new statement may depend
  // on it. A statement already prepared needs no round trip here.
  if (!m_prepared.count(sql) && !m_waiting.empty()) {
    bool ok = true;
    Exchange({}, nullptr, nullptr, ok);
    if (!ok) return false;
  }
  const std::string* name = Prepared(sql);
  if (!name) return false;
  m_waiting.push_back(Waiting{sql, values, name});
  return true;
}

bool PostgresConnection::Script(const std::string& sql) {
  if (!Usable()) return false;
  // A single command such as a savepoint can wait. Text with a semicolon may hold several
  // commands, which only PQexec below accepts.
  if (m_inTransaction && sql.find(';') == std::string::npos) {
    m_waiting.push_back(Waiting{sql, {}, nullptr});
    return true;
  }
  if (!m_waiting.empty()) {
    bool ok = true;
    Exchange({}, nullptr, nullptr, ok);
    if (!ok) return false;
  }
  PGresult* answer = PQexec(m_conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(answer);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) m_log.Error("database command failed: {}", Message(PQresultErrorMessage(answer)));
  PQclear(answer);
  return ok;
}

bool PostgresConnection::Begin() {
  if (!Usable()) return false;
  m_inTransaction = true;
  m_begun = false;
  // Replaces whatever was queued, so BEGIN is the first command the transaction sends.
  m_waiting.assign(1, Waiting{"BEGIN", {}, nullptr});
  return true;
}

bool PostgresConnection::Commit() {
  if (!m_inTransaction) return false;
  if (!m_begun) {  // nothing ran
    m_waiting.clear();
    m_inTransaction = false;
    return true;
  }
  // A connection that broke lost the transaction: it is not opened again here.
  bool ok = PQstatus(m_conn) == CONNECTION_OK;
  // A transaction in which a statement failed ends in a rollback, which COMMIT reports as "ROLLBACK".
  if (ok) Exchange({}, "COMMIT", "COMMIT", ok);
  m_inTransaction = false;
  if (!ok) {
    m_log.Error("database commit failed");
    // A command that failed before the COMMIT in its pipeline leaves the transaction open, and aborted.
    if (PQstatus(m_conn) == CONNECTION_OK) PQclear(PQexec(m_conn, "ROLLBACK"));
  }
  return ok;
}

void PostgresConnection::Rollback() {
  if (!m_inTransaction) return;
  // Cleared before Script is called, which would otherwise queue the ROLLBACK instead of sending
  // it.
  m_inTransaction = false;
  // Dropped first, or Script would send these writes only to have them undone.
  m_waiting.clear();
  if (m_begun) Script("ROLLBACK");
}
