/*
 * Runs the skin shop: Awake wires the buttons and builds a page of cells per skin type, Start
 * scrolls to the page of the skin in use, and Show begins waiting for a rewarded video. Two
 * indexes steer it, the page on view, which sets price and button, and the selected cell, which
 * carries the highlight. The random unlock is a coroutine guarded by a flag that also blocks
 * closing and cell presses until it ends.
 */
#include "ui/SkinPanel.h"

#include <random>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "game/CoinManager.h"
#include "game/GameEvents.h"
#include "rewardsdk/services/Ad.h"
#include "monetisation/AdsManager.h"
#include "ui/AudioClips.h"
#include "ui/AudioManager.h"
#include "ui/PanelManager.h"
#include "ui/RiseText.h"
#include "ui/SkinConstants.h"
#include "ui/SkinDataManager.h"
#include "ui/SkinManager.h"
#include "ui/SkinPage.h"

namespace {

constexpr const char* kRewardPlacement = "reward_gem";

void PlayClick() { AudioManager::Instance()->PlayOneShot(AudioClips::BUTTON_CLICK()); }

// One generator serves every panel, so a seed set through SetRollSeed carries over to panels
// opened later.
std::mt19937& RollGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

// With no value the generator is seeded from the random device again, which ends a repeatable
// sequence.
void SkinPanel::SetRollSeed(std::optional<std::uint32_t> seed) {
  RollGenerator().seed(seed ? *seed : std::random_device{}());
}

// Both ends are included: 16 to 23 steps.
int SkinPanel::DrawRollCount() { return std::uniform_int_distribution<int>(16, 23)(RollGenerator()); }

void SkinPanel::Awake() {
  engine::Ref<SkinPanel> self = this;
  // Each listener looks the panel up through a Ref when the button is pressed and skips the
  // handler if that gives null. Buttons missing from the template are left unwired.
  auto wire = [&](const engine::Ref<engine::Button>& button, void (SkinPanel::*handler)()) {
    if (engine::Button* b = button.Get()) b->onClick().Subscribe([self, handler] {
      if (SkinPanel* p = self.Get()) (p->*handler)();
    });
  };
  wire(unlockRandomBtn, &SkinPanel::OnBtnRandomUnlockSkin);
  wire(freeDiamondBtn, &SkinPanel::OnBtnFreeDiamond);
  wire(closeBtn, &SkinPanel::OnBtnClose);
  // This also finds the selected cell and its page, which Start needs.
  InitSkinList();
  UpdateRandomUnlockUI(false);
  // The top bar's counter lies under the shop's shade, so the shop shows the balance itself.
  ShowBalance(CoinManager::Instance()->GetCoin());
  // The event reports changes only, hence the direct call above for the first value. This listener
  // captures the raw panel pointer, so OnDestroy must unsubscribe it.
  m_coinSubscription = GameEvents::CoinValueChanged.Subscribe([this](int coin) { ShowBalance(coin); });
}

void SkinPanel::OnDestroy() { GameEvents::CoinValueChanged.Unsubscribe(m_coinSubscription); }

void SkinPanel::ShowBalance(int coin) {
  if (engine::Text* balance = diamondText.Get()) balance->SetText(std::to_string(coin));
}

void SkinPanel::Start() {
  if (engine::PageView* pages = magneticScrollRect.Get()) {
    // The jump to the page found by InitSkinList comes before subscribing, and the page's widgets
    // are then filled by the explicit UpdatePageUI below.
    pages->GoToPage(m_currentSelectPageIndex, false);
    engine::Ref<SkinPanel> self = this;
    pages->onPageChanged().Subscribe([self](int) {
      if (SkinPanel* p = self.Get()) p->OnScrollViewChanged();
    });
  }
  UpdatePageUI();
}

// Shows the present state at once, then leaves a coroutine to switch the button over when a video
// becomes ready.
void SkinPanel::Show() {
  UpdateFreeDiamondStateUI();
  StartCoroutine(BtnInteractableCoroutine());
}

// A page or cell whose template fails to load is skipped and the rest are still built.
void SkinPanel::InitSkinList() {
  SkinManager* skins = SkinManager::Instance();
  engine::GameObject* content = scrollViewContent.Get();
  if (!content) return;
  for (size_t i = 0; i < SkinManager::skinTypes.size(); ++i) {
    const SkinType type = SkinManager::skinTypes[i];
    engine::GameObject* pageObject = engine::Resources::Instantiate("Prefabs/UI/Skin/SkinPage", &content->transform());
    SkinPage* page = pageObject ? pageObject->GetComponent<SkinPage>() : nullptr;
    if (!page) continue;
    page->InitPage(type);
    auto& cells = m_skinItemDict[type];
    const std::vector<SkinBean>* list = skins->GetSkinListByType(type);
    engine::GameObject* grid = page->gridView.Get();
    if (!list || !grid) continue;
    for (const SkinBean& skin : *list) {
      // Taken from the cells built so far and not from the catalogue index, so positions stay
      // equal to indexes in `m_skinItemDict` even when a cell is skipped.
      const int position = static_cast<int>(cells.size());
      engine::GameObject* cellObject = engine::Resources::Instantiate("Prefabs/UI/Skin/SkinItem", &grid->transform());
      SkinItem* cell = cellObject ? cellObject->GetComponent<SkinItem>() : nullptr;
      if (!cell) continue;
      cellObject->SetName("SkinItem_" + skin.name);
      cell->InitItem(this, skin, position);
      cells.emplace_back(cell);
      // Records where the skin in use sits; if no cell matches, the selection keeps its initial
      // value.
      if (SkinManager::IsUseSkin(skin.name)) {
        m_currentSelectPageIndex = static_cast<int>(i);
        m_selectType = type;
        m_selectPosition = position;
      }
    }
  }
}

void SkinPanel::UpdateRandomUnlockUI(bool isRandomUnlocking) { SetActive(randomUnlockBottomMask, isRandomUnlocking); }

void SkinPanel::UpdatePageUI() {
  // A negative page turns into a huge unsigned number, so the single range check below covers both
  // ends.
  const size_t index = static_cast<size_t>(m_currentSelectPageIndex);
  if (index >= SkinManager::skinTypes.size()) return;
  const SkinType type = SkinManager::skinTypes[index];
  // The unlock button is hidden once the type has nothing left to unlock.
  if (engine::Button* button = unlockRandomBtn.Get())
    button->gameObject().SetActive(SkinManager::Instance()->GetSkinCount(type, UnlockStatus::NotUnlock) > 0);
  if (engine::Text* price = unlockRandomDiamondText.Get()) price->SetText(std::to_string(SkinManager::skinUnlockPrice[index]));
  if (engine::Text* reward = freeDiamondText.Get())
    reward->SetText("+" + std::to_string(SkinConstants::REWARDVIDEO_FREE_DIAMOND));
  for (size_t i = 0; i < pageIndicator.size(); ++i)
    if (engine::Image* dot = pageIndicator[i].Get()) dot->SetColor(i == index ? kPageDotShown : kPageDotIdle);
}

void SkinPanel::UpdateFreeDiamondStateUI() {
  const bool available = AdsManager::IsRewardedVideoAvailable();
  SetActive(freeDiamondVideoObj, available);
  SetActive(freeDiamondLoadingObj, !available);
}

// Checks once per frame, and finishes on the first step if a video is already available.
engine::Coroutine SkinPanel::BtnInteractableCoroutine() {
  while (!AdsManager::IsRewardedVideoAvailable()) co_await engine::NextFrame{};
  UpdateFreeDiamondStateUI();
}

void SkinPanel::OnScrollViewChanged() {
  engine::PageView* pages = magneticScrollRect.Get();
  // Page events that end on the same page cause no refresh.
  if (!pages || pages->currentPage() == m_currentSelectPageIndex) return;
  m_currentSelectPageIndex = pages->currentPage();
  UpdatePageUI();
}

void SkinPanel::OnBtnRandomUnlockSkin() {
  if (isRandomUnlocking) return;
  PlayClick();
  const size_t index = static_cast<size_t>(m_currentSelectPageIndex);
  if (index >= SkinManager::skinTypes.size()) return;
  const SkinType type = SkinManager::skinTypes[index];
  const int price = SkinManager::skinUnlockPrice[index];
  // The price is only checked here; the coroutine takes it at the end of the roll.
  if (CoinManager::Instance()->CanAfford(price)) StartCoroutine(UnlockRandomSkin(type, price));
  else ShowDiamondNotEnough();
}

// The message is placed under the unlock button, so it needs that button to exist.
void SkinPanel::ShowDiamondNotEnough() {
  engine::Button* button = unlockRandomBtn.Get();
  if (!button) return;
  engine::GameObject* rise = engine::Resources::Instantiate("Prefabs/UI/RiseText", &button->transform());
  if (RiseText* text = rise ? rise->GetComponent<RiseText>() : nullptr) text->Init("Not Enough Diamond");
}

void SkinPanel::OnBtnFreeDiamond() {
  engine::GameObject* video = freeDiamondVideoObj.Get();
  // The video mark doubles as the availability flag, since UpdateFreeDiamondStateUI shows it only
  // when a video is ready.
  if (!video || !video->activeInHierarchy()) return;
  PlayClick();
  engine::Ref<SkinPanel> self = this;
  Ad::RewardVideo::Show(
      kRewardPlacement,
      [self](const std::string&) {
        engine::log::Info("激励视频奖励回调");
        // The panel is looked up again when the reward arrives, because the callback can come long
        // after the press.
        if (SkinPanel* p = self.Get()) p->StartCoroutine(p->AddDiamondCoroutine());
      },
      [](const std::string&) { engine::log::Info("激励展示失败"); },
      [](const std::string&) { engine::log::Info("激励隐藏"); });
}

engine::Coroutine SkinPanel::AddDiamondCoroutine() {
  co_await engine::WaitForSeconds{0.1f};
  CoinManager::Instance()->AddCoin(SkinConstants::REWARDVIDEO_FREE_DIAMOND, false, true);
}

void SkinPanel::GetFreeDiamondCallBack(bool isSuccess) {
  if (isSuccess) StartCoroutine(AddDiamondCoroutine());
}

void SkinPanel::OnBtnClose() {
  // Closing is refused during a roll, since stopping the coroutine midway would leave the unlock
  // and payment undone.
  if (isRandomUnlocking) return;
  PlayClick();
  SetActive(panel, false);
  StopAllCoroutines();
  PanelManager::Instance()->DestroyPanel(&gameObject());
}

// Changes only the cell's background; the selected type and position stay, so IsItemSelected still
// answers for the old cell. A negative position means nothing is selected.
void SkinPanel::ClearHighlight() {
  if (m_selectPosition < 0) return;
  if (SkinItem* item = ItemAt(m_selectType, m_selectPosition)) item->UpdateSelectStateUI(false, false);
}

void SkinPanel::SelectSkin(const SkinBean& skin, int position) {
  // Must come before the two assignments, because it finds the old cell through them.
  ClearHighlight();
  m_selectType = skin.type;
  m_selectPosition = position;
  if (!SkinManager::IsUnlockSkin(skin)) return;
  SkinManager::Instance()->ChangeSkin(skin.name);
  if (SkinItem* item = ItemAt(m_selectType, m_selectPosition)) item->UpdateSelectStateUI(true, false);
}

// The unlock has to be stored first: SelectSkin stops before changing the skin if it is not owned
// yet.
void SkinPanel::GetNewSkin(const SkinBean& newSkin, int position) {
  if (newSkin.name.empty()) return;
  SkinManager::Instance()->UnlockSkin(newSkin.name);
  SelectSkin(newSkin, position);
}

bool SkinPanel::IsItemSelected(SkinType skinType, int position) const {
  return skinType == m_selectType && position == m_selectPosition;
}

const std::vector<engine::Ref<SkinItem>>& SkinPanel::ItemsOf(SkinType type) const {
  // A static empty list gives the returned reference something lasting to point to when the type
  // has no page.
  static const std::vector<engine::Ref<SkinItem>> none;
  auto it = m_skinItemDict.find(type);
  return it == m_skinItemDict.end() ? none : it->second;
}

// Null for a position out of range, including the -1 that a roll starts from.
SkinItem* SkinPanel::ItemAt(SkinType type, int position) const {
  const auto& cells = ItemsOf(type);
  return position >= 0 && position < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(position)].Get() : nullptr;
}

