/*
 * Loads CSV sheets into typed row lists and offers cell readers for the row parsers. Load fetches
 * each sheet's text through the loader, parses it and passes the table to the sheet's fill
 * function, which stores the rows under their type. Sheets must be added before Load, and lists
 * are empty until it has run.
 */
#include "engine/resources/TableStore.h"

#include <charconv>

#include "engine/resources/Resources.h"

namespace engine {

TableStore::TableStore(Loader loader) : m_loader(std::move(loader)) {
  if (!m_loader) {
    m_fromResources = true;
    m_loader = [](std::string_view sheet) { return Resources::LoadText("Data/" + std::string(sheet) + ".csv"); };
  }
}

std::string TableStore::SourceName(std::string_view sheet) const {
  return m_fromResources ? std::string(sheet) + " (Data/" + std::string(sheet) + ".csv)" : std::string(sheet);
}

void TableStore::Load() {
  for (const Sheet& sheet : m_sheets) {
    std::optional<std::string> text = m_loader(sheet.name);
    if (!text) {
      log::Error("table {}: sheet missing", SourceName(sheet.name));
      // Filling with null stores an empty list, so a repeated Load does not leave the rows of an
      // earlier one in place.
      sheet.fill(nullptr);
      continue;
    }
    std::string error;
    std::optional<CsvTable> table = ParseCsv(*text, &error);
    if (!table) log::Error("table {}: cannot be read: {}", SourceName(sheet.name), error);
    sheet.fill(table ? &*table : nullptr);
  }
}

std::optional<std::string> CsvCell(const CsvTable& table, const CsvRow& row, std::string_view column,
                                   std::string* error) {
  int index = table.Column(column);
  if (index < 0) {
    if (error) *error = "no column " + std::string(column);
    return std::nullopt;
  }
  // A row may be shorter than the header. Only a cell beyond its end fails here; an empty cell
  // within the row comes back as an empty string.
  if (static_cast<size_t>(index) >= row.cells.size()) {
    if (error) *error = "column " + std::string(column) + " is empty";
    return std::nullopt;
  }
  return row.cells[static_cast<size_t>(index)];
}

std::optional<int> CsvInt(const CsvTable& table, const CsvRow& row, std::string_view column, std::string* error) {
  auto cell = CsvCell(table, row, column, error);
  if (!cell) return std::nullopt;
  std::string_view text = *cell;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is checked too: " 12 " gives
  // 12, while "12a", "1.5", an empty cell and a number too big for int are rejected.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    if (error) *error = "column " + std::string(column) + " is not an integer: \"" + *cell + "\"";
    return std::nullopt;
  }
  return value;
}

}  // namespace engine
