#pragma once
// One cell of the skin shop: background by state, the icon of an owned skin, and a press that puts the
// skin in use.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/SkinBean.h"

class SkinPanel;

class SkinItem : public engine::Component {
 public:
  // Template content.
  engine::Ref<engine::Image> m_bg;
  engine::Ref<engine::Button> m_btn;
  engine::Ref<engine::Image> m_skinImg;
  float m_pixelsPerUnit = 100.0f;

  void Awake() override;

  void InitItem(SkinPanel* skinPanel, const SkinBean& skin, int position);
  void UpdateStateUI();
  void UpdateSelectStateUI(bool isSelected, bool isRandomUnlock);
  void UpdateItemBg(bool isUnlocked, bool isUsed, bool isRandomUnlockState);
  void SetRandomUnlockState(bool isRandomUnlockState);
  void OnBtnSelect();

  const std::string& GetSkinName() const { return m_skinData.name; }
  const SkinBean& GetSkinData() const { return m_skinData; }
  int position() const { return m_position; }
  // The background sprite's name, as the cell shows it now.
  const std::string& backgroundName() const { return m_bgName; }

 private:
  engine::Ref<SkinPanel> m_skinPanel;
  SkinBean m_skinData;
  int m_position = 0;
  std::string m_bgName;
};
