/*
 * Builds a skin from one sheet row, stopping at the first cell that cannot be read.
 */
#include "game/Skin.h"

#include "engine/resources/TableStore.h"

std::optional<Skin> Skin::FromCsv(const engine::CsvTable& table, const engine::CsvRow& row, std::string* error) {
  auto id = engine::CsvInt(table, row, "_ID", error);
  if (!id) return std::nullopt;
  auto name = engine::CsvCell(table, row, "_Name", error);
  if (!name) return std::nullopt;
  auto type = engine::CsvInt(table, row, "_Type", error);
  if (!type) return std::nullopt;
  // An empty name cell can still be read, so it is refused here; `error` may be null.
  if (name->empty()) {
    if (error) *error = "_Name is empty";
    return std::nullopt;
  }
  return Skin(*id, *name, *type);
}
