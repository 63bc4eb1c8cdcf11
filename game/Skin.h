/*
 * Describes one skin as a value with read-only accessors; FromCsv checks a row before building it,
 * and the alias at the end makes a collection type of it.
 */
#pragma once
// Rows of the `Skin` sheet: id, name and rarity type of each skin.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Csv.h"
#include "game/GeneratedCollection.h"

class Skin {
 public:
  static constexpr std::string_view kSheetName = "Skin";
  static std::optional<Skin> FromCsv(const engine::CsvTable& table, const engine::CsvRow& row, std::string* error);

  // Gives id 0, an empty name and type 0, which FromCsv never returns because it refuses empty
  // names.
  Skin() = default;
  Skin(int id, std::string name, int type) : _ID(id), _Name(std::move(name)), _Type(type) {}
  int ID() const { return _ID; }
  const std::string& Name() const { return _Name; }
  int Type() const { return _Type; }

 private:
  int _ID = 0;
  std::string _Name;
  int _Type = 0;
};

using Skin_Generated = GeneratedCollection<Skin>;
