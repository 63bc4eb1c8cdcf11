/*
 * Shows a modal question with three choices and reports one answer through an event. Show marks
 * the popup as showing, then either builds the modal or, with no window, answers at once from the
 * settings. Both ways end in Answer, which takes the modal down and parks the result in the shared
 * state. A subsystem added to the running app picks it up at the start of a frame and raises the
 * event, so subscribers run outside the click that caused it. With no app at all, the event fires
 * inside Answer itself.
 */
#include "engine/platform/RateUsPopup.h"

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Above every panel of the game, below a full-screen ad.
constexpr int kModalOrder = 29000;

struct State {
  Event<RateUsState> completed;
  std::optional<RateUsSettings> settings;
  // True from Show until Answer; it is already false again while the answer waits in `pending`.
  bool showing = false;
  std::optional<RateUsState> pending;  // given, not yet delivered
  Ref<GameObject> modal;
};

// Built on first use and kept for the whole process, so subscribers can register before any app
// exists.
State& state() {
  static State s;
  return s;
}

// Reads the record only when nothing was set, and keeps the result, so later calls see the same
// settings. Only the branch without a window asks for them; a windowed Show never loads the
// record.
const RateUsSettings& Current() {
  State& s = state();
  if (!s.settings) {
    std::optional<nlohmann::json> json = Resources::LoadJson("RateUsPopup");
    s.settings = json ? RateUsSettings::FromJson(*json) : RateUsSettings{};
  }
  return *s.settings;
}

// Having no app counts as having no window, so Show then answers from the settings instead of
// touching a scene.
bool Windowed() {
  App* app = App::Current();
  return app && !app->config().headless;
}

// Delivers a given answer at the start of the next frame, as a phone's dialog calls back.
class RateUsPump : public Subsystem {
 public:
  void BeginFrame() override {
    State& s = state();
    if (!s.pending) return;
    const RateUsState answer = *s.pending;
    // Cleared before the event is raised: a subscriber may call Show again, and an answer given in
    // there must survive for the next frame instead of being wiped here.
    s.pending.reset();
    s.completed.Invoke(answer);
  }
};

// Anchors sit at the parent's centre, so `position` is an offset from that centre, whatever the
// parent's size.
RectTransform& Child(Scene& scene, const char* name, GameObject& parent, Vec2 position, Vec2 size) {
  RectTransform& rect = RectTransform::Of(*scene.CreateObject(name, &parent.transform()));
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

void Label(GameObject& object, const std::string& text, int size, Color color) {
  auto* label = object.AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(TextAnchor::MiddleCenter);
  // The text covers its whole button; as a raycast target it could take the press meant for the
  // button under it.
  label->SetRaycastTarget(false);
}

// The handler copies `answer`, because it runs long after this call has returned. The label has
// the button's full size, which centres the text on it.
void AddChoice(Scene& scene, GameObject& box, const char* name, const std::string& text, float y, Color color,
               RateUsState answer) {
  RectTransform& button = Child(scene, name, box, {0, y}, {480, 96});
  button.gameObject().AddComponent<Image>()->SetColor(color);
  button.gameObject().AddComponent<Button>()->onClick().Subscribe([answer] { RateUsPopup::Answer(answer); });
  Label(Child(scene, "Label", button.gameObject(), {0, 0}, {480, 96}).gameObject(), text, 38, Color::White());
}

// Everything hangs below one root object, so destroying that root removes the whole modal.
void OpenModal(const std::string& title, const std::string& message, const std::string& rate,
               const std::string& remind, const std::string& declined) {
  Scene& scene = Scene::Active();
  GameObject* root = scene.CreateObject("RateUsPopup");
  root->AddComponent<Canvas>()->SetSortingOrder(kModalOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);  // the whole modal on any screen
  // The backdrop takes every press, so nothing under the modal reacts.
  RectTransform& back = RectTransform::Of(*scene.CreateObject("Backdrop", &root->transform()));
  back.Stretch();
  back.gameObject().AddComponent<Image>()->SetColor({0.02f, 0.03f, 0.08f, 0.7f});
  RectTransform& box = Child(scene, "Box", back.gameObject(), {0, 0}, {600, 640});
  box.gameObject().AddComponent<Image>()->SetColor({0.97f, 0.97f, 0.99f, 1.0f});
  const Color ink{0.16f, 0.20f, 0.29f, 1.0f};
  Label(Child(scene, "Title", box.gameObject(), {0, 240}, {560, 80}).gameObject(), title, 44, ink);
  Label(Child(scene, "Message", box.gameObject(), {0, 140}, {560, 110}).gameObject(), message, 30, ink);
  // The three buttons are 120 units apart and 96 high, which leaves a gap of 24 between
  // neighbours.
  AddChoice(scene, box.gameObject(), "BtnRate", rate, 10, {0.24f, 0.78f, 0.42f, 1.0f}, RateUsState::Rated);
  AddChoice(scene, box.gameObject(), "BtnRemind", remind, -110, {0.36f, 0.52f, 0.86f, 1.0f}, RateUsState::RemindLater);
  AddChoice(scene, box.gameObject(), "BtnDecline", declined, -230, {0.62f, 0.66f, 0.72f, 1.0f}, RateUsState::Declined);
  // Kept so that Answer and Shutdown can find the modal again.
  state().modal = root;
}

}  // namespace

