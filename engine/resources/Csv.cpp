/*
 * Splits CSV text into a header and rows in one pass over the characters. The loop gathers a cell,
 * endCell moves it into the current row and endRow moves the row into the records; the first
 * record then becomes the header. Rows keep their own cell count, which may differ from the
 * header's.
 */
#include "engine/resources/Csv.h"

namespace engine {

int CsvTable::Column(std::string_view name) const {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  return -1;
}

std::optional<CsvTable> ParseCsv(std::string_view text, std::string* error) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRow> records;
  CsvRow current;
  std::string cell;
  bool quoted = false;
  // A quote opens a quoted cell only as its first character: in 5"x it is kept as text.
  bool cellStarted = false;
  int line = 1;
  current.line = 1;
  auto endCell = [&] {
    current.cells.push_back(std::move(cell));
    cell.clear();
    cellStarted = false;
  };
  auto endRow = [&] {
    endCell();
    // An empty line yields one empty cell and is dropped, while a line holding just a comma yields
    // two and stays.
    bool blank = current.cells.size() == 1 && current.cells[0].empty();
    if (!blank) records.push_back(std::move(current));
    current = CsvRow{};
    // The caller has already counted the line break, so this is the line where the next row
    // starts.
    current.line = line;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"' && !cellStarted) {
      quoted = true;
      cellStarted = true;
    } else if (c == ',') {
      endCell();
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      ++line;
      endRow();
    } else {
      cell += c;
      cellStarted = true;
    }
  }
  if (quoted) {
    if (error) *error = "unterminated quote in the row starting at line " + std::to_string(current.line);
    return std::nullopt;
  }
  // The last row may end without a line break.
  if (!cell.empty() || !current.cells.empty()) endRow();
  if (records.empty()) {
    if (error) *error = "no header line";
    return std::nullopt;
  }
  CsvTable table;
  table.header = std::move(records.front().cells);
  records.erase(records.begin());
  table.rows = std::move(records);
  return table;
}

}  // namespace engine
