/*
 * Draws one shop cell from the stored ownership and the panel's selection, and passes a press on
 * to the panel. InitItem has to run before the cell means anything, since it supplies the panel,
 * skin and position that the other methods read. The panel then calls back into the background
 * methods when the selection or a random roll moves.
 */
#include "ui/SkinItem.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "ui/AudioClips.h"
#include "ui/AudioManager.h"
#include "ui/SkinManager.h"
#include "ui/SkinPanel.h"

void SkinItem::Awake() {
  if (engine::Button* button = m_btn.Get()) {
    engine::Ref<SkinItem> self = this;
    button->onClick().Subscribe([self] {
      SkinItem* item = self.Get();
      SkinPanel* panel = item ? item->m_skinPanel.Get() : nullptr;
      // Pressing the cell that is already selected does nothing, not even a click sound.
      if (item && panel && !panel->IsItemSelected(item->m_skinData.type, item->m_position)) item->OnBtnSelect();
    });
  }
}

void SkinItem::InitItem(SkinPanel* skinPanel, const SkinBean& skin, int position) {
  m_skinPanel = skinPanel;
  m_skinData = skin;
  m_position = position;
  UpdateStateUI();
}

void SkinItem::UpdateStateUI() {
  const bool owned = SkinManager::IsUnlockSkin(m_skinData.name);
  const bool used = SkinManager::IsUseSkin(m_skinData.name);
  SkinPanel* panel = m_skinPanel.Get();
  // This background is replaced by the next call, so after a full refresh the stored skin in use
  // decides the highlight, not the panel's selection.
  UpdateSelectStateUI(panel && panel->IsItemSelected(m_skinData.type, m_position), false);
  UpdateItemBg(owned, used, false);
  engine::Image* icon = m_skinImg.Get();
  if (!icon) return;
  if (owned) {
    auto sprite = engine::Resources::LoadTexture(SkinManager::IconPath(m_skinData.name));
    if (sprite) {
      // Sizes the icon to its picture: at 100 pixels per unit a 128 pixel wide sprite becomes 1.28
      // times 100, or 128 wide.
      const engine::Vec2 bounds(static_cast<float>(sprite->width) / 100.0f, static_cast<float>(sprite->height) / 100.0f);
      engine::RectTransform::Of(icon->gameObject()).SetSizeDelta(bounds * m_pixelsPerUnit);
    }
    icon->SetSprite(std::move(sprite));
  }
  icon->gameObject().SetActive(owned);
}

void SkinItem::UpdateSelectStateUI(bool isSelected, bool isRandomUnlock) {
  UpdateItemBg(SkinManager::IsUnlockSkin(m_skinData.name), isSelected, isRandomUnlock);
}

// For an owned skin only `isUsed` matters, for a locked one only `isRandomUnlockState`, so passing
// a selected flag for a locked skin has no visible effect.
void SkinItem::UpdateItemBg(bool isUnlocked, bool isUsed, bool isRandomUnlockState) {
  m_bgName = isUnlocked ? (isUsed ? "ItemSelectedBg" : "ItemUnlockedBg")
                        : (isRandomUnlockState ? "ItemNotUnlockRandomBg" : "ItemNotUnlockBg");
  if (engine::Image* bg = m_bg.Get()) bg->SetSprite(engine::Resources::LoadTexture("Textures/Skin/UI/" + m_bgName));
}

void SkinItem::SetRandomUnlockState(bool isRandomUnlockState) {
  UpdateItemBg(SkinManager::IsUnlockSkin(m_skinData.name), false, isRandomUnlockState);
}

void SkinItem::OnBtnSelect() {
  SkinPanel* panel = m_skinPanel.Get();
  // Presses are ignored during a random unlock, which moves the highlight itself, and on locked
  // skins, which cannot be put in use.
  if (!panel || panel->IsRandomUnlocking() || !SkinManager::IsUnlockSkin(m_skinData.name)) return;
  AudioManager::Instance()->PlayOneShot(AudioClips::BUTTON_CLICK());
  panel->SelectSkin(m_skinData, m_position);
}
