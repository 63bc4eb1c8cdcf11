#pragma once
// Where the push-messaging stand-in gets this device's messages: the account service's push inbox, asked
// with the login token and the device's push token once the SDK has logged in. A message that breaks the
// push rules is dropped with a log line, so nothing odd from the wire reaches the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/PushMessaging.h"
#include "rewardsdk/wire/records/PushMessageData.h"

class VornPushInbox : public engine::PushInbox {
 public:
  void Fetch(const std::string& token, const std::vector<std::string>& topics,
             std::function<void(std::vector<engine::PushMessage>)> done) override;

  // The stand-in's form of a message from the inbox; none (after one log line) when it breaks the rules.
  static std::optional<engine::PushMessage> FromWire(const PushMessageData& message);
};
