/*
 * Builds the skin shop's window, pages and cells as object trees in code, and registers the three
 * builders under prefab paths. Each builder makes a root under the given parent, adds the game
 * component to it, then creates the children and stores pointers to them in that component's
 * fields. The panel is built without pages or cells and only provides the content object for the
 * pages. Sibling order matters: a later child lies over an earlier one, both on screen and for
 * presses. SkinManager::skinTypes is read while the panel is built, to count the page dots.
 */
#include "ui/templates/SkinTemplates.h"

#include "engine/resources/Resources.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PageView.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "ui/SkinItem.h"
#include "ui/SkinManager.h"
#include "ui/SkinPage.h"
#include "ui/SkinPanel.h"
#include "ui/templates/UiBuild.h"

namespace ui {
namespace {

using engine::Vec2;

constexpr engine::Color kOrange{1.0f, 0.60f, 0.16f, 1.0f};
// The scroll view and the root of SkinPage both take this size, so one page exactly fills the
// view.
constexpr float kViewWidth = 620.0f;
constexpr float kViewHeight = 560.0f;
// Side of a square cell. Four cells with gaps of 12 take 4 * 140 + 3 * 12 = 596, which fits the
// view's width of 620.
constexpr float kCell = 140.0f;

// Turns a builder's Transform argument into the GameObject that Rect and Fill take. A null parent
// stays null, and the root is then created without one.
engine::GameObject* ParentOf(engine::Transform* parent) { return parent ? &parent->gameObject() : nullptr; }

// A wide button: sliced rounded rectangle with a caption above its content.
engine::Button* WideButton(engine::Scene& scene, const char* name, engine::GameObject* parent, Vec2 position,
                           engine::Color color, const char* caption) {
  engine::RectTransform& rect = Rect(scene, name, parent, kCentre, position, {290, 130});
  AddImage(rect.gameObject(), "Textures/UI/RoundRect", color, kButtonBorder);
  engine::Button* button = AddButton(rect.gameObject());
  // The caption's box covers y 3 to 53 of a button that reaches from -65 to 65, so callers centre
  // their own row at y -24, beneath it.
  AddText(Rect(scene, "Caption", &rect.gameObject(), kCentre, {0, 28}, {280, 50}).gameObject(), caption, 30,
          engine::Color::White());
  return button;
}

// Works from back to front: the shade, the panel with its contents, then the mask over everything.
// The returned root carries the SkinPanel component.
engine::GameObject* BuildSkinPanel(engine::Scene& scene, engine::Transform* parent) {
  engine::RectTransform& root = Fill(scene, "SkinPanel", ParentOf(parent));
  // The shade takes the presses meant for the board while the shop is open.
  AddImage(root.gameObject(), nullptr, {0.05f, 0.08f, 0.16f, 0.6f});
  // Added before the children exist, so its fields are filled one by one below, and the set is
  // complete only at the return.
  auto* shop = root.gameObject().AddComponent<SkinPanel>();

  // The panel keeps inside the screen's safe area (notches, rounded corners); the shade covers all of it.
  engine::RectTransform& safe = Fill(scene, "SafeArea", &root.gameObject());
  safe.gameObject().AddComponent<engine::SafeArea>();
  engine::RectTransform& content = Rect(scene, "Panel", &safe.gameObject(), kCentre, {0, 0}, {680, 940});
  AddImage(content.gameObject(), "Textures/UI/Panel", engine::Color::White(), kPanelBorder);
  shop->panel = &content.gameObject();
  AddText(Rect(scene, "ShopTitle", &content.gameObject(), kTop, {0, -60}, {500, 80}).gameObject(), "SKINS", 56, kInk);

  engine::RectTransform& close = Rect(scene, "BtnSkinClose", &content.gameObject(), {1, 1}, {-56, -56}, {84, 84});
  AddImage(close.gameObject(), "Textures/UI/Circle", {0.92f, 0.36f, 0.36f, 1});
  shop->closeBtn = AddButton(close.gameObject());
  AddText(Rect(scene, "X", &close.gameObject(), kCentre, {0, 2}, {84, 84}).gameObject(), "X", 44, engine::Color::White());

  // The icon covers x 0 - 2 to 50 of this box and the number's box starts at 49, so the two sit
  // side by side.
  engine::RectTransform& balance = Rect(scene, "Diamond", &content.gameObject(), {0, 1}, {110, -60}, {150, 60});
  AddImage(Rect(scene, "DiamondIcon", &balance.gameObject(), {0, 0.5f}, {24, 0}, {52, 52}).gameObject(), "Textures/UI/Coin")
      ->SetRaycastTarget(false);
  shop->diamondText = ShrinkToFit(
      AddText(Rect(scene, "DiamondText", &balance.gameObject(), kCentre, {24, 0}, {100, 56}).gameObject(), "", 34, kInk), 14);

  // Hung by its top edge 120 below the panel's top, the view ends at 680. The panel's centre is at
  // 470, so the view's bottom is at y -210, just above the buttons, whose top is at -235.
  engine::RectTransform& view = Rect(scene, "SkinScrollView", &content.gameObject(), kTop, {0, -120}, {kViewWidth, kViewHeight}, kTop);
  view.gameObject().AddComponent<engine::RectMask>();
  // Clear, but it catches drags that start between cells.
  AddImage(view.gameObject(), nullptr, {1, 1, 1, 0});
  auto* pager = view.gameObject().AddComponent<engine::PageView>();
  // Starts with no size at the view's left edge; the left pivot keeps that edge in place when the
  // width grows.
  engine::RectTransform& pages = Rect(scene, "ScrollViewContent", &view.gameObject(), {0, 0.5f}, {0, 0}, {0, 0}, {0, 0.5f});
  pager->SetContent(&pages);
  shop->magneticScrollRect = pager;
  shop->scrollViewContent = &pages.gameObject();

  // One dot a page under the pages, the one shown filled.
  engine::RectTransform& dots = Rect(scene, "PageIndicator", &content.gameObject(), kCentre, {0, -185}, {200, 24});
  // The group places the dots, so they are created at {0, 0}. Five dots take 5 * 22 + 4 * 16 = 174
  // of the 200 width; six would need 212.
  auto* row = dots.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(16);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  // Dot i stands for entry i of skinTypes. The list must be filled before the panel is built, as
  // the dots are not counted again here.
  for (size_t i = 0; i < SkinManager::skinTypes.size(); ++i) {
    engine::RectTransform& dot = Rect(scene, "Dot" + std::to_string(i), &dots.gameObject(), kCentre, {0, 0}, {22, 22});
    engine::Image* image = AddImage(dot.gameObject(), "Textures/UI/Circle", SkinPanel::kPageDotIdle);
    image->SetRaycastTarget(false);
    shop->pageIndicator.emplace_back(image);
  }

  engine::GameObject* panelObject = &content.gameObject();
  // The buttons stay above the bottom-left corner, where the reward SDK floats its red envelope button.
  engine::Button* unlock = WideButton(scene, "BtnRandomUnlock", panelObject, {-160, -300}, kGreen, "RANDOM");
  engine::GameObject& unlockObject = unlock->gameObject();
  AddImage(Rect(scene, "PriceIcon", &unlockObject, kCentre, {-50, -24}, {50, 50}).gameObject(), "Textures/UI/Coin")
      ->SetRaycastTarget(false);
  shop->unlockRandomDiamondText =
      ShrinkToFit(AddText(Rect(scene, "UnlockRandomDiamondText", &unlockObject, kCentre, {24, -24}, {120, 56}).gameObject(),
                          "", 40, engine::Color::White()),
                  16);
  shop->unlockRandomBtn = unlock;

  engine::Button* free = WideButton(scene, "BtnFreeDiamond", panelObject, {160, -300}, kOrange, "FREE");
  engine::GameObject& freeObject = free->gameObject();
  engine::RectTransform& video = Rect(scene, "FreeDiamondVideo", &freeObject, kCentre, {0, -24}, {260, 60});
  AddImage(Rect(scene, "VideoIcon", &video.gameObject(), kCentre, {-70, 0}, {56, 40}).gameObject(), "Textures/UI/RoundRect",
           engine::Color::White(), kButtonBorder)
      ->SetRaycastTarget(false);
  // Shares the icon's rectangle and is created after it, so the sign lies on the white shape, in
  // the button's own orange.
  AddText(Rect(scene, "Play", &video.gameObject(), kCentre, {-70, 0}, {56, 40}).gameObject(), ">", 30, kOrange);
  shop->freeDiamondText =
      ShrinkToFit(AddText(Rect(scene, "FreeDiamondText", &video.gameObject(), kCentre, {30, 0}, {140, 56}).gameObject(), "",
                          40, engine::Color::White()),
                  16);
  shop->freeDiamondVideoObj = &video.gameObject();
  // Has the same position and size as FreeDiamondVideo, so one has to be hidden while the other
  // shows. Neither is hidden here.
  engine::RectTransform& loading = Rect(scene, "FreeDiamondLoading", &freeObject, kCentre, {0, -24}, {260, 60});
  AddText(loading.gameObject(), "LOADING...", 30, {1, 1, 1, 0.8f});
  shop->freeDiamondLoadingObj = &loading.gameObject();
  shop->freeDiamondBtn = free;

  // Over the buttons and the close button while a roll runs.
  engine::RectTransform& mask = Fill(scene, "RandomUnlockBottomMask", &root.gameObject());
  AddImage(mask.gameObject(), nullptr, {0, 0, 0, 0});
  shop->randomUnlockBottomMask = &mask.gameObject();
  return &root.gameObject();
}

// Builds one page with a title above a grid. The grid starts without cells, and its object is
// handed to SkinPage as their parent.
engine::GameObject* BuildSkinPage(engine::Scene& scene, engine::Transform* parent) {
  engine::RectTransform& root = Rect(scene, "SkinPage", ParentOf(parent), {0, 0.5f}, {0, 0}, {kViewWidth, kViewHeight});
  auto* page = root.gameObject().AddComponent<SkinPage>();
  engine::RectTransform& title = Rect(scene, "TitleImage", &root.gameObject(), kTop, {0, -10}, {400, 80}, kTop);
  page->titleImage = AddImage(title.gameObject(), nullptr);
  page->titleImage->SetRaycastTarget(false);
  // Two rows need 2 * 140 + 16 = 296, so the grid ends 110 + 296 = 406 below the page's top, clear
  // of the dots, which start at about 523. With four columns that is room for eight cells; a ninth
  // would open a third row outside this rectangle.
  engine::RectTransform& grid = Rect(scene, "GridView", &root.gameObject(), kTop, {0, -110}, {kViewWidth, 2 * kCell + 16}, kTop);
  auto* layout = grid.gameObject().AddComponent<engine::GridLayoutGroup>();
  layout->SetCellSize({kCell, kCell});
  layout->SetSpacing({12, 16});
  layout->SetFixedColumnCount(4);
  page->gridView = &grid.gameObject();
  return &root.gameObject();
}

// The background and the button share the root, so the whole cell can be pressed. The icon on top
// ignores presses and lets them through.
engine::GameObject* BuildSkinItem(engine::Scene& scene, engine::Transform* parent) {
  engine::RectTransform& root = Rect(scene, "SkinItem", ParentOf(parent), kCentre, {0, 0}, {kCell, kCell});
  auto* item = root.gameObject().AddComponent<SkinItem>();
  item->m_bg = AddImage(root.gameObject(), "Textures/Skin/UI/ItemNotUnlockBg");
  item->m_btn = AddButton(root.gameObject());
  engine::RectTransform& icon = Rect(scene, "SkinImg", &root.gameObject(), kCentre, {0, 0}, {100, 100});
  item->m_skinImg = AddImage(icon.gameObject(), nullptr);
  item->m_skinImg->SetRaycastTarget(false);
  item->m_pixelsPerUnit = 85.0f;
  return &root.gameObject();
}

}  // namespace

// Only stores the builder functions; no object is made here. It has to run before any of these
// paths is requested, and the strings must match the requested ones exactly.
void RegisterSkinTemplates() {
  engine::Resources::RegisterPrefab("Prefabs/UI/Skin/SkinPanel", BuildSkinPanel);
  engine::Resources::RegisterPrefab("Prefabs/UI/Skin/SkinPage", BuildSkinPage);
  engine::Resources::RegisterPrefab("Prefabs/UI/Skin/SkinItem", BuildSkinItem);
}

}  // namespace ui
