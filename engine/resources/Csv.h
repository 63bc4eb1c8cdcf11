#pragma once
// CSV text as the table store reads it: a header line of column names, then rows. Quoted cells may hold
// commas, doubled quotes and line breaks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CsvRow {
  int line = 0;  // 1-based line of the file where the row starts
  std::vector<std::string> cells;
};

struct CsvTable {
  std::vector<std::string> header;
  std::vector<CsvRow> rows;
  // Index of a column by name, or -1.
  int Column(std::string_view name) const;
};

// Nothing, with `error` set, for text that is not CSV (an unterminated quote) or has no header.
std::optional<CsvTable> ParseCsv(std::string_view text, std::string* error);

}  // namespace engine
