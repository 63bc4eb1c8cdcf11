/*
 * Runs push messaging on the app's frames: requests and deliveries are queued as closures, and a
 * pump subsystem runs them at the start of a later frame. The pump also announces the token once
 * somebody listens, polls the inbox on a timer and takes the banner down. Messages from the inbox,
 * from Deliver and from a tapped notification share one path through Later to Receive, which
 * counts them, may show a banner and tells the listeners. Ready ties the per-run state to the
 * running app, while listeners, settings and inbox can be set before an app exists.
 */
#include "engine/platform/PushMessaging.h"

#include <algorithm>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/internal/DataFolderId.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr int kBannerOrder = 29000;  // above the game and the SDK's views, below a full-screen ad
constexpr const char* kTokenFile = "push-token";

struct State {
  PushMessaging::Events events;
  std::optional<PushMessagingSettings> settings;
  std::shared_ptr<PushInbox> inbox;
  App* owner = nullptr;  // the app the per-run state below belongs to
  std::vector<std::function<void()>> due;  // completions and deliveries for the next frame
  std::vector<std::string> topics;
  bool permission = false;
  bool tokenRegistration = true;
  bool tokenRegistered = false;
  std::string token;
  float sincePoll = 0.0f;
  bool polling = false;
  int received = 0;
  std::optional<PushMessage> lastNotification;
  Ref<GameObject> banner;
  float bannerLeft = 0.0f;
};

State& state() {
  static State s;
  return s;
}

// Reads the record on first use and keeps the result; settings given through SetSettings take its
// place. The reference points into the shared state, so do not hold it across SetSettings or
// Shutdown.
const PushMessagingSettings& Settings() {
  State& s = state();
  if (!s.settings) {
    auto json = Resources::LoadJson("PushMessaging");
    s.settings = json ? PushMessagingSettings::FromJson(*json) : PushMessagingSettings{};
  }
  return *s.settings;
}

bool Windowed() {
  App* app = App::Current();
  return app && !app->config().headless;
}

void CloseBanner() {
  State& s = state();
  if (GameObject* banner = s.banner.Get()) banner->scene().Destroy(banner);
  s.banner = {};
}

// The start of a long text, cut between characters, on one line: a banner shows what fits its card, as a
// phone's does, and the whole message still reaches the game.
std::string BannerLine(const std::string& text, std::size_t maxBytes) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (line.size() <= maxBytes) return line;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to a character's
  // first byte. With maxBytes 44 and a two-byte letter at 43 and 44, line[44] is a continuation
  // byte, the cut moves to 43 and the letter is left out whole. The index is valid because texts
  // of up to maxBytes have already returned.
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  // The ellipsis comes on top of maxBytes.
  return line.substr(0, cut) + "\u2026";
}

// A label on its own band of the card, shrunk to fit the band.
Text* Label(Scene& scene, GameObject& parent, const char* name, const std::string& text, int size, float y,
            float height) {
  RectTransform& rect = RectTransform::Of(*scene.CreateObject(name, &parent.transform()));
  rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  rect.SetSizeDelta({-48.0f, height});
  rect.SetAnchoredPosition({0.0f, y});
  auto* label = rect.gameObject().AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetResizeTextForBestFit(true);
  // The smallest size is two thirds of the wanted one: 20 for the title's 30, 16 for the body's
  // 24.
  label->SetBestFitRange(size * 2 / 3, size);
  label->SetColor({0.1f, 0.1f, 0.14f, 1.0f});
  label->SetAlignment(TextAnchor::MiddleLeft);
  // Lets a tap on the text reach the card's button.
  label->SetRaycastTarget(false);
  return label;
}

