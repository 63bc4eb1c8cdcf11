/*
 * Asks the account service for the device's push messages and converts each wire record to the
 * engine's form, leaving out those that break the rules. A request that cannot be made and one
 * that fails both end in an empty list.
 */
#include "rewardsdk/services/VornPushInbox.h"

#include "engine/log/Log.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/wire/PushMessageRules.h"

std::optional<engine::PushMessage> VornPushInbox::FromWire(const PushMessageData& message) {
  if (const std::string problem = PushMessageRules::Problem(message); !problem.empty()) {
    // The id comes from the wire, so the log line takes at most its first 40 characters.
    engine::log::Error("push message {} dropped: {}", message.messageId.substr(0, 40), problem);
    return std::nullopt;
  }
  engine::PushMessage out;
  out.messageId = message.messageId;
  out.from = message.from;
  out.link = message.link;
  // A message with neither title nor body gets no notification part and carries its data pairs
  // alone.
  if (!message.title.empty() || !message.body.empty()) out.notification = engine::PushNotification{message.title, message.body};
  for (const PushDataPair& pair : message.data) out.data.emplace_back(pair.key, pair.value);
  return out;
}

void VornPushInbox::Fetch(const std::string& token, const std::vector<std::string>& topics,
                          std::function<void(std::vector<engine::PushMessage>)> done) {
  VornNet* vorn = Net::vorn.Get();
  // Before the login there is no login token to ask with.
  if (!Net::isInitialized || !vorn) {
    // Here the callback runs before Fetch returns, so a caller must be ready for it at once.
    done({});
    return;
  }
  vorn->FetchPushMessages(token, topics, [done](bool success, const std::optional<std::vector<PushMessageData>>& list) {
    std::vector<engine::PushMessage> messages;
    if (success && list)
      for (const PushMessageData& message : *list)
        if (auto converted = FromWire(message)) messages.push_back(std::move(*converted));
    done(std::move(messages));
  });
}
