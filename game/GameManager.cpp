/*
 * Runs the course of a level. Reset clears the count and reads the stored level, CreateSetup
 * builds and frames it, and StartGame lets play begin. Each cube that settles calls CollectCube,
 * which updates the progress and ends the level through LevelPassed once the count reaches the
 * total. LevelPassed stores the next level number, which the following Reset picks up.
 */
#include "game/GameManager.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/PrefsBatch.h"
#include "game/BoardFitter.h"
#include "game/CoinManager.h"
#include "game/ConfigManager.h"
#include "game/Constants.h"
#include "game/DataManager.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "monetisation/ZentilSauce.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "ui/AudioClips.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"

void GameManager::Awake() {
  currentLevel = DataManager::Level();
  Net::Init([](bool, const std::optional<UserInfo>&) {});
  // The reply may arrive after this object is gone; the callback then finds null and does nothing.
  engine::Ref<GameManager> self(this);
  if (StrategyNet* strategy = Net::strategy.Get()) {
    strategy->FetchStrategy("insstrategy", std::nullopt,
                            [self](bool success, const std::optional<std::vector<StrategyItem>>& items) {
                              if (GameManager* game = self.Get())
                                game->OnFetchStrategy(success, items.value_or(std::vector<StrategyItem>{}));
                            });
  }
}

// Takes all of the values or none. Keys that are absent keep their current value, and unknown keys
// are ignored as long as they hold integers.
void GameManager::ApplyStrategyValue(std::string_view json) {
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // fails the check below.
  nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
  bool sound = value.is_object();
  if (sound)
    for (const auto& [name, member] : value.items()) sound = sound && member.is_number_integer();
  if (!sound) {
    engine::log::Error("insstrategy value is not a JSON object of integers: {}", engine::log::Excerpt(json));
    return;
  }
  // Changes go to a copy, so an out-of-range number found late does not leave the settings half
  // updated.
  StrageData next = strageData;
  for (auto [name, field] : {std::pair{"begin", &next.begin}, {"interval", &next.interval}, {"rate", &next.rate}}) {
    auto it = value.find(name);
    if (it == value.end()) continue;
    const auto number = it->get<std::int64_t>();
    // Read as 64 bits first so the range can be tested: 3000000000 is refused here, where a direct
    // cast would alter it.
    if (number < INT32_MIN || number > INT32_MAX) {
      engine::log::Error("insstrategy value {} = {} does not fit a 32-bit integer", name, number);
      return;
    }
    *field = static_cast<std::int32_t>(number);
  }
  strageData = next;
}

// The order matters: the fitter measures the level just built, and the total must be read before
// the progress is shown. Expects Reset to have cleared the collected count.
void GameManager::CreateSetup() {
  ChangeColor();
  LevelManager::Instance()->CreateLevel();
  if (BoardFitter* fitter = boardFitter.Get()) fitter->FitLevel(*LevelManager::Instance()->GetLevelGenerator());
  m_totalCubeCount = LevelManager::Instance()->GetCurrentCubeCount();
  UIManager::Instance()->UpdatePlayingProgress(m_collectCubeCount, m_totalCubeCount);
  UIManager::Instance()->UpdateCubeCount();
}

void GameManager::ChangeColor() {
  if (engine::MeshRenderer* plane = planeMeshRenderer.Get()) plane->SetMaterial(GetLevelPlaneMaterial());
}

// Cycles through the materials: with four of them, levels 1 and 5 both use index 0. Level 0 would
// give (-1 + 4) % 4 = 3. Returns null when there are none.
std::shared_ptr<engine::Material> GameManager::GetLevelPlaneMaterial() const {
  const auto& materials = ConfigManager::Instance()->GetPlaneMaterials();
  if (materials.empty()) return nullptr;
  const int count = static_cast<int>(materials.size());
  // Levels below 1 never happen; the modulo is kept non-negative all the same.
  return materials[static_cast<size_t>(((currentLevel - 1) % count + count) % count)];
}

void GameManager::Reset() {
  m_collectCubeCount = 0;
  currentLevel = DataManager::Level();
  m_gameStatus = GameStatus::Idle;
  ZTBoxView::ShowSmallRed();
  if (PlayerController* p = player.Get()) p->Reset();
  UIManager::Instance()->Reset();
}

void GameManager::StartGame() {
  m_gameStatus = GameStatus::Playing;
  // The reward box's floating button would sit over the board where the collector may go.
  ZTBoxView::HideSmallRed();
  UIManager::Instance()->StartGame();
  LevelManager::Instance()->SleepCubes();
  ZentilSauce::OnGameStarted(currentLevel);
}

// Called by Cube::FinishFill when a glide ends, so cubes still on their way are not counted.
void GameManager::CollectCube() {
  ++m_collectCubeCount;
  UIManager::Instance()->UpdatePlayingProgress(m_collectCubeCount, m_totalCubeCount);
  if (m_collectCubeCount >= m_totalCubeCount) {
    LevelPassed();
    return;
  }
  // With 100 cubes, flashing starts at the 91st and is asked for again after each later one; the
  // last cube ends the level instead.
  if (m_totalCubeCount - m_collectCubeCount <= 9) LevelManager::Instance()->FlashUnFillCube();
}

void GameManager::LevelPassed() {
  m_gameStatus = GameStatus::LevelPassed;
  ZTBoxView::ShowSmallRed();
  ZTBoxView::Triggered(nullptr);
  UIManager::Instance()->LevelPassed();
  currentLevel += 1;
  // The next level and its coins are stored together: a crash in between must not keep one of them.
  engine::PrefsBatch batch;
  DataManager::SetLevel(currentLevel);
  AudioManager::Instance()->PlayOneShot(AudioClips::WIN());
  // Counts as given coins, and sends no change event, so listeners are not told of the new total
  // here.
  CoinManager::Instance()->AddCoin(Constants::LEVEL_PASSED_COIN, false, false);
}

// Needs no level number: Reset reads the one that LevelPassed stored.
void GameManager::NextLevel() {
  Reset();
  CreateSetup();
  UIManager::Instance()->Reset();
}

// Rebuilds the stored level, which is the same one as long as it has not been passed.
void GameManager::Restart() {
  Reset();
  CreateSetup();
}