// Needs an active scene. The previous banner is closed first, so one shows at a time and the
// newest message wins.
void ShowBanner(const PushNotification& notification) {
  State& s = state();
  CloseBanner();
  Scene& scene = Scene::Active();
  GameObject* root = scene.CreateObject("PushBanner");
  root->AddComponent<Canvas>()->SetSortingOrder(kBannerOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  scaler->SetMatchWidthOrHeight(0.0f);
  // Below a notch, as a phone's notifications are.
  RectTransform& safe = RectTransform::Of(*scene.CreateObject("SafeArea", &root->transform()));
  safe.Stretch();
  safe.gameObject().AddComponent<SafeArea>();
  RectTransform& card = RectTransform::Of(*scene.CreateObject("Card", &safe.transform()));
  card.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  card.SetSizeDelta({-32.0f, 144.0f});
  card.SetAnchoredPosition({0.0f, -92.0f});
  card.gameObject().AddComponent<Image>()->SetColor({0.97f, 0.97f, 0.98f, 0.97f});
  // The tap opens s.lastNotification, which Receive sets before it calls this function.
  card.gameObject().AddComponent<Button>()->onClick().Subscribe([] { PushMessaging::TapNotification(); });
  Label(scene, card.gameObject(), "Title", BannerLine(notification.title, 44), 30, 36.0f, 48.0f);
  Label(scene, card.gameObject(), "Body", BannerLine(notification.body, 110), 24, -26.0f, 64.0f);
  s.banner = root;
  s.bannerLeft = Settings().bannerSeconds;
}

void Receive(const PushMessage& message) {
  State& s = state();
  ++s.received;
  // An opened message skips this block, or tapping a banner would bring it up again. A
  // notification is remembered even when headless or without permission, so TapNotification works
  // there too. One that arrives and is then tapped counts as two received messages and reaches the
  // listeners twice, the second time marked as opened.
  if (message.notification && !message.notificationOpened) {
    s.lastNotification = message;
    if (Windowed() && s.permission) ShowBanner(*message.notification);
  }
  s.events.messageReceived.Invoke(message);
}

void Poll() {
  State& s = state();
  // One request at a time: polling stays set until the answer comes. The inbox is asked only after
  // the token has been registered.
  if (!s.inbox || s.polling || !s.tokenRegistered) return;
  s.polling = true;
  s.inbox->Fetch(s.token, s.topics, [owner = s.owner](std::vector<PushMessage> messages) {
    State& st = state();
    // An answer that arrives after the state has passed to another app is ignored, so it cannot
    // bring old messages into the new run.
    if (st.owner != owner) return;
    st.polling = false;
    // The interval counts from the answer and not from the request, so a slow inbox is not asked
    // again at once.
    st.sincePoll = 0.0f;
    for (PushMessage& m : messages) PushMessaging::Deliver(std::move(m));
  });
}

// Runs the service's work at the start of each frame, on the main thread.
class PushMessagingPump : public Subsystem {
 public:
  void BeginFrame() override {
    State& s = state();
    std::vector<std::function<void()>> due;
    // The list is swapped out because the work may queue more; that goes into the emptied list and
    // runs next frame instead of growing the vector being walked.
    due.swap(s.due);
    for (auto& work : due) work();
    // Waits for a tokenReceived listener, so the token is not announced to nobody; until then
    // there is no polling either.
    if (s.tokenRegistration && !s.tokenRegistered && !s.events.tokenReceived.Empty()) {
      s.tokenRegistered = true;
      s.token = PushMessaging::Token();
      // Fills the timer, so the first poll follows in this same frame instead of one interval
      // later.
      s.sincePoll = Settings().pollSeconds;
      s.events.tokenReceived.Invoke(s.token);
    }
    s.sincePoll += Time::unscaledDeltaTime();
    if (s.sincePoll >= Settings().pollSeconds) Poll();
    if (s.banner) {
      s.bannerLeft -= Time::unscaledDeltaTime();
      if (s.bannerLeft <= 0.0f) CloseBanner();
    }
  }
};

// The per-run state belongs to one app; a new app starts it afresh.
State& Ready() {
  State& s = state();
  App* app = App::Current();
  if (s.owner != app) {
    // Must come before the reset, which forgets the reference to the banner object.
    CloseBanner();
    PushMessaging::Events keep = std::move(s.events);
    auto settings = s.settings;
    auto inbox = s.inbox;
    // Drops the queued work, topics, permission and token of the previous app; listeners, settings
    // and inbox are put back because they may have been set before this app started.
    s = State{};
    s.events = std::move(keep);
    s.settings = settings;
    s.inbox = inbox;
    s.owner = app;
  }
  if (app && !app->GetSubsystem<PushMessagingPump>()) app->AddSubsystem(std::make_unique<PushMessagingPump>());
  return s;
}

// Going through Ready first matters: it clears a former app's queue before the push and makes sure
// the running app has a pump to run the work.
void Later(std::function<void()> work) { Ready().due.push_back(std::move(work)); }

PushTask Completed() { return PushTask{}; }

}  // namespace

