/*
 * Simulates an ad service on one process-wide State and a clock of its own. Requests check and
 * change that state at once, then queue a closure that reports the outcome as an event. Advance,
 * called every frame by a subsystem that Init adds, moves the clock, ends an ad that has played
 * and fires the closures now due. An ad goes from showing to played to closed, and closing a
 * rewarded video starts loading the next. The overlay and the banner strip exist only in a window;
 * their buttons call the public methods. There is no locking, so all calls belong on one thread.
 */
#include "engine/platform/AdMediation.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/net/Network.h"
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

constexpr int kNoFill = 509;
constexpr int kNotReady = 520;
constexpr int kBusy = 521;
constexpr int kCapped = 524;
constexpr int kOffline = 522;
// Higher than kBannerOrder, so a full-screen ad sorts over a visible banner strip.
constexpr int kOverlayOrder = 30000;
constexpr int kBannerOrder = 28000;
constexpr float kBannerHeight = 100.0f;  // the standard 50-point banner on the 720-wide reference screen

enum class Showing { None, Interstitial, Rewarded };

// One queued callback. `due` is on the clock State::now, and `order` keeps callbacks due at the
// same moment in the order they were posted.
struct Pending {
  double due = 0.0;
  std::uint64_t order = 0;
  std::function<void()> fire;
};

// Shutdown resets everything here by assigning a fresh State, so a new field needs an initializer
// that is right for the time before Init.
struct State {
  AdMediation::Events events;
  // Empty until SetSettings, Init or a first read through Current() fills it.
  std::optional<AdMediationSettings> settings;
  bool initialized = false;
  bool paused = false;
  // The same seed as the default in AdMediationSettings, so defaults filled in by Current(), which
  // does not reseed, draw the same sequence as defaults passed to SetSettings.
  std::mt19937 random{1};
  // Seconds added up by Advance. It stands still while paused, which freezes load delays and the
  // ad on screen alike.
  double now = 0.0;
  std::uint64_t nextOrder = 0;
  std::vector<Pending> queue;

  bool interstitialLoading = false;
  bool interstitialReady = false;
  bool rewardedLoading = false;
  bool rewardedAvailable = false;
  bool bannerLoading = false;
  bool bannerLoaded = false;
  bool bannerVisible = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  std::uint64_t bannerRequest = 0;  // a destroyed banner's late answer is dropped
  int bannerImpressions = 0;
  Ref<GameObject> bannerStrip;

  std::map<std::string, int, std::less<>> placementShows;

  Showing showing = Showing::None;
  double shownAt = 0.0;
  // True once the ad on screen has run its length or was skipped; CloseAd does nothing before
  // that.
  bool played = false;
  // This and the three below stay empty when headless, and skipButton also for an interstitial, so
  // check Get() before each use.
  Ref<GameObject> overlay;
  Ref<Text> countdown;
  Ref<GameObject> closeButton;
  Ref<GameObject> skipButton;
};

State& state() {
  static State s;
  return s;
}

// Gives the settings in force, filling in the defaults on the first read. The reference points
// into State, so a later SetSettings shows through it.
const AdMediationSettings& Current() {
  State& s = state();
  if (!s.settings) s.settings = AdMediationSettings{};
  return *s.settings;
}

// Queues a callback for `delay` seconds from now on the simulated clock: posted at 2.0 with a
// delay of 1.0, it is due at 3.0. A delay of 0 still waits for Advance to drain the queue, so a
// caller is never called back from inside its own request.
void Post(float delay, std::function<void()> fire) {
  State& s = state();
  s.queue.push_back({s.now + std::max(0.0f, delay), s.nextOrder++, std::move(fire)});
}

bool Offline() { return Network::InternetReachability() == NetworkReachability::NotReachable; }

// The draw lies from 0 up to but not including 1 and the comparison is strict, so a rate of 0
// never fills and a rate of 1 does every time. Each call uses up a number of the seeded sequence;
// an extra call would shift all later results.
bool Fills() {
  std::uniform_real_distribution<float> draw(0.0f, 1.0f);
  return draw(state().random) < Current().fillRate;
}

bool Windowed() {
  App* app = App::Current();
  return app && !app->config().headless;
}

