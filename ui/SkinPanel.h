#pragma once
// The skin shop: one page per skin type, a press on an owned skin puts it in use, a random unlock rolls
// a slowing highlight over the page's locked skins and pays for the winner, and a rewarded video earns
// free diamonds (diamonds are the coin balance, which the panel shows at its top while it is open).
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/SkinBean.h"
#include "ui/SkinItem.h"
#include "ui/SkinType.h"

class SkinPanel : public engine::Component {
 public:
  static constexpr engine::Color kPageDotShown{0.16f, 0.20f, 0.29f, 1.0f};
  static constexpr engine::Color kPageDotIdle{0.78f, 0.80f, 0.85f, 1.0f};

  // Template content.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::PageView> magneticScrollRect;
  engine::Ref<engine::GameObject> scrollViewContent;
  engine::Ref<engine::Button> unlockRandomBtn;
  engine::Ref<engine::Button> freeDiamondBtn;
  engine::Ref<engine::GameObject> freeDiamondVideoObj;
  engine::Ref<engine::GameObject> freeDiamondLoadingObj;
  engine::Ref<engine::Text> unlockRandomDiamondText;
  engine::Ref<engine::Text> freeDiamondText;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::GameObject> randomUnlockBottomMask;
  engine::Ref<engine::Text> diamondText;
  // One dot a page, in page order; the shown page's is filled.
  std::vector<engine::Ref<engine::Image>> pageIndicator;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Show();
  void InitSkinList();
  void UpdateRandomUnlockUI(bool isRandomUnlocking);
  void UpdatePageUI();
  void UpdateFreeDiamondStateUI();
  engine::Coroutine BtnInteractableCoroutine();
  void OnScrollViewChanged();
  void OnBtnRandomUnlockSkin();
  void ShowDiamondNotEnough();
  void OnBtnFreeDiamond();
  engine::Coroutine AddDiamondCoroutine();
  void GetFreeDiamondCallBack(bool isSuccess);
  void OnBtnClose();
  void SelectSkin(const SkinBean& skin, int position);
  void GetNewSkin(const SkinBean& newSkin, int position);
  bool IsItemSelected(SkinType skinType, int position) const;
  bool IsRandomUnlocking() const { return isRandomUnlocking; }

  // The cells of a page, in catalogue order.
  const std::vector<engine::Ref<SkinItem>>& ItemsOf(SkinType type) const;
  int currentSelectPageIndex() const { return m_currentSelectPageIndex; }

  // The roll count of a random unlock: a whole number from 16 to 23. A seed makes the draws repeatable.
  static void SetRollSeed(std::optional<std::uint32_t> seed);
  static int DrawRollCount();

 private:
  engine::Coroutine UnlockRandomSkin(SkinType type, int price);
  SkinItem* ItemAt(SkinType type, int position) const;
  void ClearHighlight();
  void ShowBalance(int coin);

  std::map<SkinType, std::vector<engine::Ref<SkinItem>>> m_skinItemDict;
  int m_currentSelectPageIndex = 0;
  SkinType m_selectType = SkinType::Common;
  int m_selectPosition = -1;
  bool isRandomUnlocking = false;
  engine::Event<int>::Id m_coinSubscription = 0;
};
