/*
 * Checks the CSV parser, then the store that turns sheets into typed rows. The store asks a loader
 * function for a sheet's text by name, and the row type supplies that name and the conversion.
 * Sheets are added before Load, and lists are read after it.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/resources/TableStore.h"

namespace {

struct Row {
  static constexpr std::string_view kSheetName = "Levels";
  int level = 0;
  std::string image;
  // Returning nullopt rejects this row alone; the others are still served.
  static std::optional<Row> FromCsv(const engine::CsvTable& t, const engine::CsvRow& r, std::string* error) {
    auto level = engine::CsvInt(t, r, "_LEVEL", error);
    auto image = engine::CsvCell(t, r, "_Image", error);
    if (!level || !image) return std::nullopt;
    return Row{*level, *image};
  }
};

TEST(CsvTest, QuotedCellsAndLineNumbers) {
  std::string error;
  // The byte order mark is a literal of its own because the "a" after it would be read as another
  // hex digit.
  auto table = engine::ParseCsv("\xEF\xBB\xBF" "a,b\r\n1,\"x, \"\"y\"\"\"\n\n2,\"multi\nline\"\n3,z", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->header, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(table->rows.size(), 3u);
  EXPECT_EQ(table->rows[0].cells[1], "x, \"y\"");
  EXPECT_EQ(table->rows[1].cells[1], "multi\nline");
  EXPECT_EQ(table->rows[2].line, 6);
  EXPECT_FALSE(engine::ParseCsv("a\n\"open", &error));
  EXPECT_FALSE(engine::ParseCsv("", &error));
}

TEST(TableStoreTest, ServesTypedRowsAndRejectsBadOnes) {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> sheets = {
      {"Levels", "_LEVEL,_Image\n1,heart\ntwo,bad\n3,star\n4\n"}};
  engine::TableStore store([&](std::string_view name) -> std::optional<std::string> {
    auto it = sheets.find(name);
    if (it == sheets.end()) return std::nullopt;
    return it->second;
  });
  store.AddSheet<Row>();
  store.Load();
  auto rows = store.GetList<Row>();
  // "two" is no number and the last row lacks its image, so levels 1 and 3 remain.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].image, "heart");
  EXPECT_EQ(rows[1].level, 3);
}

TEST(TableStoreTest, MissingSheetIsServedEmpty) {
  // A loader without the sheet leads to an empty list, not a failure.
  engine::TableStore store([](std::string_view) { return std::optional<std::string>(); });
  store.AddSheet<Row>();
  store.Load();
  EXPECT_TRUE(store.GetList<Row>().empty());
}

}  // namespace
