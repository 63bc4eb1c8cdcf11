/*
 * Turns decimal text cells into integers and gives connections a plain way to run a batch, one
 * statement after another.
 */
#include "backend/SqlConnection.h"

#include <charconv>

// Null gives 0, as does text without a leading number or a number beyond 64 bits.
std::int64_t SqlResult::Int(size_t row, size_t column) const {
  const auto& value = rows[row][column];
  std::int64_t number = 0;
  if (value) std::from_chars(value->data(), value->data() + value->size(), number);
  return number;
}

// Results after the first failure stay empty, because their statements are not run.
std::vector<std::optional<SqlResult>> SqlConnection::RunAll(const std::vector<SqlStatement>& statements) {
  std::vector<std::optional<SqlResult>> results(statements.size());
  for (size_t i = 0; i < statements.size(); ++i)
    if (!(results[i] = Run(statements[i].sql, statements[i].values))) break;
  return results;
}