// Steps a highlight through the locked cells of one type, unlocks the one it stops on and puts it
// in use, then charges the price. Type and price are held by value, so they stay fixed while the
// coroutine waits, even if the page on view changes.
engine::Coroutine SkinPanel::UnlockRandomSkin(SkinType type, int price) {
  // Set before the first wait, so a second press cannot start another roll.
  isRandomUnlocking = true;
  UpdateRandomUnlockUI(true);
  std::vector<int> locked;
  // Ownership is read from the store, and positions are collected in cell order.
  for (const auto& cell : ItemsOf(type))
    if (SkinItem* item = cell.Get(); item && !SkinDataManager::IsUnlockSkin(item->GetSkinName()))
      locked.push_back(item->position());
  const int n = static_cast<int>(locked.size());
  // With nothing to unlock the guard and mask are released and no price is taken.
  if (n == 0) {
    UpdatePageUI();
    isRandomUnlocking = false;
    UpdateRandomUnlockUI(false);
    co_return;
  }
  co_await engine::WaitForSeconds{0.1f};
  // Takes the highlight off the skin in use, so during the roll only the stepping one shows.
  ClearHighlight();
  int current = -1;
  // A single candidate wins without any roll.
  if (n == 1) {
    current = locked.front();
  } else {
    const int rolls = DrawRollCount();
    for (int i = 0; i < rolls; ++i) {
      if (SkinItem* item = ItemAt(type, current)) item->SetRandomUnlockState(false);
      // The steps wrap around the locked cells, and the last one wins: with 3 locked cells and 17
      // steps the final i is 16, and 16 % 3 = 1 picks the second.
      current = locked[static_cast<size_t>(i % n)];
      engine::log::Info("当前滚动到：{}", current);
      if (SkinItem* item = ItemAt(type, current)) item->SetRandomUnlockState(true);
      // The pause grows with each step, so the roll slows down: with 20 steps it runs from 0 to
      // 0.19 seconds, about 1.9 seconds in all.
      co_await engine::WaitForSeconds{static_cast<float>(i) * 0.2f / static_cast<float>(rolls)};
    }
  }
  if (SkinItem* winner = ItemAt(type, current)) {
    const SkinBean skin = winner->GetSkinData();
    GetNewSkin(skin, current);
    // Selecting changed only the background; this full refresh also loads and shows the icon,
    // which was hidden while the skin was locked.
    winner->UpdateStateUI();
  }
  CoinManager::Instance()->SpendCoin(price);
  // Runs after the unlock so that the button disappears if this was the last locked skin of the
  // page on view.
  UpdatePageUI();
  // Cleared last, once skin, payment and page are settled, which lets presses and closing through
  // again.
  isRandomUnlocking = false;
  UpdateRandomUnlockUI(false);
}
