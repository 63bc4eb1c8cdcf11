/*
 * Builds the HUD canvas with its screens, and a second canvas for panels above it. Each builder
 * creates one part of the layout and stores in UIManager the objects it will need later, while
 * button presses travel back to UIManager through a Ref that is tested before each call. Siblings
 * draw in creation order, so the order of the builders, and of the elements inside them, decides
 * what covers what. Sizes and offsets are in units of a 720 by 1280 reference screen, with y
 * growing upwards.
 */
#include "app/scene/HudScene.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiTweens.h"
#include "ui/AudioManager.h"
#include "ui/FollowOnScreen.h"
#include "ui/PanelManager.h"
#include "ui/ScreenScaler.h"
#include "ui/TweenAnimation.h"
#include "ui/UIManager.h"
#include "ui/templates/HudTemplates.h"
#include "ui/templates/SkinTemplates.h"
#include "ui/templates/UiBuild.h"

namespace mosaic {
namespace {

using engine::Vec2;
using engine::Vec4;

// Anchors and pivots are fractions of a rectangle, from (0, 0) at the bottom left to (1, 1) at the
// top right. Offsets from a top anchor are therefore negative to go down.
const Vec2 kTop{0.5f, 1.0f};
const Vec2 kTopLeft{0.0f, 1.0f};
const Vec2 kTopRight{1.0f, 1.0f};
const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kBottom{0.5f, 0.0f};
// Borders of sliced sprites: these edge strips keep their size while the middle stretches, so
// corners stay round on a rectangle of another shape.
const Vec4 kButtonBorder{36, 44, 36, 36};
const Vec4 kPillBorder{32, 32, 32, 32};
const Vec4 kBarBorder{16, 16, 16, 16};

// A full-screen container kept inside the screen's safe area.
engine::GameObject* Screen(engine::Scene& scene, const char* name, engine::GameObject* canvas) {
  engine::GameObject& object = ui::Fill(scene, name, canvas).gameObject();
  object.AddComponent<engine::SafeArea>();
  return &object;
}

// A round icon button whose sprite shows its state.
engine::Image* IconButton(engine::Scene& scene, const char* name, engine::GameObject* parent, Vec2 anchor, Vec2 position,
                          float size, const char* sprite, Vec2 pivot, std::function<void()> onClick) {
  // Passing the same corner as anchor and pivot makes the position a margin from that corner. With
  // the top left, position (24, -24) and size 96, the button covers 24 to 120 across and the same
  // distance down.
  engine::RectTransform& rect = ui::Rect(scene, name, parent, anchor, position, {size, size}, pivot);
  engine::Image* image = ui::AddImage(rect.gameObject(), sprite);
  image->SetPreserveAspect(true);
  // The image stays a raycast target here, unlike the decorative images in the HUD, because it is
  // the area that receives the press.
  ui::AddButton(rect.gameObject())->onClick().Subscribe(std::move(onClick));
  return image;
}

// Scale 1 -> 1.35 -> 1: the coin counter's emphasis when coins arrive.
void AddPunch(engine::GameObject& object) {
  auto* punch = object.AddComponent<TweenAnimation>();
  // The effect waits for a caller to start it, so merely showing the counter does not make it
  // jump.
  punch->playOnEnable = false;
  punch->build = [](engine::GameObject& target, engine::Sequence& sequence) {
    // Resetting the scale first means that a punch started while another is under way begins from
    // 1 and not from a half-grown size.
    target.transform().SetLocalScale(engine::Vec3(1.0f));
    sequence.Append(engine::Tweens::Scale(target.transform(), engine::Vec3(1.35f), 0.12f).SetEase(engine::Ease::OutQuad));
    // OutBack overshoots its goal, so the text dips slightly below 1 before it settles.
    sequence.Append(engine::Tweens::Scale(target.transform(), engine::Vec3(1.0f), 0.22f).SetEase(engine::Ease::OutBack));
  };
}

// The reference to UIManager is used only while building; the callbacks outlive this call and
// capture the Ref by value, so a press after UIManager is gone does nothing.
void BuildTopBar(engine::Scene& scene, engine::GameObject* canvas, UIManager& hud, const engine::Ref<UIManager>& ref) {
  engine::GameObject* bar = Screen(scene, "TopBar", canvas);
  IconButton(scene, "BtnSettings", bar, kTopLeft, {24, -24}, 96, "Textures/UI/Settings", kTopLeft, [ref] {
    if (ref) ref->OnBtnSettings();
  });

  // The toggles open to the right of the settings button, over nothing else of the top bar.
  engine::RectTransform& settings = ui::Rect(scene, "SettingsUI", bar, kTopLeft, {132, -30}, {200, 84}, kTopLeft);
  ui::AddImage(settings.gameObject(), "Textures/UI/Panel", {1, 1, 1, 0.85f}, kPillBorder);
  hud.settingsUI = &settings.gameObject();
  hud.audioImage = IconButton(scene, "BtnAudio", &settings.gameObject(), {0.0f, 0.5f}, {8, 0}, 76, "Textures/UI/AudioOn",
                              {0.0f, 0.5f}, [ref] {
                                if (ref) ref->OnBtnAudio();
                              });
  hud.tapticImage = IconButton(scene, "BtnTaptic", &settings.gameObject(), {1.0f, 0.5f}, {-8, 0}, 76,
                               "Textures/UI/TapticOn", {1.0f, 0.5f}, [ref] {
                                 if (ref) ref->OnBtnTaptic();
                               });

  engine::RectTransform& coinBar = ui::Rect(scene, "CoinBar", bar, kTopRight, {-24, -34}, {210, 76}, kTopRight);
  ui::AddImage(coinBar.gameObject(), "Textures/UI/Pill", ui::kShade, kPillBorder)->SetRaycastTarget(false);
  // The icon is centred 34 units in from the pill's left edge and is 80 wide, so it spans -6 to 74
  // and deliberately sticks out of the pill. The text is shifted right by 30 to make room for it.
  engine::RectTransform& coin = ui::Rect(scene, "CoinImage", &coinBar.gameObject(), {0.0f, 0.5f}, {34, 0}, {80, 80});
  hud.coinImage = ui::AddImage(coin.gameObject(), "Textures/UI/Coin");
  hud.coinImage->SetRaycastTarget(false);
  engine::RectTransform& coinText = ui::Rect(scene, "CoinText", &coinBar.gameObject(), {0.5f, 0.5f}, {30, 0}, {130, 70});
  hud.coinText = ui::ShrinkToFit(ui::AddText(coinText.gameObject(), "0", 40, engine::Color::White()), 16);
  // The punch sits on the text object, so the number grows while the coin and the pill keep their
  // size.
  AddPunch(coinText.gameObject());
}

void BuildLevelBar(engine::Scene& scene, engine::GameObject* canvas, UIManager& hud) {
  engine::GameObject* screen = Screen(scene, "LevelBar", canvas);
  engine::RectTransform& bar = ui::Rect(scene, "Progress", screen, kTop, {0, -150}, {440, 84}, kTop);
  // The fill runs under both level circles; 0.164 and 0.836 of it are where the circles' inner edges are.
  engine::RectTransform& track = ui::Rect(scene, "ProgressBack", &bar.gameObject(), kCentre, {0, 0}, {440, 32});
  ui::AddImage(track.gameObject(), "Textures/UI/Bar", ui::kShade, kBarBorder)->SetRaycastTarget(false);
  engine::RectTransform& fill = ui::Rect(scene, "ProgressImage", &bar.gameObject(), kCentre, {0, 0}, {440, 32});
  engine::Image* progress = ui::AddImage(fill.gameObject(), "Textures/UI/Bar", ui::kGreen);
  // A filled image reveals a share of its full width instead of being resized, so the sprite is
  // not squeezed at low progress. It is not sliced, which is why no border is passed, unlike for
  // the track.
  progress->SetType(engine::Image::Type::Filled);
  progress->SetFillMethod(engine::Image::FillMethod::Horizontal);
  progress->SetRaycastTarget(false);
  hud.progressImage = progress;

  // Captures by reference, which holds because it is called only inside this function. It returns
  // the text, so the caller can store it for later level numbers.
  auto circle = [&](const char* name, const char* label, float x, engine::Color color) {
    engine::RectTransform& c = ui::Rect(scene, name, &bar.gameObject(), {0.5f, 0.5f}, {x, 0}, {84, 84});
    ui::AddImage(c.gameObject(), "Textures/UI/Circle", color)->SetRaycastTarget(false);
    engine::RectTransform& t = ui::Rect(scene, label, &c.gameObject(), kCentre, {0, 0}, {72, 72});
    return ui::ShrinkToFit(ui::AddText(t.gameObject(), "1", 38, engine::Color::White()), 14);
  };
  // 0.164 of 440 is 72: each circle's inner edge sits there.
  hud.fromLevelText = circle("FromLevel", "FromLevelText", -220 + 72 - 42, ui::kGreen);
  hud.toLevelText = circle("ToLevel", "ToLevelText", 220 - 72 + 42, {0.62f, 0.66f, 0.72f, 1.0f});

  engine::RectTransform& count = ui::Rect(scene, "CubeCountText", screen, kTop, {0, -240}, {400, 44}, kTop);
  hud.cubeCountText = ui::ShrinkToFit(ui::AddText(count.gameObject(), "", 30, ui::kInk), 16);
}

// The shop's button, on the main and the playing screen alike: a skin can be bought mid-level too.
void SkinButton(engine::Scene& scene, engine::GameObject* screen, const engine::Ref<UIManager>& ref) {
  // Each call makes a separate button under its own screen. Both stand at the same place, so the
  // button does not appear to move when the main screen gives way to the playing one.
  IconButton(scene, "BtnSkin", screen, kTopLeft, {24, -150}, 84, "Textures/UI/Skin", kTopLeft, [ref] {
    if (ref) ref->OnBtnSkin();
  });
}

void BuildMainUI(engine::Scene& scene, engine::GameObject* canvas, UIManager& hud, const engine::Ref<UIManager>& ref) {
  engine::GameObject* screen = Screen(scene, "MainUI", canvas);
  hud.mainUI = screen;
  SkinButton(scene, screen, ref);
  // The finger of the hint sits on the collector, its arrow pointing up the board.
  engine::RectTransform& hint = ui::Rect(scene, "DragHint", screen, kBottom, {0, 300}, {120, 120}, {0.5f, 0.28f});
  ui::AddImage(hint.gameObject(), "Textures/UI/DragHint", {1, 1, 1, 0.9f})->SetRaycastTarget(false);
  // Looks the collector up once, at build time, so it must already be in the scene under this
  // name.
  hint.gameObject().AddComponent<FollowOnScreen>()->target = scene.Find("Player");
  engine::RectTransform& text = ui::Rect(scene, "HintText", screen, kBottom, {0, 110}, {640, 70});
  ui::AddText(text.gameObject(), "DRAG TO PLAY", 46, ui::kInk);
}

void BuildPlayingUI(engine::Scene& scene, engine::GameObject* canvas, UIManager& hud, const engine::Ref<UIManager>& ref) {
  engine::GameObject* screen = Screen(scene, "PlayingUI", canvas);
  hud.playingUI = screen;
  IconButton(scene, "BtnRestart", screen, kTopRight, {-24, -150}, 84, "Textures/UI/Restart", kTopRight, [ref] {
    if (ref) ref->OnBtnRestart();
  });
  SkinButton(scene, screen, ref);
}

// The part of the screen the board is framed into: under the level bar, and above the main screen's hint and
// the reward SDK's red envelope button in the bottom-left corner; the same on every screen, so the board
// holds still when play starts.
void BuildBoardArea(engine::Scene& scene, engine::GameObject* canvas) {
  // This screen is not handed to UIManager, unlike the main, playing and level-passed ones, and it
  // holds no image, so it draws nothing and takes no presses.
  engine::GameObject* screen = Screen(scene, "BoardScreen", canvas);
  engine::RectTransform& area = ui::Fill(scene, "BoardArea", screen);
  // Insets from the bottom and the top. The cube count ends at 240 + 44 = 284 below the top, so
  // 290 leaves a gap of 6. On a full 720 by 1280 safe area the board gets 1280 - 285 - 290 = 705
  // units of height.
  area.SetOffsets({0, 285}, {0, -290});
}

// The finished picture is the hero: the title above it, the rays behind it, the reward and next below it.
void BuildLevelPassedUI(engine::Scene& scene, engine::GameObject* canvas, UIManager& hud, const engine::Ref<UIManager>& ref) {
  engine::GameObject* screen = Screen(scene, "LevelPassedUI", canvas);
  hud.levelPassedUI = screen;
  // The shade dims the board behind the result and keeps presses off it while the result is up.
  ui::AddImage(ui::Fill(scene, "Shade", screen).gameObject(), nullptr, {0.05f, 0.08f, 0.16f, 0.86f});

  engine::RectTransform& title = ui::Rect(scene, "LevelPassedText", screen, kTop, {0, -140}, {680, 200}, kTop);
  hud.levelPassedText = ui::ShrinkToFit(ui::AddText(title.gameObject(), "LEVEL 1\nCOMPLETED", 76, engine::Color::White()), 36);

  // Everything stays above the bottom-left corner, where the reward SDK floats its red envelope button.
  engine::RectTransform& burst = ui::Rect(scene, "Burst", screen, kCentre, {0, 95}, {720, 720});
  ui::AddImage(burst.gameObject(), "Textures/UI/Burst", {1.0f, 0.85f, 0.3f, 0.55f})->SetRaycastTarget(false);
  auto* pulse = burst.gameObject().AddComponent<TweenAnimation>();
  pulse->build = [](engine::GameObject& target, engine::Sequence& sequence) {
    // Each build starts from 0.6, so a replay grows again even though the last run ended at 1.
    target.transform().SetLocalScale(engine::Vec3(0.6f));
    sequence.Append(engine::Tweens::Scale(target.transform(), engine::Vec3(1.0f), 0.5f).SetEase(engine::Ease::OutBack));
  };
  engine::RectTransform& picture = ui::Rect(scene, "LevelPicture", screen, kCentre, {0, 95}, {400, 400});
  // Starts without a sprite; UIManager gets the image so that one can be set later. Preserving the
  // aspect fits a picture that is not square inside the 400 by 400 box instead of stretching it.
  hud.levelPicture = ui::AddImage(picture.gameObject(), nullptr);
  hud.levelPicture->SetPreserveAspect(true);
  hud.levelPicture->SetRaycastTarget(false);

  engine::RectTransform& reward = ui::Rect(scene, "Reward", screen, kCentre, {0, -180}, {230, 84});
  ui::AddImage(reward.gameObject(), "Textures/UI/Pill", {1, 1, 1, 0.18f}, kPillBorder)->SetRaycastTarget(false);
  engine::RectTransform& icon = ui::Rect(scene, "RewardIcon", &reward.gameObject(), {0.0f, 0.5f}, {42, 0}, {76, 76});
  ui::AddImage(icon.gameObject(), "Textures/UI/Coin")->SetRaycastTarget(false);
  engine::RectTransform& amount = ui::Rect(scene, "RewardText", &reward.gameObject(), kCentre, {30, 0}, {140, 70});
  ui::ShrinkToFit(ui::AddText(amount.gameObject(), "+10", 44, ui::kGold), 20);
  // A marker of zero size on the centre of the reward icon: the pill's left edge is at -230 / 2 =
  // -115, and the icon's centre is 42 further in, giving -73. Moving or resizing the pill means
  // recomputing this point.
  hud.rewardCoin = &ui::Rect(scene, "RewardCoin", screen, kCentre, {-73, -180}, {0, 0}).gameObject();

  engine::RectTransform& next = ui::Rect(scene, "BtnNext", screen, kCentre, {0, -300}, {360, 112});
  ui::AddImage(next.gameObject(), "Textures/UI/RoundRect", ui::kGreen, kButtonBorder);
  ui::AddButton(next.gameObject())->onClick().Subscribe([ref] {
    if (ref) ref->OnBtnNextLevel();
  });
  engine::RectTransform& label = ui::Rect(scene, "Label", &next.gameObject(), kCentre, {0, 4}, {360, 100});
  ui::AddText(label.gameObject(), "NEXT", 54, engine::Color::White());
}

}  // namespace

// The path repeats the object names used by BuildHud and BuildBoardArea, so renaming one of them
// there makes this return null. It is also null before BuildHud has run. The scene keeps ownership
// of the result.
engine::RectTransform* FindBoardArea(engine::Scene& scene) {
  engine::GameObject* area = scene.Find("Canvas/BoardScreen/BoardArea");
  return area ? &engine::RectTransform::Of(*area) : nullptr;
}

void BuildHud(engine::Scene& scene) {
  ui::RegisterHudTemplates();
  ui::RegisterSkinTemplates();
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  scene.CreateObject("AudioManager")->AddComponent<AudioManager>();

  engine::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  // A match of 1 scales by height alone: a 1536 by 2048 screen gives 2048 / 1280 = 1.6, and so 960
  // units of width.
  scaler->SetMatchWidthOrHeight(1.0f);
  canvas->AddComponent<ScreenScaler>();

  // UIManager lives on its own object outside the canvas, so hiding a screen does not switch it
  // off.
  auto* hud = scene.CreateObject("UIManager")->AddComponent<UIManager>();
  const engine::Ref<UIManager> ref = hud;
  BuildBoardArea(scene, canvas);
  BuildMainUI(scene, canvas, *hud, ref);
  BuildPlayingUI(scene, canvas, *hud, ref);
  BuildLevelBar(scene, canvas, *hud);
  BuildLevelPassedUI(scene, canvas, *hud, ref);
  // Built last so that it lies over the level-passed shade; placed earlier, the settings button
  // and the coin counter would be dimmed and the button's presses caught by the shade.
  BuildTopBar(scene, canvas, *hud, ref);

  // Panels go on layer 1, above the HUD.
  engine::GameObject* panels = scene.CreateObject("PanelCanvas");
  panels->AddComponent<engine::Canvas>()->SetSortingOrder(10);
  // The whole reference layout stays on screen whatever its shape: the scale of the smaller side.
  auto* panelScaler = panels->AddComponent<engine::CanvasScaler>();
  panelScaler->SetReferenceResolution({720, 1280});
  // Takes the smaller of width / 720 and height / 1280. On 1080 by 2400 that is 1.5 and not 1.875,
  // so the full 720 units of width still fit and the spare height becomes extra room.
  panelScaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  auto* panelManager = scene.CreateObject("PanelManager")->AddComponent<PanelManager>();
  // A canvas's position in the list is its layer number: 0 is the HUD and 1 the panels, so the
  // order here matters.
  panelManager->m_canvasList = {canvas, panels};
}

}  // namespace mosaic
