#pragma once
// One withdrawal of the history: what it was, when, how much, and a picture of where it stands (under
// review, settled or failed).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Texture.h"
#include "rewardsdk/wire/records/WithdrawData.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class HistoryItem : public engine::Component {
 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Image> statuImage;
  engine::Ref<engine::Text> dateText;
  engine::Ref<engine::Text> amountText;
  std::shared_ptr<const engine::Texture> statuSettled;
  std::shared_ptr<const engine::Texture> statuAudit;
  std::shared_ptr<const engine::Texture> statuFailed;

  void SetData(const WithdrawData& entry);
  // The first ten characters of `time` as Unix seconds, in the device's local time, written
  // "M/d/yyyy h:mm:ss AM"; a 13-digit millisecond stamp so reads as its seconds. Empty (logged) for a
  // stamp that is not a number.
  static std::string StampToDateTime(std::string_view time);

 private:
  WithdrawData data;
};
