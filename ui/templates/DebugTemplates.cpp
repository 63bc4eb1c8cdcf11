/*
 * Reads the debug setting and builds the debugging objects. BuildDebug creates the rating and
 * debug managers in either case, then adds the panel, the HUD button and the console launcher only
 * if the debug manager reports debug mode. Small helpers make the labelled buttons, number fields
 * and titled rows of the panel. The panel root and its input fields are stored in the
 * DebugManager, whose methods the panel's buttons call. DebugOnBySettings only answers the
 * question; the caller passes the choice to BuildDebug.
 */
#include "ui/templates/DebugTemplates.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/InputField.h"
#include "ui/DebugConsoleLauncher.h"
#include "ui/DebugManager.h"
#include "ui/StoreRatingMgr.h"
#include "ui/UIManager.h"
#include "ui/templates/UiBuild.h"

namespace ui {
namespace {

using engine::Vec2;

constexpr int kDebugCanvasOrder = 20;  // above the panels (10), below the rating prompt and ads

engine::Button* AddLabelButton(engine::Scene& scene, const char* name, engine::GameObject* parent, Vec2 position,
                               Vec2 size, const char* label, engine::Color color, std::function<void()> onClick) {
  engine::RectTransform& rect = Rect(scene, name, parent, kCentre, position, size);
  AddImage(rect.gameObject(), "Textures/UI/RoundRect", color, kButtonBorder);
  engine::Button* button = AddButton(rect.gameObject());
  button->onClick().Subscribe(std::move(onClick));
  engine::RectTransform& text = Rect(scene, "Label", &rect.gameObject(), kCentre, {0, 2}, size);
  // The label covers the whole button, so it must not be a raycast target, or it would take the
  // presses meant for the button beneath it.
  AddText(text.gameObject(), label, 30, engine::Color::White())->SetRaycastTarget(false);
  return button;
}

engine::InputField* AddNumberField(engine::Scene& scene, const char* name, engine::GameObject* parent, Vec2 position,
                                   Vec2 size, const char* hint) {
  engine::RectTransform& rect = Rect(scene, name, parent, kCentre, position, size);
  AddImage(rect.gameObject(), "Textures/UI/RoundRect", engine::Color::White(), kButtonBorder);
  auto* field = rect.gameObject().AddComponent<engine::InputField>();
  // Eleven characters are enough for any signed 32-bit number: -2147483648 is a sign and ten
  // digits.
  field->SetCharacterLimit(11);
  // Focusing selects the old number, so typing replaces it instead of adding digits to it.
  field->SetSelectAllOnFocus(true);
  // The text is 24 units narrower than the field and centred, which leaves 12 on each side: a
  // field 150 wide has text 126 wide. The placeholder below has the same size, so the hint sits
  // where the number will appear.
  engine::RectTransform& text = Rect(scene, "Text", &rect.gameObject(), kCentre, {0, 0}, {size.x - 24, size.y});
  engine::Text* label = AddText(text.gameObject(), "", 32, kInk);
  label->SetRaycastTarget(false);
  engine::RectTransform& placeholder = Rect(scene, "Placeholder", &rect.gameObject(), kCentre, {0, 0}, {size.x - 24, size.y});
  engine::Text* hintText = AddText(placeholder.gameObject(), hint, 28, {0.55f, 0.58f, 0.64f, 1.0f}, engine::FontStyle::Normal);
  hintText->SetRaycastTarget(false);
  field->SetTextComponent(label);
  field->SetPlaceholder(hintText);
  return field;
}

// Children are placed from the row's centre, with x running from -300 to 300. The title covers
// -298 to -158, so controls added by the caller should start to the right of that.
engine::GameObject* Row(engine::Scene& scene, const char* name, engine::GameObject* box, float y, const char* title) {
  engine::GameObject* row = &Rect(scene, name, box, kCentre, {0, y}, {600, 96}).gameObject();
  engine::RectTransform& label = Rect(scene, "Title", row, kCentre, {-228, 0}, {140, 80});
  AddText(label.gameObject(), title, 30, kInk, engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft)
      ->SetRaycastTarget(false);
  return row;
}

void BuildPanel(engine::Scene& scene, DebugManager& debug, const engine::Ref<DebugManager>& ref) {
  engine::GameObject* canvas = scene.CreateObject("DebugCanvas");
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(kDebugCanvasOrder);
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  // The whole panel fits on narrow and on wide screens alike.
  scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);

  engine::GameObject* panel = &Fill(scene, "DebugPanel", canvas).gameObject();
  // The backdrop takes every press, so nothing behind the panel reacts.
  AddImage(*panel, nullptr, {0.03f, 0.05f, 0.1f, 0.6f});
  debug.m_debugPanel = panel;
  engine::GameObject* box = &Rect(scene, "Box", panel, kCentre, {0, 0}, {660, 900}).gameObject();
  AddImage(*box, "Textures/UI/Panel", engine::Color::White(), kPanelBorder);
  engine::RectTransform& title = Rect(scene, "Title", box, kCentre, {0, 385}, {600, 70});
  AddText(title.gameObject(), "DEBUG", 44, kInk)->SetRaycastTarget(false);

