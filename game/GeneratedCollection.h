#pragma once
// A sheet's collection of rows, as the table store fills it; an entry is empty when something other than a
// row of the sheet was added.
#include <any>
#include <memory>
#include <vector>

template <class Row>
class GeneratedCollection {
 public:
  std::vector<std::shared_ptr<const Row>> elements;

  void AddData(const std::any& data) {
    const auto* row = std::any_cast<Row>(&data);
    elements.push_back(row ? std::make_shared<const Row>(*row) : nullptr);
  }
  int GetDataCount() const { return static_cast<int>(elements.size()); }
  // Null for an empty entry or an index outside the collection.
  const Row* GetData(int index) const {
    return index >= 0 && index < GetDataCount() ? elements[static_cast<size_t>(index)].get() : nullptr;
  }
};
