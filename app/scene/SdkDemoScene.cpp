/*
 * Builds the demo in code: the event system, the SDK's root object, a width-scaled canvas, then
 * the home and ad panels inside the safe area, and the SDK's own canvas last. The panel builders
 * create the widgets and store them in the fields of Main and ADController, which is how those
 * components reach their buttons, inputs and log. The ad panel ends up inactive, so the demo
 * starts on the home panel.
 */
#include "app/scene/SdkDemoScene.h"

#include <array>
#include <utility>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "rewardsdk/services/ADController.h"
#include "rewardsdk/services/DUZUR.h"
#include "rewardsdk/services/Main.h"
#include "rewardsdk/ui/templates/ZTTemplates.h"
#include "ui/templates/UiBuild.h"

namespace mosaic {
namespace {

using engine::Vec2;

const engine::Color kPanel{0.95f, 0.96f, 0.98f, 1.0f};
const engine::Color kButton{0.26f, 0.45f, 0.85f, 1.0f};
const engine::Color kField{1.0f, 1.0f, 1.0f, 1.0f};
// The outer columns sit 228 to either side of the centre, so a row spans 2 * 228 + 216 = 672 of
// the 720 reference units. Each step is the button size plus a gap of 12.
constexpr float kButtonWidth = 216.0f;
constexpr float kButtonHeight = 66.0f;
constexpr float kRowStep = 78.0f;
constexpr float kColumnStep = 228.0f;

// Anchor and pivot are both the top centre, so `position` is where the middle of the button's top
// edge lands, with negative y going down. The label ignores raycasts, which leaves taps to the
// button's own image.
engine::Button* LabelledButton(engine::Scene& scene, engine::GameObject* parent, const char* name, const char* label,
                               Vec2 position) {
  engine::RectTransform& rect =
      ui::Rect(scene, name, parent, {0.5f, 1.0f}, position, {kButtonWidth, kButtonHeight}, {0.5f, 1.0f});
  ui::AddImage(rect.gameObject(), nullptr, kButton);
  engine::RectTransform& text = ui::Fill(scene, "Text", &rect.gameObject());
  ui::AddText(text.gameObject(), label, 22, engine::Color::White())->SetRaycastTarget(false);
  return ui::AddButton(rect.gameObject());
}

// Three columns of buttons from the top of `parent`, starting `top` below it: they fit a screen of the
// reference width, and their rows leave room for the log (or the banner) down to a 3:4 screen.
Vec2 Cell(int index, float top) {
  // Index 4 with top 120 gives column 4 % 3 - 1 = 0 and row 4 / 3 = 1, hence {0, -198}.
  const float x = static_cast<float>(index % 3 - 1) * kColumnStep;
  return {x, -top - static_cast<float>(index / 3) * kRowStep};
}

engine::InputField* Field(engine::Scene& scene, engine::GameObject* parent, const char* name, const char* hint, Vec2 position) {
  engine::RectTransform& rect = ui::Rect(scene, name, parent, {0.5f, 1.0f}, position, {150, 64}, {0.5f, 1.0f});
  ui::AddImage(rect.gameObject(), nullptr, kField);
  auto* field = rect.gameObject().AddComponent<engine::InputField>();
  engine::RectTransform& text = ui::Fill(scene, "Text", &rect.gameObject());
  field->SetTextComponent(ui::AddText(text.gameObject(), "", 26, ui::kInk, engine::FontStyle::Normal));
  engine::RectTransform& placeholder = ui::Fill(scene, "Placeholder", &rect.gameObject());
  auto* hintText = ui::AddText(placeholder.gameObject(), hint, 22, {0.6f, 0.62f, 0.68f, 1.0f}, engine::FontStyle::Normal);
  hintText->SetRaycastTarget(false);
  field->SetPlaceholder(hintText);
  return field;
}

void BuildHome(engine::Scene& scene, engine::GameObject* screen, Main& main) {
  engine::GameObject* home = &ui::Fill(scene, "HomePanel", screen).gameObject();
  main.homePanel = home;
  engine::RectTransform& title = ui::Rect(scene, "Title", home, {0.5f, 1.0f}, {0, -24}, {680, 70}, {0.5f, 1.0f});
  ui::AddText(title.gameObject(), "Reward SDK demo", 40, ui::kInk);
  // Each caption doubles as the object's name, so changing one also changes the object's path. The
  // array size must equal the number of entries: a spare slot would hold a null pointer, and the
  // loop writes through it.
  const std::array<std::pair<engine::Ref<engine::Button>*, const char*>, 7> buttons{{
      {&main.adButton, "Ads"},
      {&main.getLoginButton, "Login"},
      {&main.trackButton, "Track events"},
      {&main.channelButton, "Channel"},
      {&main.targetUserButton, "Target user"},
      {&main.loadMStrategyButton, "Reward user"},
      {&main.boxButton, "Reward box"},
  }};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    *buttons[i].first = LabelledButton(scene, home, buttons[i].second, buttons[i].second, Cell(static_cast<int>(i), 120));

  // The log fills the rest of the screen, whatever its height; the text grows upwards from the bottom. Its
  // bottom keeps above the reward SDK's floating button, which sits in the screen's bottom-left corner on a
  // canvas of its own (as high as 21:9 phones put it in these width-matched units).
  constexpr float top = 120.0f + 3.0f * kRowStep + 16.0f;
  constexpr float bottom = 360.0f;
  engine::RectTransform& scroll = ui::Fill(scene, "Scroll", home);
  scroll.SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
  // With vertical stretch, a negative size delta is the space left free: 370 above and 360 below,
  // so a 1280-high screen gives a log of 550. The shift of (360 - 370) / 2 = -5 makes the two
  // margins differ; without it each would be 365.
  scroll.SetSizeDelta({680.0f, -(top + bottom)});
  scroll.SetAnchoredPosition({0.0f, (bottom - top) / 2.0f});
  ui::AddImage(scroll.gameObject(), nullptr, {0.1f, 0.12f, 0.16f, 1.0f});
  // Clips the older lines once the text has grown past the top of the log.
  scroll.gameObject().AddComponent<engine::RectMask>();
  main.scroll = &scroll.gameObject();
  engine::RectTransform& log = ui::Fill(scene, "LogText", &scroll.gameObject());
  log.SetSizeDelta({-30.0f, -24.0f});
  engine::Text* text = ui::AddText(log.gameObject(), "", 20, {0.8f, 0.95f, 0.8f, 1.0f}, engine::FontStyle::Normal,
                                   engine::TextAnchor::LowerLeft);
  text->SetRaycastTarget(false);
  main.logText = text;
}

void BuildAdPanel(engine::Scene& scene, engine::GameObject* screen, Main& main) {
  engine::GameObject* panel = &ui::Fill(scene, "AdPanel", screen).gameObject();
  main.adPanel = panel;
  auto* ads = panel->AddComponent<ADController>();
  engine::RectTransform& title = ui::Rect(scene, "Title", panel, {0.5f, 1.0f}, {0, -24}, {680, 70}, {0.5f, 1.0f});
  ui::AddText(title.gameObject(), "Ad panel", 40, ui::kInk);
  // Four inputs 150 wide at steps of 170 span 660 units. They end 174 below the top, clear of the
  // buttons that start at 200.
  ads->pInputField = Field(scene, panel, "P", "p", {-255, -110});
  ads->xInputField = Field(scene, panel, "X", "x", {-85, -110});
  ads->yInputField = Field(scene, panel, "Y", "y", {85, -110});
  ads->withInputField = Field(scene, panel, "Width", "width", {255, -110});
  const std::array<std::pair<engine::Ref<engine::Button>*, const char*>, 18> buttons{{
      {&ads->backButton, "Back"},
      {&ads->showBtuBannerButton, "Bottom banner"},
      {&ads->showTopBannerButton, "Top banner"},
      {&ads->dismissBannerButton, "Hide banner"},
      {&ads->preloadBannerButton, "Display banner"},
      {&ads->offerWallButton, "Destroy banner"},
      {&ads->interstitialButton, "Interstitial"},
      {&ads->rewardButton, "Rewarded video"},
      {&ads->hasRewardedButton, "Has video?"},
      {&ads->getCountTButton, "Test events"},
      {&ads->nativeButton, "Native"},
      {&ads->dismissNativeButton, "Hide native"},
      {&ads->preloadAllButton, "Preload all"},
      {&ads->preloadInsButton, "Preload interstitial"},
      {&ads->preloadVideoButton, "Preload video"},
      {&ads->preloadNativeButton, "Preload native"},
      {&ads->autoPreloadVideoButton, "Auto video"},
      {&ads->autoPreloadInsButton, "Auto interstitial"},
  }};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    *buttons[i].first = LabelledButton(scene, panel, buttons[i].second, buttons[i].second, Cell(static_cast<int>(i), 200));
  // Hidden only once its widgets are wired; Main keeps the panel in adPanel.
  panel->SetActive(false);
}

}  // namespace

void BuildSdkDemoScene(engine::Scene& scene) {
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  scene.CreateObject("DUZUR")->AddComponent<DUZUR>();
  engine::GameObject* canvas = scene.CreateObject("DemoCanvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  // Matching 0 scales by width alone: the canvas stays 720 units wide and only its height varies,
  // for example 960 at 3:4. The fixed columns depend on this.
  scaler->SetMatchWidthOrHeight(0.0f);
  // A child of the canvas and not of the safe-area screen, so it also covers the strips around
  // cutouts. It is created first to lie behind the rest.
  ui::AddImage(ui::Fill(scene, "Background", canvas).gameObject(), nullptr, kPanel);
  engine::GameObject* screen = &ui::Fill(scene, "Screen", canvas).gameObject();
  screen->AddComponent<engine::SafeArea>();
  Main* main = scene.CreateObject("Main", &canvas->transform())->AddComponent<Main>();
  BuildHome(scene, screen, *main);
  BuildAdPanel(scene, screen, *main);
  // The SDK's own views (the reward box the demo's button triggers, its toasts) draw on their canvas.
  rewardsdk::BuildZTCanvas(scene);
}

}  // namespace mosaic
