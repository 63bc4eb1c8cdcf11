// The game's spreadsheet tables as the table store reads them: any text as the CSV sheet of the level table
// and the skin table, through the CSV reader and each sheet's row parser. Nothing may crash or read outside
// its memory; a bad row is left out, the others stay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/resources/Csv.h"
#include "engine/resources/TableStore.h"
#include "game/LevelDesign.h"
#include "game/Skin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);  // every rejected row would be a line
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<engine::CsvTable> table = engine::ParseCsv(text, &error);
  if (table) {
    for (const engine::CsvRow& row : table->rows)
      if (row.cells.size() > table->header.size() + 1000000) std::abort();
  }
  engine::TableStore store([&](std::string_view) { return std::optional<std::string>(text); });
  store.AddSheet<LevelDesign>();
  store.AddSheet<Skin>();
  store.Load();
  const auto levels = store.GetList<LevelDesign>();
  const auto skins = store.GetList<Skin>();
  if (!table && (!levels.empty() || !skins.empty())) std::abort();  // rows only from a sheet that reads
  return 0;
}
