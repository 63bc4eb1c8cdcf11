#include "backend/SqlConnection.h"

#include <charconv>

std::int64_t SqlResult::Int(size_t row, size_t column) const {
  const auto& value = rows[row][column];
  std::int64_t number = 0;
  if (value) std::from_chars(value->data(), value->data() + value->size(), number);
  return number;
}
