/*
 * Pins down how the wallet writes and checks single values, mostly by running tables of cases
 * through static functions that take text or numbers and return the result. The later tests put
 * real widgets on the canvas of a view fixture and read back the pictures and labels they end up
 * with. The stamp cases depend on the process-wide time zone, which their fixture saves and
 * restores around each test, and the button case reads its first amount from the global balance
 * data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ViewFixture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRenderer.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/ui/HistoryItem.h"
#include "rewardsdk/ui/NumberFormat.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTRedButton.h"

namespace {

TEST(IsEmailTest, AcceptsAddressShapesWithWordCharactersOfAnyScriptAndBlanksAround) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {
      {"a@b.co", true},
      {"first.last@example.com", true},
      {"john_doe-1@mail.example.org", true},
      {"name.part@domain.co.uk", true},        // a dotted name and a country-code domain
      {"  a@b.co  ", true},                     // blanks around are allowed (and sent as typed)
      {"\ta@b.co\n", true},
      {"a.名前@例え.日本", true},                // letters of any script after the first part
      {"a@münchen.de", true},
      {"a@b.c", false},                         // a last part of one letter
      {"a@bco", false},                         // no dot after the at sign
      {"a@b.abcdef", false},                    // a last part of six letters
      {"a@b.abcde", true},
      {"名前@example.com", false},               // the first part is ASCII only
      {"a b@c.de", false},
      {"a@@b.co", false},
      {"@b.co", false},
      {"a@.co", false},
      {"", false},
      {"a@b.co\xff", false},                    // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(WithdrawPanel::IsEmail(c.text), c.accepted) << '"' << c.text << '"';
}

// The local time zone is set for the test and put back after it.
class LocalTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because a later setenv may invalidate the pointer getenv
    // returned. An empty optional records that TZ was unset, which TearDown restores by unsetting
    // it rather than by setting it to an empty text.
    if (const char* tz = std::getenv("TZ")) saved = tz;
  }
  void TearDown() override {
    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  void Zone(const char* posix) {
    // POSIX zone texts count westwards: "JST-9" is nine hours ahead of UTC, so 22:13:20 becomes
    // 7:13:20 the next day, and "NST+3:30" is behind, giving 18:43:20.
    setenv("TZ", posix, 1);
    // Without this call the C library may keep using the zone it read earlier.
    tzset();
  }
  std::optional<std::string> saved;
};

TEST_F(LocalTime, AStampReadsAsItsFirstTenDigitsOfSecondsInTheLocalZone) {
  struct Case {
    const char* zone;
    const char* stamp;
    const char* shown;
  } cases[] = {
      {"UTC0", "1700000000", "11/14/2023 10:13:20 PM"},
      {"UTC0", "1700000000123", "11/14/2023 10:13:20 PM"},  // milliseconds: the first ten digits are seconds
      {"JST-9", "1700000000123", "11/15/2023 7:13:20 AM"},
      {"NST+3:30", "1700000000", "11/14/2023 6:43:20 PM"},
      {"UTC0", "0", "1/1/1970 12:00:00 AM"},
      {"UTC0", "1699963200", "11/14/2023 12:00:00 PM"},
      {"UTC0", "", ""},
      {"UTC0", "17000x0000", ""},
  };
  for (const Case& c : cases) {
    Zone(c.zone);
    EXPECT_EQ(HistoryItem::StampToDateTime(c.stamp), c.shown) << c.zone << " " << c.stamp;
  }
}

TEST(NumberFormatTest, AmountsReadAsTheScreensWriteThem) {
  EXPECT_EQ(NumberFormat::F2(1.5), "1.50");
  EXPECT_EQ(NumberFormat::F2(0.1f + 0.25f), "0.35");
  // A small negative amount rounds to zero and must lose its minus sign too, so no label can read
  // "-0.00".
  EXPECT_EQ(NumberFormat::F2(-0.001), "0.00");
  EXPECT_EQ(NumberFormat::Plain(10.0f), "10");
  EXPECT_EQ(NumberFormat::Plain(0.5f), "0.5");
  EXPECT_EQ(NumberFormat::Plain(0.1f), "0.1");
  EXPECT_EQ(NumberFormat::Plain(1.25f), "1.25");
  // Half to even and half away from zero both give 1,234,568 here, so this case does not settle
  // which of them is used.
  EXPECT_EQ(NumberFormat::N0(1234567.5), "1,234,568");
  EXPECT_EQ(NumberFormat::N0(999.0), "999");
  EXPECT_EQ(NumberFormat::N0(5000.0), "5,000");
  // Sums of floats land on whole cents: 0.15 + 0.85 is a balance of exactly 1.00.
  EXPECT_EQ(NumberFormat::Cents(0.15f + 0.85f), 100);
  EXPECT_FLOAT_EQ(NumberFormat::ToCents(0.1f + 0.2f), 0.3f);
}

class RowTest : public ztview::ViewFixture {
 protected:
  HistoryItem& Row() {
    engine::GameObject* object = engine::Resources::Instantiate("ZTViews/HistoryItem", &canvas().transform());
    return *object->GetComponent<HistoryItem>();
  }
};

TEST_F(RowTest, AHistoryRowShowsItsStatusAsAPicture) {
  HistoryItem& row = Row();
  // The picture is held as a pointer to the row's own field. One row serves all the cases, so
  // SetData has to replace the picture the previous case left behind.
  struct Case {
    int billStatus;
    const std::shared_ptr<const engine::Texture>* picture;
  } cases[] = {{0, &row.statuAudit},  {1, &row.statuAudit},   {2, &row.statuFailed}, {3, &row.statuSettled},
               {4, &row.statuFailed}, {-1, &row.statuFailed}};
  for (const Case& c : cases) {
    WithdrawData entry;
    entry.billStatus = c.billStatus;
    entry.amount = 0.5f;
    entry.type = 8;
    entry.createTime = "1700000000";
    row.SetData(entry);
    // Two null pictures would compare equal, so the expected one must be loaded before the
    // comparison means anything.
    ASSERT_TRUE(*c.picture);
    EXPECT_EQ(row.statuImage->sprite(), *c.picture) << "status " << c.billStatus;
  }
  EXPECT_EQ(row.titleText->text(), "Cash out");
  EXPECT_EQ(row.amountText->text(), "+ $0.5");
  WithdrawData coins;
  coins.type = 0;
  row.SetData(coins);
  EXPECT_EQ(row.titleText->text(), "Redeem Coins");
}

TEST_F(RowTest, TheYuanButtonWritesCoinsAsYuanWithTheFallbackFace) {
  engine::GameObject* object = app->scene().CreateObject("ZTRedButton", &canvas().transform());
  auto* label = object->AddComponent<engine::Text>();
  auto* button = object->AddComponent<ZTRedButton>();
  button->balanceText = label;
  // The amount is set before the first frame, which is when the button fills its label. Ten
  // thousand coins make one yuan: 2500 gives 0.25, and 123456 gives 12.3456, shown as 12.35.
  ZTGlobalData::coinAmount = 2500.0f;
  Frames(1);
  EXPECT_EQ(label->text(), "0.25元");
  button->OnBalanceChanged(123456.0f);
  EXPECT_EQ(label->text(), "12.35元");
  // This proves the premise of the next check: as the primary face has no such glyph, a drawn
  // width above zero must come from the fallback.
  EXPECT_FALSE(engine::TextRenderer::PrimaryHasGlyph(U'元')) << "the primary face lacks it";
  const auto withYuan = engine::TextRenderer::Render("元", {});
  ASSERT_TRUE(withYuan);
  EXPECT_GT(withYuan->width, 0) << "the fallback face draws it";
}

}  // namespace