// FromJson compares the record's "dependencies" with these names, so changing one changes which
// records are accepted.
const char* ToString(PushDependencyStatus status) {
  switch (status) {
    case PushDependencyStatus::Available: return "Available";
    case PushDependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case PushDependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case PushDependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case PushDependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case PushDependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case PushDependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case PushDependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

PushMessagingSettings PushMessagingSettings::FromJson(const nlohmann::json& json) {
  PushMessagingSettings s;
  if (!json.is_object()) {
    log::Error("PushMessaging settings: not an object, using the defaults");
    return s;
  }
  if (auto it = json.find("dependencies"); it != json.end()) {
    bool known = false;
    // Tries the values from 0 up to UnavailableOther, so a new status must be numbered below that
    // one to be recognised.
    for (int i = 0; i <= static_cast<int>(PushDependencyStatus::UnavailableOther); ++i) {
      const auto status = static_cast<PushDependencyStatus>(i);
      if (it->is_string() && it->get<std::string>() == ToString(status)) {
        s.dependencies = status;
        known = true;
      }
    }
    if (!known) log::Error("PushMessaging settings: \"dependencies\" names no dependency status, keeping Available");
  }
  if (auto it = json.find("grantPermission"); it != json.end()) {
    if (it->is_boolean()) s.grantPermission = it->get<bool>();
    else log::Error("PushMessaging settings: \"grantPermission\" must be true or false, keeping true");
  }
  auto seconds = [&](const char* key, float& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    // Compared as floats, so a written 0.1 passes: it rounds to the same 0.1f. A value of 0.05 is
    // refused, and the message can name the kept value because out still holds the default.
    if (it->is_number() && it->get<float>() >= 0.1f && it->get<float>() <= 3600.0f) out = it->get<float>();
    else log::Error("PushMessaging settings: \"{}\" must be a number from 0.1 to 3600, keeping {}", key, out);
  };
  seconds("pollSeconds", s.pollSeconds);
  seconds("bannerSeconds", s.bannerSeconds);
  return s;
}

PushMessaging::Events& PushMessaging::events() { return state().events; }
void PushMessaging::SetSettings(const PushMessagingSettings& settings) { state().settings = settings; }
void PushMessaging::SetInbox(std::shared_ptr<PushInbox> inbox) { state().inbox = std::move(inbox); }

void PushMessaging::CheckAndFixDependenciesAsync(std::function<void(PushDependencyStatus)> done) {
  Later([done = std::move(done)] {
    // The settings are read when the work runs, so a SetSettings made after the call still counts.
    if (done) done(Settings().dependencies);
  });
}

void PushMessaging::SubscribeAsync(std::string_view topic, std::function<void(const PushTask&)> done) {
  // The topic is copied because the caller's view may be gone by the time the work runs.
  Later([topic = std::string(topic), done = std::move(done)] {
    State& s = state();
    // Subscribing twice keeps one entry, so a single unsubscribe is enough to remove the topic.
    if (std::find(s.topics.begin(), s.topics.end(), topic) == s.topics.end()) s.topics.push_back(topic);
    if (done) done(Completed());
  });
}

void PushMessaging::UnsubscribeAsync(std::string_view topic, std::function<void(const PushTask&)> done) {
  Later([topic = std::string(topic), done = std::move(done)] {
    // Leaving a topic that was not subscribed changes nothing and still completes without error.
    std::erase(state().topics, topic);
    if (done) done(Completed());
  });
}

void PushMessaging::RequestPermissionAsync(std::function<void(const PushTask&)> done) {
  Later([done = std::move(done)] {
    PushTask task;
    // Each request sets the permission anew, so a later refusal withdraws an earlier grant.
    state().permission = Settings().grantPermission;
    if (!state().permission) {
      task.status = PushTask::Status::Faulted;
      task.errors.push_back({true, "PermissionDenied", "the user declined notifications"});
    }
    if (done) done(task);
  });
}

bool PushMessaging::TokenRegistrationOnInitEnabled() { return Ready().tokenRegistration; }
// Switching it off holds back a registration that has not happened yet; a token already registered
// stays so and polling goes on.
void PushMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) { Ready().tokenRegistration = enabled; }
const std::vector<std::string>& PushMessaging::topics() { return Ready().topics; }
bool PushMessaging::permissionGranted() { return Ready().permission; }

// Asks DataFolderId once per run and then answers from the state. The check passed along accepts
// exactly 32 lowercase hex digits. Reading the token here does not register it; the pump does
// that.
std::string PushMessaging::Token() {
  State& s = Ready();
  if (s.token.empty()) {
    static const std::regex hex("[0-9a-f]{32}");
    s.token = DataFolderId::Keep(s.owner ? s.owner->config().dataDir : std::filesystem::path(), kTokenFile,
                                 [] { return DataFolderId::RandomHex(16); },
                                 [](const std::string& t) { return std::regex_match(t, hex); });
  }
  return s.token;
}

// Even a call from the main thread is deferred, so listeners hear the message at the start of a
// frame and not inside the caller.
void PushMessaging::Deliver(PushMessage message) {
  Later([message = std::move(message)] { Receive(message); });
}

bool PushMessaging::TapNotification() {
  State& s = Ready();
  if (!s.lastNotification) return false;
  PushMessage opened = *s.lastNotification;
  opened.notificationOpened = true;
  // Forgotten before delivery, so a second tap on the same notification returns false.
  s.lastNotification.reset();
  CloseBanner();
  Deliver(std::move(opened));
  return true;
}

int PushMessaging::messagesReceived() { return Ready().received; }

// Goes further than the change of app in Ready: settings and inbox are dropped too, so the record
// is read again and an inbox has to be set anew. Listeners are moved out and back, as the reset
// would lose them.
void PushMessaging::Shutdown() {
  State& s = state();
  CloseBanner();
  PushMessaging::Events keep = std::move(s.events);
  s = State{};
  s.events = std::move(keep);
}

}  // namespace engine
