#pragma once
// Rows of the `Skin` sheet: id, name and rarity type of each skin.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Csv.h"

class Skin {
 public:
  static constexpr std::string_view kSheetName = "Skin";
  static std::optional<Skin> FromCsv(const engine::CsvTable& table, const engine::CsvRow& row, std::string* error);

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

class Skin_Generated {
 public:
  std::vector<std::shared_ptr<const Skin>> elements;

  void AddData(const std::any& data) {
    const auto* row = std::any_cast<Skin>(&data);
    elements.push_back(row ? std::make_shared<const Skin>(*row) : nullptr);
  }
  int GetDataCount() const { return static_cast<int>(elements.size()); }
  const Skin* GetData(int index) const {
    return index >= 0 && index < GetDataCount() ? elements[static_cast<size_t>(index)].get() : nullptr;
  }
};
