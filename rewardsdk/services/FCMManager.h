#pragma once
// Connects the reward SDK to the push-messaging service: checks its dependencies, subscribes the device to
// one topic, asks for notification permission, passes every new device token to the account service
// (or keeps it for the next login) and hands incoming messages to an observer. A component of the "Net"
// object, so it lives for the whole run. The token is never logged.
//   created -> dependency check running -> initialised (handlers, topic, permission) | idle after a failed check
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/PushMessaging.h"

class FCMManager : public engine::Component {
 public:
  using KVPair = std::pair<std::string, std::string>;

  // The observer of incoming messages.
  class MsgDelegate {
   public:
    virtual ~MsgDelegate() = default;
    virtual void ReceivedKV(const KVPair& pair) = 0;
    virtual void ReceivedMessage(const std::string& title, const std::string& body) = 0;
  };

  static constexpr int kMaxLogSize = 16382;

  engine::PushDependencyStatus dependencyStatus = engine::PushDependencyStatus::UnavailableOther;
  std::string topic = "TestTopic";
  bool UIEnabled = true;
  // Empty until the login installs one; messages before that are only logged.
  std::shared_ptr<MsgDelegate> msgDelegate;

  static FCMManager* Instance() { return _instance.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Logs how an asynchronous operation ended; true when it completed.
  bool LogTaskCompletion(const engine::PushTask& task, const std::string& operation);
  void ToggleTokenOnInit();
  bool isFirebaseInitialized() const { return m_isFirebaseInitialized; }

  // Messages received in this process (for the run's report).
  static int receivedCount() { return s_received; }

 protected:
  bool m_isFirebaseInitialized = false;

 private:
  void InitializeFirebase();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const engine::PushMessage& message);

  static inline engine::Ref<FCMManager> _instance;
  static inline int s_received = 0;
  engine::Event<const std::string&>::Id m_tokenHandler = 0;
  engine::Event<const engine::PushMessage&>::Id m_messageHandler = 0;
};