  const engine::Color blue{0.36f, 0.52f, 0.86f, 1.0f};
  const engine::Color grey{0.55f, 0.6f, 0.68f, 1.0f};
  const engine::Color red{0.86f, 0.36f, 0.36f, 1.0f};
  // Turns a DebugManager method into a press handler. It captures the Ref by value because the
  // buttons outlive this function, and looks the manager up at each press, so a press after the
  // manager is gone does nothing.
  auto call = [ref](void (DebugManager::*handler)()) {
    return [ref, handler] {
      if (DebugManager* manager = ref.Get()) (manager->*handler)();
    };
  };

  // The rows are 96 high and 110 apart, which leaves 14 between them. In this one the field ends
  // at x = 7 and the buttons cover 19 to 129, 135 to 205 and 217 to 287, so a wider control would
  // overlap its neighbour or leave the row.
  engine::GameObject* level = Row(scene, "LevelRow", box, 280, "Level");
  debug.m_levelInput = AddNumberField(scene, "LevelInput", level, {-68, 0}, {150, 80}, "level");
  AddLabelButton(scene, "BtnChangeLevel", level, {74, 0}, {110, 80}, "GO", kGreen, call(&DebugManager::OnBtnChangeLevel));
  AddLabelButton(scene, "BtnPrevLevel", level, {170, 0}, {70, 80}, "<", blue, call(&DebugManager::OnBtnPrevLevel));
  AddLabelButton(scene, "BtnNextLevel", level, {252, 0}, {70, 80}, ">", blue, call(&DebugManager::OnBtnNextLevel));

  engine::GameObject* layers = Row(scene, "LayerRow", box, 170, "Layers");
  debug.m_layerCountInput = AddNumberField(scene, "LayerCountInput", layers, {-68, 0}, {150, 80}, "layers");
  AddLabelButton(scene, "BtnChangeLayer", layers, {122, 0}, {206, 80}, "SET", kGreen, call(&DebugManager::OnBtnChangeLayer));

  engine::GameObject* coins = Row(scene, "CoinRow", box, 60, "Coins");
  debug.m_addCoinInput = AddNumberField(scene, "AddCoinInput", coins, {-68, 0}, {150, 80}, "coins");
  AddLabelButton(scene, "BtnAddCoin", coins, {122, 0}, {206, 80}, "ADD", kGreen, call(&DebugManager::OnBtnAddCoin));

  // These buttons hang directly on the box, without a titled row, so their positions count from
  // the box's centre.
  AddLabelButton(scene, "BtnUnlockSkin", box, {0, -70}, {560, 90}, "UNLOCK ALL SKINS", blue,
                 call(&DebugManager::OnBtnUnlockSkin));
  AddLabelButton(scene, "BtnClearData", box, {0, -180}, {560, 90}, "CLEAR DATA", red, call(&DebugManager::OnBtnClearData));
  AddLabelButton(scene, "BtnClose", box, {0, -330}, {560, 90}, "CLOSE", grey, call(&DebugManager::OnBtnClose));
}

// The HUD's debug button, beside its settings button.
void BuildHudButton(engine::Scene& scene) {
  // Found by path, so the HUD must already be built. Without the bar the panel still exists, but
  // this button to open it does not.
  engine::GameObject* bar = scene.Find("Canvas/TopBar");
  if (!bar) {
    engine::log::Error("debug: the HUD has no Canvas/TopBar, so no debug button");
    return;
  }
  engine::RectTransform& rect = Rect(scene, "BtnGM", bar, kTopLeft, {132, -30}, {96, 84}, kTopLeft);
  AddImage(rect.gameObject(), "Textures/UI/RoundRect", {0.36f, 0.36f, 0.42f, 0.9f}, kButtonBorder);
  AddButton(rect.gameObject())->onClick().Subscribe([] { UIManager::Instance()->OnButGM(); });
  engine::RectTransform& text = Rect(scene, "Label", &rect.gameObject(), kCentre, {0, 2}, {96, 84});
  AddText(text.gameObject(), "GM", 32, engine::Color::White())->SetRaycastTarget(false);
}

}  // namespace

bool DebugOnBySettings() {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson("Debug");
  if (!json) return false;
  // A missing key means off without a log line here. So does a record that is not a JSON object,
  // since find then returns end.
  auto it = json->find("isOpenDebug");
  if (it == json->end()) return false;
  // Only a real boolean counts: a value of 1 or "true" is logged and read as off. The check must
  // come before get<bool>, which throws on another type.
  if (!it->is_boolean()) {
    engine::log::Error("Debug settings: \"isOpenDebug\" must be true or false, keeping false");
    return false;
  }
  return it->get<bool>();
}

void BuildDebug(engine::Scene& scene, bool isOpenDebug) {
  scene.CreateObject("StoreRatingMgr")->AddComponent<StoreRatingMgr>();
  auto* debug = scene.CreateObject("DebugManager")->AddComponent<DebugManager>();
  debug->m_isOpenDebug = isOpenDebug;
  // With debugging off the two managers above remain, and no debug canvas, HUD button or launcher
  // is created.
  if (!debug->IsDebug()) return;
  BuildPanel(scene, *debug, engine::Ref<DebugManager>(debug));
  BuildHudButton(scene);
  scene.CreateObject("DebugConsoleLauncher")->AddComponent<DebugConsoleLauncher>();
}

}  // namespace ui
