/*
 * Builds a level record from one table row, or returns nothing at the first column that gives no
 * value or when the level number is below 1.
 */
#include "game/LevelDesign.h"

#include "engine/resources/TableStore.h"

std::optional<LevelDesign> LevelDesign::FromCsv(const engine::CsvTable& table, const engine::CsvRow& row,
                                                std::string* error) {
  auto level = engine::CsvInt(table, row, "_LEVEL", error);
  if (!level) return std::nullopt;
  auto image = engine::CsvCell(table, row, "_Image", error);
  if (!image) return std::nullopt;
  if (*level < 1) {
    if (error) *error = "_LEVEL must be 1 or more, not " + std::to_string(*level);
    return std::nullopt;
  }
  return LevelDesign(*level, *image);
}
