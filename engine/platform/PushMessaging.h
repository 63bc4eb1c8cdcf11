#pragma once
// Desktop stand-in of a phone push-messaging service: dependency check, a device token (128 random bits
// kept in the data folder), topic subscription, notification permission (granted unless the settings say
// no), and token and message events. Messages come from an inbox the program plugs in (the game's asks the
// reward backend with the token), polled on the app's frame time. Every task completes, and every event
// arrives, on the main thread at the start of a frame. In a window a message with a notification shows as
// a small banner at the top (the start of its title and body, each on one band of the card); a click on
// it delivers the message again as opened by a tap. A link in a message is only carried, never opened. The
// token is never logged.
//   PushMessaging::events().messageReceived.Subscribe([](const PushMessage& m) { ... });
//   PushMessaging::CheckAndFixDependenciesAsync([](PushDependencyStatus s) { ... });
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace engine {

enum class PushDependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* ToString(PushDependencyStatus status);

struct PushError {
  bool fromMessaging = true;  // an error of the messaging service, with a code name
  std::string codeName;
  std::string message;
};

struct PushTask {
  enum class Status { Completed, Canceled, Faulted };
  Status status = Status::Completed;
  std::vector<PushError> errors;  // when faulted
};

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::string messageId;
  std::string from;
  std::string link;
  std::optional<PushNotification> notification;
  std::vector<std::pair<std::string, std::string>> data;  // in the order sent
  bool notificationOpened = false;                        // the app was opened by tapping the notification
};

struct PushMessagingSettings {
  PushDependencyStatus dependencies = PushDependencyStatus::Available;
  bool grantPermission = true;
  float pollSeconds = 5.0f;     // between two asks of the inbox
  float bannerSeconds = 4.0f;   // a notification's banner stays this long in a window
  // From the record "PushMessaging": {"dependencies": "Available", "grantPermission": true, "pollSeconds": 5}.
  // Bad members are logged and keep their defaults.
  static PushMessagingSettings FromJson(const nlohmann::json& json);
};

// Where the service's messages for a device come from.
class PushInbox {
 public:
  virtual ~PushInbox() = default;
  // Asks for the messages waiting for `token` and `topics`; `done` runs on the main thread, with nothing on
  // failure. An inbox hands out each message once.
  virtual void Fetch(const std::string& token, const std::vector<std::string>& topics,
                     std::function<void(std::vector<PushMessage>)> done) = 0;
};

class PushMessaging {
 public:
  struct Events {
    Event<const std::string&> tokenReceived;
    Event<const PushMessage&> messageReceived;
  };
  static Events& events();

  // Settings come from the record "PushMessaging" when the first task finds none set before.
  static void SetSettings(const PushMessagingSettings& settings);
  static void SetInbox(std::shared_ptr<PushInbox> inbox);

  static void CheckAndFixDependenciesAsync(std::function<void(PushDependencyStatus)> done);
  static void SubscribeAsync(std::string_view topic, std::function<void(const PushTask&)> done);
  static void UnsubscribeAsync(std::string_view topic, std::function<void(const PushTask&)> done);
  static void RequestPermissionAsync(std::function<void(const PushTask&)> done);
  // With it on, the token is registered (and tokenReceived raised) as soon as someone listens for it.
  static bool TokenRegistrationOnInitEnabled();
  static void SetTokenRegistrationOnInitEnabled(bool enabled);

  static const std::vector<std::string>& topics();
  static bool permissionGranted();
  // This device's token (made on first use, kept in the running app's data folder).
  static std::string Token();

  // Hands a message to the device as the inbox would (tests, tools).
  static void Deliver(PushMessage message);
  // The latest notification's banner was tapped: its message arrives again, opened by the tap.
  static bool TapNotification();
  static int messagesReceived();

  // Back to the state before the first task (tests and app restarts).
  static void Shutdown();
};

}  // namespace engine
