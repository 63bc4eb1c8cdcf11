#pragma once
// Rows of the `LevelDesign` sheet: a level number and the name of its picture.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Csv.h"
#include "game/GeneratedCollection.h"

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

using LevelDesign_Generated = GeneratedCollection<LevelDesign>;
