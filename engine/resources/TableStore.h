#pragma once
// Spreadsheet tables shipped as CSV sheets, served as typed rows. A row type names its sheet and parses
// one row:
//   struct LevelDesign { static constexpr std::string_view kSheetName = "LevelDesign";
//     static std::optional<LevelDesign> FromCsv(const CsvTable&, const CsvRow&, std::string* error); };
// A row that does not parse is logged with its sheet and line and left out; the other rows stay.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/Csv.h"

namespace engine {

class TableStore {
 public:
  // Returns the CSV text of a sheet, or nothing when it is missing.
  using Loader = std::function<std::optional<std::string>(std::string_view sheetName)>;

  // Without a loader, sheets are read from the resources as "Data/<sheet>.csv".
  explicit TableStore(Loader loader = nullptr);

  template <class Row>
  void AddSheet() {
    m_sheets.push_back({std::string(Row::kSheetName), [this](const CsvTable* table) {
                          std::vector<Row> rows;
                          if (table) {
                            for (const CsvRow& row : table->rows) {
                              std::string error;
                              if (auto parsed = Row::FromCsv(*table, row, &error)) rows.push_back(std::move(*parsed));
                              else log::Error("table {}: line {} rejected: {}", SourceName(Row::kSheetName), row.line, error);
                            }
                          }
                          m_rows[std::type_index(typeid(Row))] = std::move(rows);
                        }});
  }

  // Reads every sheet added so far; a missing or unreadable sheet is logged and served empty.
  void Load();

  template <class Row>
  std::vector<Row> GetList() const {
    auto it = m_rows.find(std::type_index(typeid(Row)));
    if (it == m_rows.end()) return {};
    return std::any_cast<const std::vector<Row>&>(it->second);
  }

 private:
  // The sheet's name, with the file it comes from when read from the resources.
  std::string SourceName(std::string_view sheet) const;
  struct Sheet {
    std::string name;
    std::function<void(const CsvTable*)> fill;
  };
  Loader m_loader;
  bool m_fromResources = false;
  std::vector<Sheet> m_sheets;
  std::map<std::type_index, std::any> m_rows;
};

// Helpers for FromCsv: the cell of a named column, and an integer cell.
std::optional<std::string> CsvCell(const CsvTable& table, const CsvRow& row, std::string_view column, std::string* error);
std::optional<int> CsvInt(const CsvTable& table, const CsvRow& row, std::string_view column, std::string* error);

}  // namespace engine
