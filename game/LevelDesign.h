#pragma once
// Rows of the `LevelDesign` sheet: a level number and the name of its picture.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Csv.h"

class LevelDesign {
 public:
  static constexpr std::string_view kSheetName = "LevelDesign";
  static std::optional<LevelDesign> FromCsv(const engine::CsvTable& table, const engine::CsvRow& row, std::string* error);

  LevelDesign() = default;
  LevelDesign(int level, std::string image) : _LEVEL(level), _Image(std::move(image)) {}
  int LEVEL() const { return _LEVEL; }
  const std::string& Image() const { return _Image; }

 private:
  int _LEVEL = 0;
  std::string _Image;
};

// The sheet's collection of rows; an entry is empty when something other than a row was added.
class LevelDesign_Generated {
 public:
  std::vector<std::shared_ptr<const LevelDesign>> elements;

  void AddData(const std::any& data) {
    const auto* row = std::any_cast<LevelDesign>(&data);
    elements.push_back(row ? std::make_shared<const LevelDesign>(*row) : nullptr);
  }
  int GetDataCount() const { return static_cast<int>(elements.size()); }
  // Null for an empty entry or an index outside the collection.
  const LevelDesign* GetData(int index) const {
    return index >= 0 && index < GetDataCount() ? elements[static_cast<size_t>(index)].get() : nullptr;
  }
};
