#pragma once
// The tester's debug panel: jump between levels, change the groove layers, add coins, unlock every skin
// or wipe the stored data. Opened from the HUD's debug button, which shows only when IsDebug(). Inputs
// that are not whole decimal numbers change nothing (one log line says so); more groove layers than
// kMaxLayers are set as kMaxLayers (one log line too).
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "game/MonoSingleton.h"

class DebugManager : public MonoSingleton<DebugManager> {
 public:
  static constexpr int kMaxLayers = 2;

  // Scene content.
  bool m_isOpenDebug = false;
  engine::Ref<engine::GameObject> m_debugPanel;
  engine::Ref<engine::InputField> m_levelInput;
  engine::Ref<engine::InputField> m_addCoinInput;
  engine::Ref<engine::InputField> m_layerCountInput;

  void Awake() override;

  void ShowDebugPanel(bool isShow);
  void Config();
  bool IsDebug() const { return m_isOpenDebug; }

  // Buttons.
  void OnBtnClose();
  void OnBtnChangeLevel();
  void OnBtnPrevLevel();
  void OnBtnNextLevel();
  void OnBtnAddCoin();
  void OnBtnUnlockSkin();
  void OnBtnChangeLayer();
  void OnBtnClearData();
  void ClearLocalData();

  // The debug console's commands reach the same operations.
  void ChangeLevel(int level);
  // False (logged) when the balance cannot hold the sum.
  bool AddCoin(int amount);

  // A whole decimal number (blanks around it and a sign allowed) that fits an int; nothing otherwise.
  static std::optional<int> ParseWholeNumber(const std::string& text);

 private:
  static std::string TextOf(const engine::Ref<engine::InputField>& field);
  // The number in a field, or nothing (after one log line) when it holds something else.
  static std::optional<int> NumberIn(const char* what, const std::string& text);
};
