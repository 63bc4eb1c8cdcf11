/*
 * Drives the HUD by switching screen objects and writing labels, and carries the step from a
 * passed level to the next. Coin changes arrive through an event and update the counter plainly;
 * the fly-coin coroutine is what asks for the emphasis animation. It starts from OnBtnNextLevel,
 * and only after its waits does it advance the level and decide on an interstitial and the rating
 * prompt. Widget references are checked before use, so a missing one is skipped.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/CoinManager.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "monetisation/ZentilSauce.h"
#include "rewardsdk/services/Ad.h"
#include "ui/AudioClips.h"
#include "ui/AudioManager.h"
#include "ui/DebugManager.h"
#include "ui/PanelManager.h"
#include "ui/PictureSprite.h"
#include "ui/SkinPanel.h"
#include "ui/TweenAnimation.h"

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void SetSprite(const engine::Ref<engine::Image>& image, const char* path) {
  if (engine::Image* i = image.Get()) i->SetSprite(engine::Resources::LoadTexture(path));
}

void PlayClick() { AudioManager::Instance()->PlayOneShot(AudioClips::BUTTON_CLICK()); }

}  // namespace

void UIManager::Awake() {
  // The handler captures this, so OnDestroy must unsubscribe with this id or a later coin change
  // would reach a dead object.
  m_coinSubscription = GameEvents::CoinValueChanged.Subscribe([this](int coin) { CoinChanged(coin); });
}

void UIManager::OnDestroy() { GameEvents::CoinValueChanged.Unsubscribe(m_coinSubscription); }

void UIManager::Start() {
  UpdateSettingsUI();
  Reset();
}

void UIManager::Reset() {
  SetActive(mainUI, true);
  SetActive(playingUI, false);
  SetActive(levelPassedUI, false);
  SetActive(settingsUI, false);
  if (engine::Image* progress = progressImage.Get()) progress->SetFillAmount(kProgressEmpty);
  UpdateLevelUI();
}

void UIManager::StartGame() {
  SetActive(mainUI, false);
  SetActive(playingUI, true);
  SetActive(levelPassedUI, false);
}

void UIManager::LevelPassed() {
  SetText(levelPassedText, "LEVEL " + std::to_string(GameManager::currentLevel) + "\nCOMPLETED");
  // The level just passed is still the stored one.
  if (engine::Image* picture = levelPicture.Get()) {
    auto texture = engine::Resources::LoadTexture("Textures/PixelImages/" + LevelManager::Instance()->GetCurrentLevelData().Image());
    // The longer edge sets the value passed below by whole-number division: a 32-pixel picture
    // gives 480 / 32 = 15, while a 200-pixel one gives 2 and is raised to 4. A failed load leaves
    // side at 0, which skips the division and clears the image.
    const int side = texture ? std::max(texture->width, texture->height) : 0;
    picture->SetSprite(side > 0 ? ui::PictureSprite(*texture, std::max(4, 480 / side)) : nullptr);
    picture->SetColor(side > 0 ? engine::Color::White() : engine::Color::Clear());
  }
  SetActive(mainUI, false);
  SetActive(playingUI, false);
  SetActive(levelPassedUI, true);
}

// Maps progress linearly between the fills 0.164 and 0.836: 25 of 100 gives 0.164 + 0.672 * 0.25 =
// 0.332. Anything below 1 is empty, and reaching or passing the total is full. The division
// therefore runs only with a total of at least 2, never zero.
void UIManager::UpdatePlayingProgress(int currentProgress, int totalProgress) {
  float fill = kProgressFull;
  if (currentProgress < 1) fill = kProgressEmpty;
  else if (currentProgress < totalProgress)
    fill = kProgressEmpty + kProgressSpan * static_cast<float>(currentProgress) / static_cast<float>(totalProgress);
  if (engine::Image* progress = progressImage.Get()) progress->SetFillAmount(fill);
}

void UIManager::UpdateCubeCount() {
  SetText(cubeCountText, "Cube\uFF1A" + std::to_string(LevelManager::Instance()->GetCurrentCubeCount()));
}

void UIManager::UpdateLevelUI() {
  SetText(fromLevelText, std::to_string(GameManager::currentLevel));
  SetText(toLevelText, std::to_string(GameManager::currentLevel + 1));
}

void UIManager::UpdateSettingsUI() {
  AudioManager* audio = AudioManager::Instance();
  SetSprite(tapticImage, audio->IsTaptic() ? "Textures/UI/TapticOn" : "Textures/UI/TapticOff");
  SetSprite(audioImage, audio->IsMute() ? "Textures/UI/AudioOff" : "Textures/UI/AudioOn");
}

void UIManager::CoinChanged(int coin) { UpdateCoin(coin, false); }

void UIManager::UpdateCoin(int coin, bool showAnimation) {
  engine::Text* text = coinText.Get();
  if (!text) return;
  text->SetText(std::to_string(coin));
  if (!showAnimation) return;
  if (auto* emphasis = text->gameObject().GetComponent<TweenAnimation>()) emphasis->Restart();
}

void UIManager::OnBtnSettings() {
  if (engine::GameObject* settings = settingsUI.Get()) settings->SetActive(!settings->activeInHierarchy());
}

void UIManager::OnBtnAudio() {
  AudioManager::Instance()->SetVolume();
  UpdateSettingsUI();
  PlayClick();
}

void UIManager::OnBtnTaptic() {
  AudioManager* audio = AudioManager::Instance();
  audio->SetTaptic();
  UpdateSettingsUI();
  PlayClick();
  audio->Taptic(engine::HapticStrength::Medium);
}

void UIManager::OnBtnSkin() {
  PlayClick();
  if (SkinPanel* panel = PanelManager::Instance()->CreatePanel<SkinPanel>("Skin/SkinPanel", 1)) panel->Show();
}

void UIManager::OnButGM() { DebugManager::Instance()->ShowDebugPanel(true); }

void UIManager::OnBtnNextLevel() {
  // The flag stays set until the coroutine ends; without it a second press would start another run
  // and advance the level twice.
  if (m_isNextLevelAnimationPlaying) return;
  m_isNextLevelAnimationPlaying = true;
  PlayClick();
  StartCoroutine(FlyCoinIEnumerator());
}

void UIManager::OnBtnRestart() {
  PlayClick();
  GameManager* game = GameManager::Instance();
  game->Restart();
  // The comparison is strict: a rate of 30 asks for an ad on draws 1 to 29, and a rate of 1 or
  // less never does.
  if (DrawRestartNumber() < game->strageData.rate) RequestInterstitial("ins_replay");
}

engine::Coroutine UIManager::FlyCoinIEnumerator() {
  co_await engine::WaitForSeconds{0.1f};
  engine::GameObject* parent = rewardCoin.Get();
  engine::Ref<engine::GameObject> flyCoin =
      parent ? engine::Resources::Instantiate("Prefabs/UI/FlyCoin", &parent->transform()) : nullptr;
  if (flyCoin) {
    // Waits for the burst to finish before the coins set off. The condition checks the reference
    // too, so an animation destroyed meanwhile ends the wait.
    engine::Ref<TweenAnimation> animation = flyCoin->GetComponent<TweenAnimation>();
    // A named wait: g++ 12 destroys a temporary with a lambda in a co_await operand twice.
    engine::WaitWhile playing{[animation] { return animation && animation->isPlaying(); }};
    co_await std::move(playing);
  }
  if (flyCoin) {
    const engine::Vec3 target = coinImage ? coinImage->transform().position() : flyCoin->transform().position();
    for (engine::Transform* child : flyCoin->transform().children()) {
      engine::Sequence flight = engine::Tweens::NewSequence(&child->gameObject());
      flight.Append(engine::Tweens::Move(*child, target, 0.5f));
      if (auto* image = child->gameObject().GetComponent<engine::Image>()) {
        engine::Tween fade = engine::UiTweens::Fade(*image, 0.0f, 0.2f);
        fade.SetDelay(0.3f);
        flight.Append(fade);
      }
      flight.OnComplete([] {});
    }
  }
  co_await engine::WaitForSeconds{0.4f};
  // The number is read from CoinManager; the flight is only for show and adds no coins.
  UpdateCoin(CoinManager::Instance()->GetCoin(), true);
  if (flyCoin) flyCoin->scene().Destroy(flyCoin.Get());
  co_await engine::WaitForSeconds{0.5f};

  GameManager* game = GameManager::Instance();
  game->NextLevel();
  // Read after NextLevel, so the checks use the level it leaves current. With begin at 5, levels
  // 4, 5 and 6 request an interstitial.
  const std::int64_t reached = GameManager::currentLevel;
  const std::int64_t begin = game->strageData.begin;
  if (reached >= begin - 1 && reached <= begin + 1) RequestInterstitial("ins_passlevel");
  if (ZentilSauce::IsNeedRateUsApp(GameManager::currentLevel)) ZentilSauce::RateUsApp();
  m_isNextLevelAnimationPlaying = false;
}

void UIManager::RequestInterstitial(const char* sceneType) {
  // The callbacks log that the ad failed to show or was hidden; nothing in the level flow waits
  // for either.
  Ad::Interstitial::Show(
      sceneType, [](const std::string&) { engine::log::Info("插屏展示失败"); },
      [](const std::string&) { engine::log::Info("插屏隐藏"); });
}

void UIManager::SetDrawSeed(std::optional<std::uint32_t> seed) { s_drawSeed = seed; }

int UIManager::DrawRestartNumber() {
  // Each call makes its own generator, so with a seed set every draw gives the same number, not a
  // repeatable series. That number may differ between standard libraries, whose distributions are
  // free to vary.
  std::mt19937 generator(s_drawSeed ? *s_drawSeed : std::random_device{}());
  return std::uniform_int_distribution<int>(1, 100)(generator);
}