// Does nothing while a video is loading or waiting to be shown, so at most one load is in flight.
// A failed load sends no event and posts the next attempt; even with a load delay of 0 that
// attempt waits for the next Advance, so it cannot loop within one frame.
void LoadRewarded() {
  State& s = state();
  if (s.rewardedLoading || s.rewardedAvailable) return;
  s.rewardedLoading = true;
  Post(Current().loadDelay, [] {
    State& st = state();
    // Cleared first, or the retry below would return at its own guard and loading would stop for
    // good.
    st.rewardedLoading = false;
    // The network is tested first, so an attempt made offline takes no number from the generator.
    if (!Offline() && Fills()) {
      // Set before the event goes out, so a handler can show the video right away.
      st.rewardedAvailable = true;
      st.events.rewardedAvailabilityChanged.Invoke(true);
    } else {
      // A phone service keeps trying in the background; so does this one.
      LoadRewarded();
    }
  });
}

// Both anchors are the same point, so `size` is the plain width and height and `position` the
// offset from that point of the parent.
RectTransform& Child(Scene& scene, const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
  RectTransform& rect = RectTransform::Of(*scene.CreateObject(name, &parent.transform()));
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

Text* Label(GameObject& object, std::string text, int size, Color color) {
  auto* label = object.AddComponent<Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(TextAnchor::MiddleCenter);
  // Lets a press on the text reach the button it lies on.
  label->SetRaycastTarget(false);
  return label;
}

std::string CountdownText(double left) {
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
  return seconds > 0 ? "Ad ends in " + std::to_string(seconds) : "Ad finished";
}

// Builds the ad as one tree under a single root, so that destroying the root removes it all, and
// keeps Refs to the parts Advance changes later: the countdown, the close button and the skip
// button.
void OpenOverlay(bool rewarded) {
  State& s = state();
  Scene& scene = Scene::Active();
  GameObject* root = scene.CreateObject("AdOverlay");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(kOverlayOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  scaler->SetMatchWidthOrHeight(1.0f);
  // The backdrop takes every press, so nothing under the ad reacts.
  RectTransform& back = RectTransform::Of(*scene.CreateObject("Backdrop", &root->transform()));
  back.Stretch();
  back.gameObject().AddComponent<Image>()->SetColor({0.04f, 0.05f, 0.09f, 0.96f});
  back.gameObject().AddComponent<Button>()->onClick().Subscribe([] { AdMediation::ClickAd(); });
  Label(Child(scene, "Title", back.gameObject(), {0.5f, 0.5f}, {0, 120}, {680, 120}).gameObject(),
        rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", 56, Color::White());
  s.countdown = Label(Child(scene, "Countdown", back.gameObject(), {0.5f, 0.5f}, {0, -20}, {680, 80}).gameObject(),
                      CountdownText(Current().adLength), 40, {0.8f, 0.84f, 0.9f, 1.0f});
  // The ad's own buttons keep clear of notches and rounded corners; the ad itself fills the screen.
  RectTransform& safe = RectTransform::Of(*scene.CreateObject("SafeArea", &back.transform()));
  safe.Stretch();
  safe.gameObject().AddComponent<SafeArea>();
  RectTransform& close = Child(scene, "Close", safe.gameObject(), {1.0f, 1.0f}, {-70, -70}, {96, 96});
  close.gameObject().AddComponent<Image>()->SetColor({1, 1, 1, 0.9f});
  close.gameObject().AddComponent<Button>()->onClick().Subscribe([] { AdMediation::CloseAd(); });
  Label(Child(scene, "X", close.gameObject(), {0.5f, 0.5f}, {0, 0}, {96, 96}).gameObject(), "X", 52, {0.1f, 0.1f, 0.14f, 1});
  // Hidden until Advance finds the ad has played.
  close.gameObject().SetActive(false);
  s.closeButton = &close.gameObject();
  // SkipAd ignores interstitials, so only a rewarded video gets the button.
  if (rewarded) {
    RectTransform& skip = Child(scene, "Skip", safe.gameObject(), {0.5f, 0.0f}, {0, 140}, {260, 84});
    skip.gameObject().AddComponent<Image>()->SetColor({1, 1, 1, 0.18f});
    skip.gameObject().AddComponent<Button>()->onClick().Subscribe([] { AdMediation::SkipAd(); });
    Label(Child(scene, "Text", skip.gameObject(), {0.5f, 0.5f}, {0, 0}, {260, 84}).gameObject(), "Skip", 36,
          Color::White());
    s.skipButton = &skip.gameObject();
  }
  s.overlay = root;
}

// Does nothing visible if no overlay was built. It destroys through the overlay's own scene, since
// the active scene may have changed while the ad was up, and empties the Refs so that the next ad
// starts without them.
void CloseOverlay() {
  State& s = state();
  if (GameObject* overlay = s.overlay.Get()) overlay->scene().Destroy(overlay);
  s.overlay = {};
  s.countdown = {};
  s.closeButton = {};
  s.skipButton = {};
}

void DropBannerStrip() {
  State& s = state();
  if (GameObject* strip = s.bannerStrip.Get()) strip->scene().Destroy(strip);
  s.bannerStrip = {};
}

// The banner's strip follows its visibility; only a window has one.
void UpdateBannerStrip() {
  State& s = state();
  if (!s.bannerVisible || !Windowed()) {
    DropBannerStrip();
    return;
  }
  // Without this, a second call while the banner is visible would build another strip and lose
  // track of the first.
  if (s.bannerStrip) return;
  Scene& scene = Scene::Active();
  GameObject* root = scene.CreateObject("AdBanner");
  root->AddComponent<Canvas>()->SetSortingOrder(kBannerOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  // Matching the width keeps 720 units across the screen, the scale in which kBannerHeight is
  // given.
  scaler->SetMatchWidthOrHeight(0.0f);
  const bool top = s.bannerPosition == BannerPosition::Top;
  // At the safe area's edge: a notch or a home bar never covers the banner.
  RectTransform& safe = RectTransform::Of(*scene.CreateObject("SafeArea", &root->transform()));
  safe.Stretch();
  safe.gameObject().AddComponent<SafeArea>();
  RectTransform& strip = RectTransform::Of(*scene.CreateObject("Strip", &safe.transform()));
  // Anchored across the full width at one edge, with the pivot on that same edge, so the strip
  // grows inward: for the top, y is 1 for anchors and pivot and the 100 units extend downward. The
  // width delta of 0 means exactly as wide as the safe area.
  strip.SetAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
  strip.SetPivot({0.5f, top ? 1.0f : 0.0f});
  strip.SetSizeDelta({0.0f, kBannerHeight});
  strip.SetAnchoredPosition({0.0f, 0.0f});
  strip.gameObject().AddComponent<Image>()->SetColor({0.93f, 0.95f, 0.98f, 1.0f});
  strip.gameObject().AddComponent<Button>()->onClick().Subscribe([] { AdMediation::ClickBanner(); });
  Label(Child(scene, "Text", strip.gameObject(), {0.5f, 0.5f}, {0, 0}, {680, 80}).gameObject(), "Advertisement", 34,
        {0.25f, 0.3f, 0.4f, 1.0f});
  s.bannerStrip = root;
}

// Counts an impression only on the change from hidden to visible: load, hide and display again
// makes two, while displaying a visible banner adds none.
void SetBannerVisible(bool visible) {
  State& s = state();
  if (visible && !s.bannerVisible) ++s.bannerImpressions;
  s.bannerVisible = visible;
  UpdateBannerStrip();
}

// Expects the caller to have checked that no ad is showing. `played` must be reset here, as the
// previous ad left it true and this one could otherwise be closed at once.
bool StartShow(Showing kind) {
  State& s = state();
  s.showing = kind;
  s.shownAt = s.now;
  s.played = false;
  if (Windowed()) OpenOverlay(kind == Showing::Rewarded);
  return true;
}

// The frame loop's hook: ads move on with the app's frame time.
class AdMediationPump : public Subsystem {
 public:
  // Unscaled time keeps ads and load delays running while the game's own time is slowed or
  // stopped.
  void BeginFrame() override { AdMediation::Advance(Time::unscaledDeltaTime()); }
};

}  // namespace

// Starts from the defaults and overwrites member by member, so one bad value does not cost the
// others.
AdMediationSettings AdMediationSettings::FromJson(const nlohmann::json& json) {
  AdMediationSettings s;
  if (!json.is_object()) {
    log::Error("AdMediation settings: not an object, using the defaults");
    return s;
  }
  // Reads one optional number with both limits included. A missing key keeps the default silently;
  // a fillRate of 1.5 is logged and leaves 1.0.
  auto number = [&](const char* key, float& out, float min, float max) {
    auto it = json.find(key);
    if (it == json.end()) return;
    // The type test has to come first, because get<float>() throws on a string or an object.
    if (!it->is_number() || it->get<float>() < min || it->get<float>() > max) {
      log::Error("AdMediation settings: \"{}\" must be a number from {} to {}, keeping {}", key, min, max, out);
      return;
    }
    out = it->get<float>();
  };
  number("fillRate", s.fillRate, 0.0f, 1.0f);
  number("loadDelay", s.loadDelay, 0.0f, 600.0f);
  number("adLength", s.adLength, 0.0f, 600.0f);
  if (auto it = json.find("seed"); it != json.end()) {
    // Both -1 and 1.5 fail this test and leave the seed as it is.
    if (it->is_number_unsigned()) s.seed = it->get<std::uint32_t>();
    else log::Error("AdMediation settings: \"seed\" must be a whole number, keeping {}", s.seed);
  }
  if (auto it = json.find("rewardName"); it != json.end() && it->is_string()) s.rewardName = it->get<std::string>();
  if (auto it = json.find("rewardAmount"); it != json.end()) {
    if (it->is_number_integer()) s.rewardAmount = it->get<int>();
    else log::Error("AdMediation settings: \"rewardAmount\" must be a whole number, keeping {}", s.rewardAmount);
  }
  if (auto it = json.find("placementCaps"); it != json.end()) {
    if (!it->is_object()) {
      log::Error("AdMediation settings: \"placementCaps\" must map placement names to whole numbers, keeping none");
    } else {
      for (const auto& [name, cap] : it->items()) {
        // Compared as long long before narrowing, so 5000000000 is turned down by the range
        // instead of being cut to fit an int.
        if (cap.is_number_integer() && cap.get<long long>() >= 0 && cap.get<long long>() <= 1000000)
          s.placementCaps[name] = cap.get<int>();
        else
          log::Error("AdMediation settings: the cap of placement \"{}\" must be a whole number from 0, skipped", name);
      }
    }
  }
  return s;
}

// Handlers may subscribe before Init, and they stay subscribed through Shutdown.
AdMediation::Events& AdMediation::events() { return state().events; }

// Restarts the random sequence, even when the seed is unchanged. Loads already queued keep the
// delay they were posted with but use the new fill rate when they are answered.
void AdMediation::SetSettings(const AdMediationSettings& settings) {
  state().settings = settings;
  state().random.seed(settings.seed);
}

const AdMediationSettings& AdMediation::settings() { return Current(); }

bool AdMediation::ValidateIntegration() {
  log::Info("ad mediation: desktop stand-in, integration complete");
  return true;
}

// May be called again: a repeat only hooks the pump into the current app if it lacks one. With no
// current app nothing is hooked in, and events wait until the caller runs Advance itself.
bool AdMediation::Init(std::string_view appKey) {
  State& s = state();
  if (appKey.empty()) {
    log::Error("ad mediation: no app key, ads stay off");
    return false;
  }
  // A later app of the same process gets the delivery hooked in too.
  if (App* app = App::Current(); app && !app->GetSubsystem<AdMediationPump>())
    app->AddSubsystem(std::make_unique<AdMediationPump>());
  if (s.initialized) return true;
  // Settings given before Init win over the record. Loaded ones go through SetSettings so that
  // their seed reaches the generator.
  if (!s.settings) {
    auto json = Resources::LoadJson("AdMediation");
    SetSettings(json ? AdMediationSettings::FromJson(*json) : AdMediationSettings{});
  }
  s.initialized = true;
  const AdMediationSettings& settings = Current();
  log::Info("ad mediation: initialised (fill rate {}, load delay {} s, ad length {} s)", settings.fillRate,
            settings.loadDelay, settings.adLength);
  LoadRewarded();
  return true;
}

bool AdMediation::IsInitialized() { return state().initialized; }

// While paused, Advance returns at once: no time passes, no ad ends and no event is delivered, and
// nothing is lost.
void AdMediation::OnApplicationPause(bool paused) { state().paused = paused; }

// Ignored without an event before Init, while a load is running or when an interstitial is already
// waiting. Unlike a rewarded video, a failed load is not retried; the caller has to ask again.
void AdMediation::LoadInterstitial() {
  State& s = state();
  if (!s.initialized || s.interstitialLoading || s.interstitialReady) return;
  s.interstitialLoading = true;
  Post(Current().loadDelay, [] {
    State& st = state();
    st.interstitialLoading = false;
    // Network and fill are judged when the answer falls due, not when the load was requested.
    if (Offline()) {
      st.events.interstitialLoadFailed.Invoke(AdError{kOffline, "No network connection"});
    } else if (Fills()) {
      st.interstitialReady = true;
      st.events.interstitialReady.Invoke();
    } else {
      st.events.interstitialLoadFailed.Invoke(AdError{kNoFill, "No fill"});
    }
  });
}

bool AdMediation::IsInterstitialReady() { return state().interstitialReady; }

// Being busy is reported ahead of having nothing loaded. Failures go through the queue as well, so
// a handler that tries again does not recurse into this call.
void AdMediation::ShowInterstitial() {
  State& s = state();
  if (s.showing != Showing::None || !s.interstitialReady) {
    AdError error = s.showing != Showing::None ? AdError{kBusy, "An ad is already showing"}
                                               : AdError{kNotReady, "No interstitial is ready"};
    Post(0.0f, [error] { state().events.interstitialShowFailed.Invoke(error); });
    return;
  }
  // Used up as soon as it is shown; the next one needs a new LoadInterstitial.
  s.interstitialReady = false;
  StartShow(Showing::Interstitial);
  Post(0.0f, [] {
    state().events.interstitialOpened.Invoke();
    state().events.interstitialShowSucceeded.Invoke();
  });
}

bool AdMediation::IsRewardedVideoAvailable() { return state().rewardedAvailable; }

void AdMediation::ShowRewardedVideo() { ShowRewardedVideo(std::string_view{}); }

// With a cap of 2, the third request is refused, because two shows are on record by then. An empty
// name or one without a cap is never refused.
bool AdMediation::IsRewardedVideoPlacementCapped(std::string_view placementName) {
  if (placementName.empty()) return false;
  const auto& caps = Current().placementCaps;
  auto cap = caps.find(placementName);
  if (cap == caps.end()) return false;
  auto shown = state().placementShows.find(placementName);
  return shown != state().placementShows.end() && shown->second >= cap->second;
}

// The cap is checked first, so a capped placement reports that even while another ad is showing.
void AdMediation::ShowRewardedVideo(std::string_view placementName) {
  State& s = state();
  if (IsRewardedVideoPlacementCapped(placementName)) {
    Post(0.0f, [] { state().events.rewardedShowFailed.Invoke(AdError{kCapped, "Placement capped"}); });
    return;
  }
  if (s.showing != Showing::None || !s.rewardedAvailable) {
    AdError error = s.showing != Showing::None ? AdError{kBusy, "An ad is already showing"}
                                               : AdError{kNotReady, "No rewarded video is available"};
    Post(0.0f, [error] { state().events.rewardedShowFailed.Invoke(error); });
    return;
  }
  s.rewardedAvailable = false;
  // Counted when the video starts, so one that is skipped uses up a show too.
  if (!placementName.empty()) ++s.placementShows[std::string(placementName)];
  StartShow(Showing::Rewarded);
  // Posted before Advance can post the reward or the close, so these events come first even for an
  // ad of length 0.
  Post(0.0f, [] {
    state().events.rewardedOpened.Invoke();
    state().events.rewardedAvailabilityChanged.Invoke(false);
    state().events.rewardedStarted.Invoke();
  });
}

void AdMediation::LoadBanner(BannerPosition position) {
  State& s = state();
  if (!s.initialized) return;
  s.bannerLoading = true;
  s.bannerPosition = position;
  // Each request takes a new number and its answer compares it with the latest. After two quick
  // loads, numbered 1 and 2, the first answer finds 2 and drops out, so only the second sends an
  // event.
  const std::uint64_t request = ++s.bannerRequest;
  log::Debug("ad mediation: banner requested at the {}", position == BannerPosition::Top ? "top" : "bottom");
  Post(Current().loadDelay, [request] {
    State& st = state();
    if (request != st.bannerRequest) return;
    st.bannerLoading = false;
    if (Offline()) {
      st.events.bannerLoadFailed.Invoke(AdError{kOffline, "No network connection"});
    } else if (Fills()) {
      st.bannerLoaded = true;
      // Shown before the event, so a handler that hides the banner has the last word.
      SetBannerVisible(true);
      st.events.bannerLoaded.Invoke();
    } else {
      st.events.bannerLoadFailed.Invoke(AdError{kNoFill, "No fill"});
    }
  });
}

// Without a loaded banner this passes false and so shows nothing.
void AdMediation::DisplayBanner() { SetBannerVisible(state().bannerLoaded); }
void AdMediation::HideBanner() { SetBannerVisible(false); }

void AdMediation::DestroyBanner() {
  State& s = state();
  // Outdates a load still in flight, whose answer would otherwise bring the banner back.
  ++s.bannerRequest;
  s.bannerLoading = s.bannerLoaded = false;
  SetBannerVisible(false);
}

int AdMediation::BannerImpressions() { return state().bannerImpressions; }

// Marking the ad as played lets CloseAd through its guard, and closing it keeps Advance from
// reaching the step that posts the reward. Once the video has played to its end this does nothing,
// as the reward is already queued.
void AdMediation::SkipAd() {
  State& s = state();
  if (s.showing != Showing::Rewarded || s.played) return;
  s.played = true;  // ends it without the reward
  CloseAd();
}

void AdMediation::ClickAd() {
  State& s = state();
  if (s.showing == Showing::None) return;
  // Captured now, since the ad may be closed by the time the event is delivered.
  const Showing clicked = s.showing;
  Post(0.0f, [clicked] {
    if (clicked == Showing::Rewarded) state().events.rewardedClicked.Invoke();
    else state().events.interstitialClicked.Invoke();
  });
}

void AdMediation::ClickBanner() {
  if (!state().bannerVisible) return;
  Post(0.0f, [] { state().events.bannerClicked.Invoke(); });
}

bool AdMediation::IsBannerVisible() { return state().bannerVisible; }

bool AdMediation::IsShowingAd() { return state().showing != Showing::None; }

// Refuses until the ad has played. `showing` is cleared at once, so another ad can be started
// before the closed event arrives.
void AdMediation::CloseAd() {
  State& s = state();
  if (s.showing == Showing::None || !s.played) return;
  const Showing closed = s.showing;
  s.showing = Showing::None;
  CloseOverlay();
  Post(0.0f, [closed] {
    if (closed == Showing::Rewarded) {
      state().events.rewardedClosed.Invoke();
      // Loading starts only after the closed event, so handlers hear of the next video after the
      // end of this one.
      LoadRewarded();
    } else {
      state().events.interstitialClosed.Invoke();
    }
  });
}

// Moves the ad on first and drains the queue second, so events posted when an ad ends go out in
// the same call.
void AdMediation::Advance(float seconds) {
  State& s = state();
  if (s.paused) return;
  // A negative step counts as zero; the clock never runs backward.
  s.now += std::max(0.0f, seconds);
  if (s.showing != Showing::None && !s.played) {
    // Shown at 10.0 with a length of 5, the ad has 0 left when the clock reaches 15.0.
    const double left = Current().adLength - (s.now - s.shownAt);
    if (Text* countdown = s.countdown.Get()) countdown->SetText(CountdownText(left));
    if (left <= 0.0) {
      s.played = true;
      if (s.showing == Showing::Rewarded) {
        const std::string name = Current().rewardName;
        const int amount = Current().rewardAmount;
        // Posted before the ad can close, so ended and rewarded come ahead of closed. Name and
        // amount are copies, safe from a later change of settings.
        Post(0.0f, [name, amount] {
          state().events.rewardedEnded.Invoke();
          state().events.rewardedRewarded.Invoke(name, amount);
        });
      }
      if (GameObject* close = s.closeButton.Get()) close->SetActive(true);
      if (GameObject* skip = s.skipButton.Get()) skip->SetActive(false);
      // Nobody can press a close button without a window.
      if (!Windowed()) CloseAd();
    }
  }
  // Events posted by the callbacks themselves wait for the next frame.
  std::vector<Pending> due;
  // The queue is in posting order, which is not due order: at 2.0 a load due at 3.0 may stand
  // before an event due at 2.0.
  std::stable_sort(s.queue.begin(), s.queue.end(),
                   [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  // Relies on the sort: everything before the first entry not yet due is due. The small tolerance
  // covers rounding in the summed frame times.
  auto split = std::find_if(s.queue.begin(), s.queue.end(), [&](const Pending& p) { return p.due > s.now + 1e-9; });
  // Moved out and erased before any callback runs, because callbacks post to this queue and would
  // invalidate iterators into it.
  due.assign(std::make_move_iterator(s.queue.begin()), std::make_move_iterator(split));
  s.queue.erase(s.queue.begin(), split);
  for (Pending& p : due) p.fire();
}

// Drops queued events undelivered. The scene objects go first, while their Refs still exist, and
// the subscribers are carried over into the fresh State.
void AdMediation::Shutdown() {
  State& s = state();
  CloseOverlay();
  DropBannerStrip();
  Events events = std::move(s.events);
  s = State{};
  s.events = std::move(events);
}

}  // namespace engine
