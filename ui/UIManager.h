#pragma once
// The head-up display: switches between the main, playing and level-passed screens, shows the coins, the
// level labels, the progress bar and the cube count, and handles the buttons of those screens. After a
// passed level the next button flies the coins to the counter, builds the next level and decides on an
// interstitial; a restart decides on one by a random draw.
#include <cstdint>
#include <optional>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MonoSingleton.h"

class UIManager : public MonoSingleton<UIManager> {
 public:
  static constexpr float kProgressEmpty = 0.164f;
  static constexpr float kProgressSpan = 0.672f;
  static constexpr float kProgressFull = 0.836f;

  // Scene content.
  engine::Ref<engine::GameObject> mainUI;
  engine::Ref<engine::GameObject> playingUI;
  engine::Ref<engine::GameObject> levelPassedUI;
  engine::Ref<engine::Text> coinText;  // its object carries the emphasis animation (a TweenAnimation)
  engine::Ref<engine::Image> coinImage;
  engine::Ref<engine::Image> progressImage;
  engine::Ref<engine::Text> fromLevelText;
  engine::Ref<engine::Text> toLevelText;
  engine::Ref<engine::Text> levelPassedText;
  engine::Ref<engine::Image> levelPicture;  // the finished picture on the result screen
  engine::Ref<engine::Text> cubeCountText;
  engine::Ref<engine::GameObject> settingsUI;
  engine::Ref<engine::Image> tapticImage;
  engine::Ref<engine::Image> audioImage;
  engine::Ref<engine::GameObject> rewardCoin;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Called by the game manager.
  void Reset();
  void StartGame();
  void LevelPassed();
  void UpdatePlayingProgress(int currentProgress, int totalProgress);
  void UpdateCubeCount();

  void UpdateLevelUI();
  void UpdateSettingsUI();
  void CoinChanged(int coin);
  void UpdateCoin(int coin, bool showAnimation);
  engine::Coroutine FlyCoinIEnumerator();

  // Buttons.
  void OnBtnSettings();
  void OnBtnAudio();
  void OnBtnTaptic();
  void OnBtnSkin();
  void OnButGM();
  void OnBtnNextLevel();
  void OnBtnRestart();

  bool isNextLevelAnimationPlaying() const { return m_isNextLevelAnimationPlaying; }

  // The restart draw: a whole number from 1 to 100 from a freshly made generator. A seed makes every
  // later draw repeatable (tests pin it); nothing seeds each generator at random again.
  static void SetDrawSeed(std::optional<std::uint32_t> seed);
  static int DrawRestartNumber();

 private:
  static void RequestInterstitial(const char* sceneType);

  bool m_isNextLevelAnimationPlaying = false;
  engine::Event<int>::Id m_coinSubscription = 0;
  static inline std::optional<std::uint32_t> s_drawSeed;
};
