/*
 * Keeps two tables in one process-wide state: how to bind a native class, and the messages waiting
 * for scene objects. SendMessage only queues; a pump subsystem on the running app empties the
 * queue at the start of a frame and calls the receivers.
 */
#include "engine/platform/NativeBridge.h"

#include <map>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/NativeMessageReceiver.h"

namespace engine {
namespace {

struct Message {
  std::string object;
  std::string method;
  std::string text;
};

struct State {
  std::map<std::string, NativeBridge::Factory, std::less<>> provided;
  NativeBridge::Binder binder;
  std::vector<Message> messages;
};

State& state() {
  static State s;
  return s;
}

// Takes the whole queue by swap before calling a receiver, so a message sent from inside
// OnNativeMessage lands in the emptied list and waits for the next delivery. Without an active
// scene the taken messages are dropped with no log line.
void Deliver() {
  std::vector<Message> due;
  due.swap(state().messages);
  if (!Scene::HasActive()) return;
  for (const Message& m : due) {
    GameObject* object = Scene::Active().Find(m.object);
    bool heard = false;
    if (object)
      for (NativeMessageReceiver* receiver : object->GetComponents<NativeMessageReceiver>()) {
        receiver->OnNativeMessage(m.method, m.text);
        heard = true;
      }
    if (!heard) log::Warn("native bridge: nobody on {} hears {}", m.object, m.method);
  }
}

// Native messages arrive on the main thread at the start of a frame, like input.
class NativeMessagePump : public Subsystem {
 public:
  void BeginFrame() override { Deliver(); }
};

}  // namespace

// An installed binder decides alone: when it answers null, the provided classes are not tried.
std::shared_ptr<NativeClass> NativeBridge::Bind(std::string_view className) {
  State& s = state();
  std::shared_ptr<NativeClass> bound;
  if (s.binder) {
    bound = s.binder(className);
  } else if (auto it = s.provided.find(className); it != s.provided.end()) {
    bound = it->second();
  }
  if (!bound) log::Error("native bridge: no class {} on this platform", className);
  return bound;
}

void NativeBridge::Provide(std::string_view className, Factory factory) {
  state().provided[std::string(className)] = std::move(factory);
}

void NativeBridge::SetBinder(Binder binder) { state().binder = std::move(binder); }

void NativeBridge::SendMessage(std::string_view objectName, std::string_view method, std::string_view text) {
  state().messages.push_back({std::string(objectName), std::string(method), std::string(text)});
  // Without a running app the message stays queued; the first send that finds an app without a
  // pump adds one.
  if (App* app = App::Current(); app && !app->GetSubsystem<NativeMessagePump>())
    app->AddSubsystem(std::make_unique<NativeMessagePump>());
}

}  // namespace engine