std::string_view ToString(RateUsState state) {
  switch (state) {
    case RateUsState::Rated: return "rated";
    case RateUsState::RemindLater: return "remind";
    case RateUsState::Declined: return "declined";
    case RateUsState::Ok: return "ok";
    case RateUsState::Yes: return "yes";
    case RateUsState::No: return "no";
    case RateUsState::Closed: return "closed";
  }
  // Reached only by a value outside the enum, which then reads as closed.
  return "closed";
}

// Compares with the names ToString gives, so the two directions cannot disagree. The match is
// exact: "rated" is found, "Rated" is not. A new outcome has to be added to this list as well as
// to the switch.
std::optional<RateUsState> RateUsStateFromString(std::string_view text) {
  for (RateUsState s : {RateUsState::Rated, RateUsState::RemindLater, RateUsState::Declined, RateUsState::Ok,
                        RateUsState::Yes, RateUsState::No, RateUsState::Closed})
    if (ToString(s) == text) return s;
  return std::nullopt;
}

RateUsSettings RateUsSettings::FromJson(const nlohmann::json& json) {
  RateUsSettings s;
  if (!json.is_object()) {
    log::Error("RateUsPopup settings: not an object, using the defaults");
    return s;
  }
  if (auto it = json.find("headlessAnswer"); it != json.end()) {
    // The type is checked first because get<std::string>() throws on a number or an object; such a
    // value takes the same path as an unknown name.
    std::optional<RateUsState> answer = it->is_string() ? RateUsStateFromString(it->get<std::string>()) : std::nullopt;
    if (answer) s.headlessAnswer = *answer;
    else log::Error("RateUsPopup settings: \"headlessAnswer\" must be rated, remind, declined, ok, yes, no or closed, "
                    "keeping {}", ToString(s.headlessAnswer));
  }
  return s;
}

Event<RateUsState>& RateUsPopup::completed() { return state().completed; }

void RateUsPopup::SetSettings(const RateUsSettings& settings) { state().settings = settings; }

void RateUsPopup::Show(const std::string& title, const std::string& message, const std::string& rate,
                       const std::string& remind, const std::string& declined) {
  State& s = state();
  if (s.showing) {
    log::Info("rate-us: already showing, this request is ignored");
    return;
  }
  // Added once per app, on the first Show that finds one running. Without it a parked answer would
  // never reach the subscribers.
  if (App* app = App::Current(); app && !app->GetSubsystem<RateUsPump>()) app->AddSubsystem(std::make_unique<RateUsPump>());
  // Must come before the branch below: Answer returns at once when nothing is showing, so the
  // answer from the settings would be dropped.
  s.showing = true;
  log::Info("rate-us: \"{}\" shown", title);
  if (Windowed()) OpenModal(title, message, rate, remind, declined);
  else Answer(Current().headlessAnswer);
}

bool RateUsPopup::IsShowing() { return state().showing; }

void RateUsPopup::Answer(RateUsState answer) {
  State& s = state();
  // Only the first answer to a popup counts; a second press, or a call with no popup up, does
  // nothing.
  if (!s.showing) return;
  // Cleared before the event can fire, so a subscriber called directly from here may open the next
  // popup.
  s.showing = false;
  if (GameObject* modal = s.modal.Get()) modal->scene().Destroy(modal);
  s.modal = {};
  log::Info("rate-us: answered {}", ToString(answer));
  // Without a running app there is no next frame to wait for.
  if (App::Current()) s.pending = answer;
  else s.completed.Invoke(answer);
}

void RateUsPopup::OpenStorePage(std::string_view appId) {
  log::Info("rate-us: no app store on this desktop; a phone would open the store page of \"{}\"", appId);
}

// The subscribers are moved out before the state is reset and put back afterwards. All else goes:
// the settings are read anew when next needed, and an answer still waiting is dropped undelivered.
void RateUsPopup::Shutdown() {
  State& s = state();
  if (GameObject* modal = s.modal.Get()) modal->scene().DestroyImmediate(modal);
  Event<RateUsState> completed = std::move(s.completed);
  s = State{};
  s.completed = std::move(completed);
}

}  // namespace engine
