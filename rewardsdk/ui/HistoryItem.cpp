/*
 * Fills one history row from a withdrawal record, skipping any widget that is not set. The record
 * is copied first, and the texts and picture are then derived from the copy.
 */
#include "rewardsdk/ui/HistoryItem.h"

#include <charconv>
#include <cstdint>
#include <ctime>

#include <spdlog/fmt/fmt.h>

#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rewardsdk/ui/NumberFormat.h"

void HistoryItem::SetData(const WithdrawData& entry) {
  data = entry;
  // The history panel stamps the type before calling: 8 gives "Cash out", 0 gives "Redeem Coins".
  if (engine::Text* title = titleText.Get()) title->SetText(data.type != 0 ? "Cash out" : "Redeem Coins");
  if (engine::Text* amount = amountText.Get()) amount->SetText("+ $" + NumberFormat::Plain(data.amount));
  if (engine::Image* status = statuImage.Get()) {
    // Statuses 0 and 1 share the review picture and 3 means settled; any other value, such as 2,
    // shows as failed.
    if (data.billStatus == 0 || data.billStatus == 1) status->SetSprite(statuAudit);
    else if (data.billStatus == 3) status->SetSprite(statuSettled);
    else status->SetSprite(statuFailed);
  }
  if (engine::Text* date = dateText.Get()) date->SetText(StampToDateTime(data.createTime));
}

std::string HistoryItem::StampToDateTime(std::string_view time) {
  // Ten characters hold the seconds: "1700000000123" is cut to "1700000000".
  const std::string_view digits = time.substr(0, 10);
  std::int64_t seconds = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  // The end check refuses partly numeric text: "12ab" parses as 12 but stops before the end.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    engine::log::Warn("withdrawal time \"{}\" is not a Unix timestamp", time);
    return std::string();
  }
  const std::time_t stamp = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&stamp, &local)) return std::string();
  // Hour 0 becomes 12 (AM), 12 stays 12 (PM) and 13 becomes 1 (PM).
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, hour12,
                     local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
}
