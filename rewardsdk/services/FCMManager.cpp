/*
 * Takes push messaging from the dependency check to the delivery of messages. Start launches the
 * check, and only an Available result leads to InitializeFirebase, which attaches the handlers,
 * joins the topic and asks for permission. Each callback holds an engine Ref and resolves it again
 * when it runs, because the component may be gone by then. Tokens and messages arrive later
 * through the two handlers, which OnDestroy detaches.
 */
#include "rewardsdk/services/FCMManager.h"

#include "engine/log/Log.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/Net.h"

void FCMManager::Awake() { _instance = this; }

void FCMManager::Start() {
  engine::Ref<FCMManager> self(this);
  engine::PushMessaging::CheckAndFixDependenciesAsync([self](engine::PushDependencyStatus status) {
    FCMManager* manager = self.Get();
    if (!manager) return;
    manager->dependencyStatus = status;
    if (status == engine::PushDependencyStatus::Available) manager->InitializeFirebase();
    else engine::log::Error("push messaging is unavailable: {}", engine::ToString(status));
  });
}

void FCMManager::InitializeFirebase() {
  engine::Ref<FCMManager> self(this);
  auto& events = engine::PushMessaging::events();
  // The handlers are attached before the topic is joined, so a message that follows the
  // subscription finds a listener. The returned ids are kept because Unsubscribe needs them.
  m_messageHandler = events.messageReceived.Subscribe([self](const engine::PushMessage& message) {
    if (FCMManager* manager = self.Get()) manager->OnMessageReceived(message);
  });
  m_tokenHandler = events.tokenReceived.Subscribe([self](const std::string& token) {
    if (FCMManager* manager = self.Get()) manager->OnTokenReceived(token);
  });
  engine::PushMessaging::SubscribeAsync(topic, [self](const engine::PushTask& task) {
    if (FCMManager* manager = self.Get()) manager->LogTaskCompletion(task, "SubscribeAsync");
  });
  engine::log::Info("push messaging initialised");
  engine::PushMessaging::RequestPermissionAsync([self](const engine::PushTask& task) {
    if (FCMManager* manager = self.Get()) manager->LogTaskCompletion(task, "RequestPermissionAsync");
  });
  // Means that the requests were issued, not that they succeeded: the topic and permission results
  // arrive later and are only logged.
  m_isFirebaseInitialized = true;
}

void FCMManager::OnDestroy() {
  auto& events = engine::PushMessaging::events();
  // An id of 0 means the handler was never attached, as after a failed dependency check.
  if (m_messageHandler) events.messageReceived.Unsubscribe(m_messageHandler);
  if (m_tokenHandler) events.tokenReceived.Unsubscribe(m_tokenHandler);
}

bool FCMManager::LogTaskCompletion(const engine::PushTask& task, const std::string& operation) {
  switch (task.status) {
    case engine::PushTask::Status::Canceled: engine::log::Info("{} canceled.", operation); return false;
    case engine::PushTask::Status::Faulted:
      engine::log::Info("{} encounted an error.", operation);
      for (const engine::PushError& error : task.errors) {
        // Only errors from the messaging service carry a code name: the name Timeout would give
        // the prefix "Error.Timeout: ", other errors get none.
        const std::string prefix = error.fromMessaging ? "Error." + error.codeName + ": " : "";
        engine::log::Info("{}{}", prefix, error.message);
      }
      return false;
    case engine::PushTask::Status::Completed: engine::log::Info("{} completed", operation); return true;
  }
  return false;
}

void FCMManager::ToggleTokenOnInit() {
  const bool next = !engine::PushMessaging::TokenRegistrationOnInitEnabled();
  engine::PushMessaging::SetTokenRegistrationOnInitEnabled(next);
  engine::log::Info("Set TokenRegistrationOnInitEnabled to {}", next);
}

void FCMManager::OnTokenReceived(const std::string& token) {
  engine::log::Info("Received Registration Token");
  // The flag turns true only after login and balance. A token that comes earlier is kept,
  // replacing any older one, and Net::UploadPendingToken sends it.
  if (Net::isInitialized) {
    if (VornNet* vorn = Net::vorn.Get()) vorn->UpdateFirebaseToken(token);
    return;
  }
  Net::firebaseToken = token;
}

void FCMManager::OnMessageReceived(const engine::PushMessage& message) {
  ++s_received;
  engine::log::Info("Received a new message");
  // A message may carry a notification, data pairs or both. The observer hears the title and body
  // first, then the pairs one at a time in their order.
  if (message.notification) {
    engine::log::Info("title: {}", message.notification->title);
    engine::log::Info("body: {}", message.notification->body);
    if (msgDelegate) msgDelegate->ReceivedMessage(message.notification->title, message.notification->body);
  }
  if (!message.from.empty()) engine::log::Info("from: {}", message.from);
  // A link is only logged: nothing here opens what a message points at.
  if (!message.link.empty()) engine::log::Info("link: {}", message.link);
  if (!message.data.empty()) {
    engine::log::Info("data:");
    for (const KVPair& pair : message.data) {
      engine::log::Info("  {}: {}", pair.first, pair.second);
      if (msgDelegate) msgDelegate->ReceivedKV(pair);
    }
  }
  if (message.notificationOpened) EventTracker::Track("Message_click");
}
