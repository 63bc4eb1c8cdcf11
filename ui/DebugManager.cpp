/*
 * Carries out debug operations on the level, groove layers, coins, skins and stored data, for
 * panel buttons and for direct callers. A button handler reads its field with TextOf, gives up
 * quietly on empty text, parses with NumberIn and then applies the value. ChangeLevel and AddCoin
 * take numbers already parsed, so they do their own range checks. A change of level or layer count
 * is stored first and followed by a game restart.
 */
#include "ui/DebugManager.h"

#include <charconv>
#include <limits>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/SkinManager.h"

void DebugManager::Awake() { ShowDebugPanel(false); }

void DebugManager::ShowDebugPanel(bool isShow) {
  if (engine::GameObject* panel = m_debugPanel.Get()) panel->SetActive(isShow);
  // Refills the fields on each opening, so they show the current level and layer count and not
  // what was typed last time.
  if (isShow) Config();
}

void DebugManager::Config() {
  if (engine::InputField* level = m_levelInput.Get()) level->SetText(std::to_string(DataManager::Level()));
  if (engine::InputField* layers = m_layerCountInput.Get())
    layers->SetText(std::to_string(LevelManager::Instance()->GetLayerCount()));
}

void DebugManager::OnBtnClose() { ShowDebugPanel(false); }

void DebugManager::OnBtnChangeLevel() {
  const std::string text = TextOf(m_levelInput);
  if (text.empty()) return;
  if (std::optional<int> level = NumberIn("level", text)) ChangeLevel(*level);
}

void DebugManager::ChangeLevel(int level) {
  // Level 1 is the lowest: -3, 0 and 1 all store 1, while 5 stores 5.
  DataManager::SetLevel(level < 2 ? 1 : level);
  GameManager::Instance()->Restart();
}

void DebugManager::OnBtnPrevLevel() {
  // On level 1 this gives 0, which is stored as 1 again, so the button then just restarts the
  // first level.
  const int previous = DataManager::Level() - 1;
  DataManager::SetLevel(previous > 1 ? previous : 1);
  GameManager::Instance()->Restart();
}

void DebugManager::OnBtnNextLevel() {
  const int level = DataManager::Level();
  // Adding 1 to the largest int would be signed overflow, which is undefined, so the step is
  // refused before the sum.
  if (level == std::numeric_limits<int>::max()) {
    engine::log::Error("DebugManager: level {} is the last one there can be", level);
    return;
  }
  DataManager::SetLevel(level + 1);
  GameManager::Instance()->Restart();
}

void DebugManager::OnBtnAddCoin() {
  const std::string text = TextOf(m_addCoinInput);
  engine::log::Info("OnAddCoin : {}", text);
  if (text.empty()) return;
  if (std::optional<int> amount = NumberIn("coin amount", text)) AddCoin(*amount);
}

bool DebugManager::AddCoin(int amount) {
  CoinManager* coins = CoinManager::Instance();
  // Summed in long long so the range test sees the true result: 2147483647 plus 1 gives
  // 2147483648, which is above the int limit and is refused.
  const long long balance = static_cast<long long>(coins->GetCoin()) + amount;
  if (balance > std::numeric_limits<int>::max() || balance < std::numeric_limits<int>::min()) {
    engine::log::Error("DebugManager: adding {} coins to {} does not fit the balance, nothing added", amount,
                       coins->GetCoin());
    return false;
  }
  coins->AddCoin(amount, false, true);
  return true;
}

void DebugManager::OnBtnUnlockSkin() {
  SkinManager* skins = SkinManager::Instance();
  // A copy: unlocking changes the manager's lists.
  const std::vector<SkinBean> catalogue = skins->GetSkinList();
  for (const SkinBean& skin : catalogue) skins->UnlockSkin(skin.name);
}

void DebugManager::OnBtnChangeLayer() {
  const std::string text = TextOf(m_layerCountInput);
  if (text.empty()) return;
  std::optional<int> layers = NumberIn("layer count", text);
  if (!layers) return;
  // A loose cube cannot climb onto a filled second layer to reach a third, so more layers build a level
  // nobody can finish.
  if (*layers > kMaxLayers) {
    engine::log::Warn("DebugManager: {} groove layers cannot be finished (a cube cannot climb onto the second), "
                      "using {}", *layers, kMaxLayers);
    layers = kMaxLayers;
    if (engine::InputField* field = m_layerCountInput.Get()) field->SetText(std::to_string(kMaxLayers));
  }
  // Together with the cap above, the count ends up as 1 or 2: -4 and 0 become 1, 2 stays, and 5
  // becomes 2.
  LevelManager::Instance()->SetLayerCount(*layers < 2 ? 1 : *layers);
  GameManager::Instance()->Restart();
}

void DebugManager::OnBtnClearData() { engine::Prefs::DeleteAll(); }

void DebugManager::ClearLocalData() { engine::Prefs::DeleteAll(); }

std::optional<int> DebugManager::ParseWholeNumber(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Empty or blank text has no first character to point at, so it must leave before the pointers
  // below are formed.
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // std::from_chars accepts a minus but no plus, so one leading plus is skipped here. "+5" gives
  // 5; "+-5" keeps its plus and fails, as does a lone "+".
  if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  int value = 0;
  auto [stop, error] = std::from_chars(begin, end, value);
  // The parse has to use up the text: "12a" and "3.5" stop early, and 99999999999 reports a range
  // error. Each of them yields nothing.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string DebugManager::TextOf(const engine::Ref<engine::InputField>& field) {
  const engine::InputField* input = field.Get();
  return input ? input->text() : std::string();
}

std::optional<int> DebugManager::NumberIn(const char* what, const std::string& text) {
  std::optional<int> number = ParseWholeNumber(text);
  if (!number) engine::log::Error("DebugManager: the {} \"{}\" is not a whole number, nothing changed", what, text);
  return number;
}
