/*
 * Builds the reward SDK's interface in code: each Build function creates a tree of objects, sets
 * its anchors, pictures and texts, and stores the parts in the public fields of the view, panel or
 * row component it belongs to. RegisterZTTemplates files the builders of views and rows under the
 * names they are loaded by, and BuildZTCanvas makes the root canvas that adopts the views. The
 * helpers at the top fix the shared look and the way rects are placed. Panels and dialogs end up
 * inactive, so the view code decides when they appear.
 */
#include "rewardsdk/ui/templates/ZTTemplates.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "rewardsdk/ui/HistoryItem.h"
#include "rewardsdk/ui/HistoryPanel.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/SafeAreaPanel.h"
#include "rewardsdk/ui/WithdrawItem.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTCanvas.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"
#include "ui/templates/UiBuild.h"

namespace rewardsdk {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Scene;
using engine::Vec2;
using engine::Vec4;

using ui::kBottom;
using ui::kBottomLeft;
using ui::kButtonBorder;
using ui::kCentre;
using ui::kLeft;
using ui::kPanelBorder;
using ui::kPillBorder;
using ui::kRight;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

constexpr Color kWhite = Color::White();
constexpr Color kInk = ui::kInk;
constexpr Color kGrey{0.45f, 0.49f, 0.56f, 1.0f};
constexpr Color kRed{0.86f, 0.15f, 0.18f, 1.0f};
constexpr Color kGoldText{1.0f, 0.86f, 0.36f, 1.0f};
constexpr Color kGoldInk{0.50f, 0.27f, 0.02f, 1.0f};
constexpr Color kCream{0.97f, 0.95f, 0.92f, 1.0f};
constexpr Color kField{0.94f, 0.95f, 0.97f, 1.0f};

const char* const kSprites = "Textures/ZTViews/";

// Gives the resource path of one of the SDK's own pictures: Sprite("Close") is
// Textures/ZTViews/Close. Pictures under Textures/UI are named in full where they are used.
std::string Sprite(const char* name) { return std::string(kSprites) + name; }

// A builder may be called without a parent; null is passed on here instead of being dereferenced.
GameObject* ParentOf(engine::Transform* parent) { return parent ? &parent->gameObject() : nullptr; }

// A message that wraps, and shrinks down to `minSize` when its lines still overflow the box (ui::ShrinkToFit
// keeps a text on its lines instead).
engine::Text* WrapAndShrink(engine::Text* text, int minSize) {
  text->SetResizeTextForBestFit(true);
  // The current font size becomes the upper bound, so it must be set before this call: the toast's
  // text of 30 with a minSize of 18 ranges from 18 to 30.
  text->SetBestFitRange(minSize, text->fontSize());
  return text;
}

// A picture that lets presses through.
engine::Image* Picture(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       const char* sprite, Vec2 pivot = {0.5f, 0.5f}) {
  engine::Image* image =
      ui::AddImage(ui::Rect(scene, name, parent, anchor, position, size, pivot).gameObject(), Sprite(sprite).c_str());
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  return image;
}

// Base of the text helpers. It passes no pivot to ui::Rect, so a caller that needs a text held by
// a corner sets the pivot afterwards or builds the rect itself.
engine::Text* Label(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                    std::string text, int fontSize, Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::FontStyle style = engine::FontStyle::Bold) {
  engine::Text* label =
      ui::AddText(ui::Rect(scene, name, parent, anchor, position, size).gameObject(), std::move(text), fontSize, color,
                  style, alignment);
  return label;
}

// Centred text of normal weight: the captions and tips around the figures.
engine::Text* Note(Scene& scene, const char* name, GameObject* parent, Vec2 position, Vec2 size, std::string text,
                   int fontSize, Color color) {
  return Label(scene, name, parent, kCentre, position, size, std::move(text), fontSize, color,
               engine::TextAnchor::MiddleCenter, engine::FontStyle::Normal);
}

// Large amounts shrink to fit rather than leave their box.
engine::Text* Amount(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     int fontSize, Color color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  // The lower bound is half the given size by integer division, so 84 may shrink to 42. The figure
  // reads $0.00 until another text is set.
  return ui::ShrinkToFit(Label(scene, name, parent, anchor, position, size, "$0.00", fontSize, color, alignment),
                         fontSize / 2);
}

// A pressable picture; the caption (if any) sits on it.
GameObject* Pressable(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                      const std::string& sprite, Color tint = kWhite, Vec4 border = Vec4(0.0f)) {
  GameObject& object = ui::Rect(scene, name, parent, anchor, position, size).gameObject();
  engine::Image* image = ui::AddImage(object, sprite.c_str(), tint, border);
  // A border marks a sprite meant to stretch to any size, so only pictures without one keep their
  // proportions.
  if (border == Vec4(0.0f)) image->SetPreserveAspect(true);
  ui::AddButton(object);
  return &object;
}

GameObject* GoldButton(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       const char* caption) {
  GameObject* button = Pressable(scene, name, parent, anchor, position, size, Sprite("ButtonGold"), kWhite, kButtonBorder);
  // The caption's box is 20 narrower and 16 lower than the button and raised by 4, so a 330 by 104
  // button leaves it 310 by 88.
  Label(scene, "Caption", button, kCentre, {0, 4}, {size.x - 20, size.y - 16}, caption, 42, kGoldInk);
  return button;
}

// The position counts from the parent's centre to the button's centre. At {196, 236} in a dialog
// 440 wide, the 84 unit button reaches 196 + 42 = 238, which is 18 past the right edge at 220.
GameObject* CloseButton(Scene& scene, const char* name, GameObject* parent, Vec2 position) {
  return Pressable(scene, name, parent, kCentre, position, {84, 84}, Sprite("Close"));
}

// Full width of its parent (less the margins), `height` tall, its top `top` below the parent's top.
RectTransform& Band(Scene& scene, const char* name, GameObject* parent, float top, float height, float margin) {
  RectTransform& rect = ui::Rect(scene, name, parent, kTop, {0, -top}, {0, height}, kTop);
  // With the anchors on both top corners the width follows the parent and the size delta is added
  // to it: a margin of 24 in a parent 720 wide gives 720 - 48 = 672.
  rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  rect.SetSizeDelta({-2.0f * margin, height});
  return rect;
}

// A panel's top bar: its back button and title.
GameObject* Header(Scene& scene, GameObject* parent, const char* title, Color color) {
  GameObject& bar = Band(scene, "Header", parent, 0, 120, 0).gameObject();
  GameObject* back = Pressable(scene, "BackBtn", &bar, kLeft, {64, 0}, {88, 88}, Sprite("Back"));
  // In a bar 720 wide the title leaves 180 free at each side, clear of the back button, which ends
  // at 64 + 44 = 108. A longer title needs both numbers checked.
  Label(scene, "Title", &bar, kCentre, {0, 0}, {360, 80}, title, 46, color);
  // Only the back button is handed back, for the caller to keep in its panel's backObj.
  return back;
}

// The root of a full-screen panel of the withdrawal view, hidden until shown; its background takes every
// press, so nothing behind it reacts.
GameObject& PanelRoot(Scene& scene, const char* name, GameObject* view, engine::Image** background, const std::string& sprite,
                      Color color) {
  GameObject& panel = ui::Fill(scene, name, view).gameObject();
  panel.AddComponent<engine::CanvasGroup>();
  // The background fills the whole panel, outside any safe area, and is made first so that
  // everything added later draws over it. An empty sprite name leaves a plain rect in the given
  // colour.
  GameObject& back = ui::Fill(scene, "Background", &panel).gameObject();
  *background = ui::AddImage(back, sprite.empty() ? nullptr : sprite.c_str(), color);
  // The panel is returned still active; each caller fills it and then switches its root off as the
  // last step.
  return panel;
}

// A viewport that clips and scrolls the rows its content (returned) holds; the clear backing catches drags
// that start between rows.
GameObject& ScrollList(Scene& scene, const char* contentName, GameObject& viewport) {
  viewport.AddComponent<engine::RectMask>();
  ui::AddImage(viewport, nullptr, {1, 1, 1, 0});
  auto* scroll = viewport.AddComponent<engine::ScrollRect>();
  // The content starts with no size and is held by its top edge, so any height it gains extends
  // downwards. The caller adds the layout group that places the rows.
  RectTransform& content = ui::Rect(scene, contentName, &viewport, kTop, {0, 0}, {0, 0}, kTop);
  scroll->SetContent(&content);
  return content.gameObject();
}

// Controls and texts go under this object while backgrounds and overlays fill the parent itself,
// so whatever SafeAreaPanel does to its own rect moves the content and leaves the backdrop alone.
GameObject& SafeContent(Scene& scene, GameObject* parent) {
  GameObject& area = ui::Fill(scene, "SafeArea", parent).gameObject();
  area.AddComponent<SafeAreaPanel>();
  return area;
}

// --- toast ---------------------------------------------------------------------------------------------

GameObject* BuildToast(Scene& scene, engine::Transform* parent) {
  GameObject& root = ui::Fill(scene, "ZTToastView", ParentOf(parent)).gameObject();
  // ZTToastView::SortingOrder needs this canvas to lift the toast above the root canvas; without
  // it that call returns early and the toast keeps its ordinary place.
  root.AddComponent<engine::Canvas>();
  auto* view = root.AddComponent<ZTToastView>();
  GameObject& area = SafeContent(scene, &root);
  // PopUp reads the -330 set here as the rest height, so with kTravel at 30 a message moves from
  // -360 through -330 to -300.
  RectTransform& toast = ui::Rect(scene, "Toast", &area, kCentre, {0, -330}, {0, 96});
  toast.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  // The width follows the safe area less 30 at each side, which is 660 in an area 720 wide.
  toast.SetSizeDelta({-60.0f, 96.0f});
  // While it shows, a press on the message stays with it; between messages it takes none.
  ui::AddImage(toast.gameObject(), "Textures/UI/Pill", {0.10f, 0.12f, 0.18f, 0.90f}, kPillBorder);
  auto* group = toast.gameObject().AddComponent<engine::CanvasGroup>();
  // The object stays active between messages, so zero alpha and the raycast switch are what hide
  // it and let presses through until PopUp changes both.
  group->SetAlpha(0.0f);
  group->SetBlocksRaycasts(false);
  GameObject& textArea = ui::Fill(scene, "ContentText", &toast.gameObject()).gameObject();
  RectTransform::Of(textArea).SetOffsets({28, 8}, {-28, -8});
  engine::Text* text = WrapAndShrink(ui::AddText(textArea, "", 30, kWhite), 18);
  view->toast = &toast;
  view->contentText = text;
  view->canvasGroup = group;
  return &root;
}

// --- reward box ----------------------------------------------------------------------------------------

void BuildSmallRed(Scene& scene, GameObject* area, ZTBoxView& view) {
  GameObject* button = Pressable(scene, "SmallRedBtn", area, kBottomLeft, {0, 0}, {236, 92}, "Textures/UI/Pill",
                                 kWhite, kPillBorder);
  RectTransform& rect = RectTransform::Of(*button);
  // The pivot moves to the lower left corner before the position is set, so 24 and 176 are the
  // gaps from the area's left and bottom edges to the button's own edges.
  rect.SetPivot({0.0f, 0.0f});
  rect.SetAnchoredPosition({24, 176});
  view.smallRedBtn = button;

  // The two faces fill the same button and are meant to be shown one at a time. The balance face
  // starts active and the pending face is switched off at the end, so the button never begins with
  // both.
  GameObject& balance = ui::Fill(scene, "SmallOpenPanel", button).gameObject();
  // With its pivot on the left edge, an offset of -6 makes the envelope stick out 6 units beyond
  // the button.
  Picture(scene, "Icon", &balance, kLeft, {-6, 6}, {96, 96}, "SmallEnvelope", kLeft);
  view.smallAccountText = Amount(scene, "SmallAccountText", &balance, kCentre, {34, 0}, {150, 70}, 38, kRed);
  view.smallOpenPanel = &balance;

  GameObject& pending = ui::Fill(scene, "SmallWaitPanel", button).gameObject();
  Picture(scene, "SmallWaitRed", &pending, kLeft, {-6, 6}, {96, 96}, "SmallEnvelope", kLeft);
  engine::Image* badge = ui::AddImage(ui::Rect(scene, "Badge", &pending, kLeft, {70, 30}, {40, 40}).gameObject(),
                                      "Textures/UI/Circle", ui::kGold);
  badge->SetRaycastTarget(false);
  Label(scene, "Mark", &badge->gameObject(), kCentre, {0, 1}, {40, 40}, "!", 30, kGoldInk);
  Label(scene, "Text", &pending, kCentre, {34, 0}, {150, 70}, "OPEN", 38, kRed);
  view.smallWaitPanel = &pending;
  pending.SetActive(false);
}

// A dialog's title on a ribbon of its own, legible over whatever the overlay dims behind it.
void Ribbon(Scene& scene, GameObject* dialog, Vec2 position, Vec2 size, const char* title) {
  GameObject& ribbon = ui::Rect(scene, "Ribbon", dialog, kCentre, position, size).gameObject();
  ui::AddImage(ribbon, "Textures/UI/Pill", {0.55f, 0.05f, 0.10f, 1.0f}, kPillBorder)->SetRaycastTarget(false);
  // The title can wrap and shrink from 38 to 24 inside a box 40 narrower and 8 lower than the
  // ribbon: 440 by 78 leaves 400 by 70.
  WrapAndShrink(Label(scene, "Title", &ribbon, kCentre, {0, 2}, {size.x - 40, size.y - 8}, title, 38, kGoldText), 24);
}

GameObject& Dialog(Scene& scene, const char* name, GameObject* overlay, Vec2 size) {
  GameObject& panel = ui::Rect(scene, name, overlay, kCentre, {0, 0}, size).gameObject();
  // A dialog starts both at scale zero, ready to pop in, and inactive. Showing it takes both
  // steps: activated alone it would still have no size on screen.
  panel.transform().SetLocalScale(engine::Vec3(0.0f));
  panel.SetActive(false);
  return panel;
}

void BuildWaitPanel(Scene& scene, GameObject* overlay, ZTBoxView& view) {
  GameObject& panel = Dialog(scene, "WaitPanel", overlay, {440, 680});
  view.waitPanel = &panel;
  Ribbon(scene, &panel, {0, 300}, {440, 78}, "LUCKY ENVELOPE");
  // The CASH caption is a child of the envelope and moves with it. The clasp is a sibling made
  // later, so it draws on top and can be moved, hidden or swapped without touching the envelope.
  GameObject& box = Picture(scene, "WaitBox", &panel, kCentre, {0, -20}, {400, 520}, "Envelope")->gameObject();
  view.waitBox = &box;
  Label(scene, "Cash", &box, kCentre, {0, 140}, {360, 90}, "CASH", 64, kGoldText);
  // Both clasp pictures are loaded now so that the view can swap them on the button. The button
  // itself starts with the plain one, the same picture as bigBox.
  view.bigBox = engine::Resources::LoadTexture(Sprite("Clasp"));
  view.bigADBox = engine::Resources::LoadTexture(Sprite("ClaspVideo"));
  GameObject* open = Pressable(scene, "WaitOpenBtn", &panel, kCentre, {0, -30}, {176, 176}, Sprite("Clasp"));
  Label(scene, "Caption", open, kCentre, {0, 0}, {150, 60}, "OPEN", 42, kGoldInk);
  view.waitOpenBtn = open;
  // At 540 wide the tips bar is broader than the 440 dialog and hangs 50 over each side. That
  // works because Dialog adds no mask that would clip it.
  GameObject& tips = ui::Rect(scene, "WaitTips", &panel, kCentre, {0, -318}, {540, 56}).gameObject();
  view.waitTips = &tips;
  ui::AddImage(tips, "Textures/UI/Pill", {0.0f, 0.0f, 0.0f, 0.55f}, kPillBorder)->SetRaycastTarget(false);
  GameObject& tipsText = ui::Fill(scene, "WaitTipsText", &tips).gameObject();
  RectTransform::Of(tipsText).SetOffsets({20, 4}, {-20, -4});
  view.waitTipsText = WrapAndShrink(ui::AddText(tipsText, "", 26, kWhite, engine::FontStyle::Normal), 18);
  view.waitCloseBtn = CloseButton(scene, "WaitCloseBtn", &panel, {196, 236});
}

void BuildOpenPanel(Scene& scene, GameObject* overlay, ZTBoxView& view) {
  GameObject& panel = Dialog(scene, "OpenPanel", overlay, {440, 760});
  view.openPanel = &panel;
  Ribbon(scene, &panel, {0, 316}, {500, 78}, "CONGRATULATIONS!");
  // The texts of the opened box are children of the envelope art, so their positions count from
  // its centre and they move with it. The buttons belong to the dialog itself.
  GameObject& art = Picture(scene, "Envelope", &panel, kCentre, {0, 0}, {400, 520}, "EnvelopeOpen")->gameObject();
  Label(scene, "YouGot", &art, kCentre, {0, 150}, {300, 44}, "You got", 30, kGrey);
  view.awardText = Amount(scene, "AwardText", &art, kCentre, {0, 84}, {320, 96}, 84, kRed);
  // Below the pocket's fold.
  Note(scene, "BalanceLabel", &art, {0, -146}, {320, 32}, "Balance", 24, {1, 0.86f, 0.82f, 1});
  view.accountText = Amount(scene, "AccountText", &art, kCentre, {0, -186}, {320, 52}, 48, kWhite);
  view.openTipsText = WrapAndShrink(Note(scene, "OpenTipsText", &art, {0, -228}, {370, 32}, "", 22, kGoldText), 14);
  // The envelope's lower edge lies at -260 and the button's top at -330 + 52 = -278, which leaves
  // a gap of 18. Moving or resizing the art means moving this button too.
  view.withdrawBtn = GoldButton(scene, "WithdrawBtn", &panel, kCentre, {0, -330}, {330, 104}, "CASH OUT");
  view.openCloseBtn = CloseButton(scene, "OpenCloseBtn", &panel, {196, 236});
}

void BuildAccountPanel(Scene& scene, GameObject* overlay, ZTBoxView& view) {
  GameObject& panel = Dialog(scene, "AccountPanel", overlay, {500, 640});
  view.accountPanel = &panel;
  // This dialog has a frame on its own object, whereas the other two show only their envelope art.
  // Being on the dialog's object, the frame scales along with its content.
  ui::AddImage(panel, "Textures/UI/Panel", kWhite, kPanelBorder);
  Label(scene, "Title", &panel, kCentre, {0, 250}, {400, 64}, "MY WALLET", 44, kInk);
  Picture(scene, "Coins", &panel, kCentre, {0, 110}, {240, 180}, "Coins");
  Note(scene, "BalanceLabel", &panel, {0, -4}, {400, 40}, "Cash balance", 28, kGrey);
  view.accountPanelAccountText = Amount(scene, "AccountPanelAccountText", &panel, kCentre, {0, -72}, {440, 100}, 84, kRed);
  view.accountTipsText = WrapAndShrink(Note(scene, "AccountTipsText", &panel, {0, -146}, {440, 40}, "", 26, kGrey), 18);
  view.accountWithdrawBtn = GoldButton(scene, "AccountWithdrawBtn", &panel, kCentre, {0, -238}, {330, 104}, "CASH OUT");
  // The dialog's upper right corner is at {250, 320}, so this button overlaps it and reaches 14
  // past both edges: 222 + 42 = 264 and 292 + 42 = 334.
  view.accountCloseBtn = CloseButton(scene, "AccountCloseBtn", &panel, {222, 292});
}

GameObject* BuildBoxView(Scene& scene, engine::Transform* parent) {
  GameObject& root = ui::Fill(scene, "ZTBoxView", ParentOf(parent)).gameObject();
  auto* view = root.AddComponent<ZTBoxView>();
  // The floating button sits under the overlay: while a dialog is up it cannot be pressed.
  GameObject& area = SafeContent(scene, &root);
  BuildSmallRed(scene, &area, *view);
  // Starts hidden, because the host may have asked for the floating button to stay away before
  // this view was made; revealing it is left to the view.
  view->smallRedBtn->SetActive(false);

  GameObject& overlay = ui::Fill(scene, "RedPanel", &root).gameObject();
  // The colour starts with zero alpha, so switching the overlay on does not dim anything until the
  // view raises the alpha.
  ui::AddImage(overlay, nullptr, {0.02f, 0.03f, 0.08f, 0.0f});
  overlay.AddComponent<engine::CanvasGroup>();  // lets presses through while a box only passes by
  view->redPanel = &overlay;
  GameObject& dialogs = SafeContent(scene, &overlay);
  BuildWaitPanel(scene, &dialogs, *view);
  BuildOpenPanel(scene, &dialogs, *view);
  BuildAccountPanel(scene, &dialogs, *view);
  // All three dialogs hang below the overlay, so one is visible only while both it and the overlay
  // are active. Switching the overlay off hides them whatever their own state.
  overlay.SetActive(false);
  return &root;
}

// --- withdrawal view -----------------------------------------------------------------------------------

GameObject* BuildWithdrawItem(Scene& scene, engine::Transform* parent) {
  // The size equals the cell size set on the grid in BuildMoneyPanel; change the two together,
  // since the texts inside are placed for 250 by 150.
  GameObject& row = ui::Rect(scene, "WithdrawItem", ParentOf(parent), kTopLeft, {0, 0}, {250, 150}).gameObject();
  ui::AddImage(row, "Textures/UI/RoundRect", kWhite, kButtonBorder);
  ui::AddButton(row);
  auto* item = row.AddComponent<WithdrawItem>();
  item->amountText = Amount(scene, "AmountText", &row, kCentre, {0, 14}, {220, 76}, 56, kInk);
  item->tipsText = Note(scene, "TipsText", &row, {0, -40}, {230, 34}, "", 22, kGrey);
  return &row;
}

void BuildMoneyPanel(Scene& scene, GameObject* view, ZTWithdrawView& withdraw) {
  engine::Image* background = nullptr;
  GameObject& root = PanelRoot(scene, "MoneyPanel", view, &background, "", kCream);
  auto* panel = root.AddComponent<MoneyPanel>();
  withdraw.moneyPanel = panel;
  GameObject& area = SafeContent(scene, &root);
  panel->backObj = Header(scene, &area, "WALLET", kInk);

  // The bands sit at fixed distances from the area's top: header 0 to 120, card 130 to 430,
  // options title 452 to 508, options list 524 to 1044. Making one taller means moving those below
  // it.
  GameObject& card = Band(scene, "BalanceCard", &area, 130, 300, 24).gameObject();
  ui::AddImage(card, "Textures/UI/RoundRect", kRed, kButtonBorder)->SetRaycastTarget(false);
  // The rect is placed by its centre, so 32 + 150 is the left margin plus half the width of 300,
  // and the left-aligned text begins at 32 like the amount below it.
  Label(scene, "BalanceLabel", &card, kTopLeft, {32 + 150, -50}, {300, 44}, "Cash balance", 30, {1, 0.86f, 0.82f, 1},
        engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal);
  engine::Text* amount = Amount(scene, "AmountText", &card, kLeft, {0, -20}, {0, 130}, 100, kWhite,
                                engine::TextAnchor::MiddleLeft);
  RectTransform& amountRect = amount->rectTransform();
  // The amount was made with no width; stretched anchors let it follow the card. The offsets keep
  // 32 free on the left and 190 on the right, where the coins take 16 + 170 = 186. Vertically, -85
  // to 45 is the same 130 tall box centred on -20.
  amountRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  amountRect.SetOffsets({32, -85}, {-190, 45});
  panel->amountText = amount;
  Picture(scene, "Coins", &card, kRight, {-16, -24}, {170, 128}, "Coins", {1.0f, 0.5f});
  GameObject* history = Pressable(scene, "HistoryBtn", &card, kTopRight, {-106, -48}, {180, 64}, "Textures/UI/Pill",
                                  {1, 1, 1, 0.22f}, kPillBorder);
  Picture(scene, "Icon", history, kLeft, {34, 0}, {44, 44}, "History");
  Label(scene, "Caption", history, kCentre, {18, 0}, {120, 50}, "History", 26, kWhite);
  panel->historyBtn = history;

  GameObject& title = Band(scene, "OptionsTitle", &area, 452, 56, 32).gameObject();
  ui::AddText(title, "Cash out to PayPal", 34, kInk, engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
  GameObject& list = ScrollList(scene, "Options", Band(scene, "OptionsView", &area, 524, 520, 24).gameObject());
  // Two cells and their gap take 250 + 20 + 250 = 520, which must fit the list's width. Three rows
  // need 3 * 150 + 2 * 20 = 490 of the 520 height, so a fourth row has to be scrolled to.
  auto* grid = list.AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({250, 150});
  grid->SetSpacing({20, 20});
  grid->SetFixedColumnCount(2);
  grid->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // The panel gets the container and the row template, not finished rows; no option exists until
  // rows are made from them.
  panel->parent = &list;
  panel->oriItem = engine::Resources::LoadPrefab("ZTViews/WithdrawItem");
  root.SetActive(false);
}

// The panel keeps both the field and its hint text, so the field is returned and the hint comes
// back through the pointer, which must not be null.
engine::InputField* Field(Scene& scene, const char* name, GameObject* card, float top, engine::Text** placeholder) {
  GameObject& box = Band(scene, name, card, top, 96, 28).gameObject();
  ui::AddImage(box, "Textures/UI/RoundRect", kField, kButtonBorder);
  auto* field = box.AddComponent<engine::InputField>();
  GameObject& textArea = ui::Fill(scene, "Text", &box).gameObject();
  RectTransform::Of(textArea).SetOffsets({26, 8}, {-26, -8});
  engine::Text* text = ui::AddText(textArea, "", 30, kInk, engine::FontStyle::Normal, engine::TextAnchor::MiddleLeft);
  // Overflow keeps a long entry on a single line instead of wrapping it within the box.
  text->SetHorizontalOverflow(engine::Text::Overflow::Overflow);
  GameObject& hintArea = ui::Fill(scene, "Placeholder", &box).gameObject();
  // The hint has the same insets as the typed text, so both begin at the same spot.
  RectTransform::Of(hintArea).SetOffsets({26, 8}, {-26, -8});
  *placeholder = ui::AddText(hintArea, "", 28, {0.62f, 0.65f, 0.70f, 1}, engine::FontStyle::Normal,
                             engine::TextAnchor::MiddleLeft);
  field->SetTextComponent(text);
  field->SetPlaceholder(*placeholder);
  field->SetCharacterLimit(254);
  return field;
}

void BuildWithdrawPanel(Scene& scene, GameObject* view, ZTWithdrawView& withdraw) {
  engine::Image* background = nullptr;
  GameObject& root = PanelRoot(scene, "WithdrawPanel", view, &background, Sprite("BgCash"), kWhite);
  auto* panel = root.AddComponent<WithdrawPanel>();
  withdraw.withdrawPanel = panel;
  // The panel holds a cash and a coin picture for the background and for the button, along with
  // the images to put them on. As built, it shows the cash pair.
  panel->bgImge = background;
  panel->moneyBgSprite = engine::Resources::LoadTexture(Sprite("BgCash"));
  panel->coinBgSprite = engine::Resources::LoadTexture(Sprite("BgCoins"));
  panel->moneyBtnSprite = engine::Resources::LoadTexture(Sprite("ButtonGold"));
  panel->coinBtnSprite = engine::Resources::LoadTexture(Sprite("ButtonBlue"));
  GameObject& area = SafeContent(scene, &root);
  panel->backObj = Header(scene, &area, "CASH OUT", kWhite);

  GameObject& title = Band(scene, "TitleText", &area, 130, 100, 32).gameObject();
  panel->titleText = WrapAndShrink(ui::AddText(title, "", 40, kWhite), 26);
  GameObject& sub = Band(scene, "SubText", &area, 226, 48, 32).gameObject();
  panel->subText = ui::AddText(sub, "", 28, kGoldText, engine::FontStyle::Normal);

  // Offsets inside the card count from the card's top: the fields take 36 to 132 and 152 to 248,
  // and the tips 276 to 576, which just fits the height of 600.
  GameObject& card = Band(scene, "Card", &area, 286, 600, 24).gameObject();
  ui::AddImage(card, "Textures/UI/Panel", kWhite, kPanelBorder);
  engine::Text* placeholder = nullptr;
  panel->emailInputField = Field(scene, "EmailInputField", &card, 36, &placeholder);
  // The same local variable serves both fields, so the first hint has to be stored before the
  // second call overwrites it.
  panel->emailPlaceholderText = placeholder;
  panel->confirmInputField = Field(scene, "ConfirmInputField", &card, 152, &placeholder);
  panel->confirmPlaceholderText = placeholder;
  GameObject& tips = Band(scene, "TipsText", &card, 276, 300, 36).gameObject();
  // Aligned to the top, the first line stays in place however many lines the tips run to.
  panel->tipsText = ui::AddText(tips, "", 23, kGrey, engine::FontStyle::Normal, engine::TextAnchor::UpperLeft);
  panel->tipsText->SetLineSpacing(1.15f);

  GameObject* button = GoldButton(scene, "WithdrawBtn", &area, kBottom, {0, 0}, {440, 112}, "WITHDRAW");
  // Holding the button by its lower edge makes the 70 set next the gap below it; the earlier {0,
  // 0} is only a starting value.
  RectTransform::Of(*button).SetPivot({0.5f, 0.0f});
  RectTransform::Of(*button).SetAnchoredPosition({0, 70});
  panel->withdrawBtn = button;
  // Pressable put the image on the button's own object, so the lookup finds it there.
  panel->btnBgImage = button->GetComponent<engine::Image>();
  root.SetActive(false);
}

GameObject* BuildHistoryItem(Scene& scene, engine::Transform* parent) {
  GameObject& row = ui::Rect(scene, "HistoryItem", ParentOf(parent), kTopLeft, {0, 0}, {600, 118}).gameObject();
  ui::AddImage(row, "Textures/UI/RoundRect", kWhite, kButtonBorder)->SetRaycastTarget(false);
  auto* item = row.AddComponent<HistoryItem>();
  // The icon starts as the review picture; the three textures stored after it are what the item
  // can change it to.
  item->statuImage = Picture(scene, "StatuImage", &row, kLeft, {56, 4}, {64, 64}, "StatusReview");
  item->statuAudit = engine::Resources::LoadTexture(Sprite("StatusReview"));
  item->statuSettled = engine::Resources::LoadTexture(Sprite("StatusSettled"));
  item->statuFailed = engine::Resources::LoadTexture(Sprite("StatusFailed"));
  // The pivot {0, 1} is the upper left corner, so the title begins at 106, beyond the icon's right
  // edge at 56 + 32 = 88.
  RectTransform& title = ui::Rect(scene, "TitleText", &row, kTopLeft, {106, -16}, {220, 44}, {0, 1});
  item->titleText = ui::AddText(title.gameObject(), "", 32, kInk, engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
  RectTransform& date = ui::Rect(scene, "DateText", &row, kTopLeft, {106, -62}, {330, 36}, {0, 1});
  item->dateText = ui::AddText(date.gameObject(), "", 23, kGrey, engine::FontStyle::Normal, engine::TextAnchor::MiddleLeft);
  // The amount shares the title's line, so the date below has the row's width.
  item->amountText = Amount(scene, "AmountText", &row, kTopRight, {-24, -14}, {190, 48}, 40, kRed,
                            engine::TextAnchor::MiddleRight);
  // Held by its upper right corner, the amount spans 386 to 576 in a row 600 wide, clear of the
  // title, which ends at 106 + 220 = 326. Its box ends at 14 + 48 = 62 below the row's top, just
  // where the date begins, so a long date can pass beneath it.
  item->amountText->rectTransform().SetPivot({1.0f, 1.0f});
  return &row;
}

void BuildHistoryPanel(Scene& scene, GameObject* view, ZTWithdrawView& withdraw) {
  engine::Image* background = nullptr;
  GameObject& root = PanelRoot(scene, "HistoryPanel", view, &background, Sprite("BgCash"), kWhite);
  auto* panel = root.AddComponent<HistoryPanel>();
  withdraw.historyPanel = panel;
  panel->bg = background;
  panel->moneyBg = engine::Resources::LoadTexture(Sprite("BgCash"));
  panel->coinBg = engine::Resources::LoadTexture(Sprite("BgCoins"));
  GameObject& area = SafeContent(scene, &root);
  panel->backObj = Header(scene, &area, "HISTORY", kWhite);

  GameObject& total = Band(scene, "TotalCard", &area, 130, 170, 24).gameObject();
  ui::AddImage(total, "Textures/UI/Panel", kWhite, kPanelBorder)->SetRaycastTarget(false);
  Label(scene, "TotalLabel", &total, kTopLeft, {32 + 150, -40}, {300, 40}, "Total cashed out", 28, kGrey,
        engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal);
  engine::Text* amount = Amount(scene, "AmountText", &total, kLeft, {0, -22}, {0, 90}, 72, kRed, engine::TextAnchor::MiddleLeft);
  amount->rectTransform().SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  // Stretched like the wallet's amount, but with 32 free on both sides since no picture shares the
  // line; -67 to 23 keeps the 90 tall box centred on -22.
  amount->rectTransform().SetOffsets({32, -67}, {-32, 23});
  amount->SetText("$0");
  panel->amountText = amount;

  GameObject& listView = ui::Fill(scene, "ListView", &area).gameObject();
  // The list takes the height left between its neighbours. The total card ends at 130 + 170 = 300,
  // so 324 leaves a gap of 24; the contact button ends at 56 + 92 = 148 from the bottom, so 180
  // leaves 32.
  RectTransform::Of(listView).SetOffsets({24, 180}, {-24, -324});
  GameObject& list = ScrollList(scene, "List", listView);
  auto* column = list.AddComponent<engine::VerticalLayoutGroup>();
  column->SetSpacing(14);
  // The rows are built 600 wide, but the column gives them the list's width, and the amount,
  // anchored on the right, follows the row's edge.
  column->SetControlChildWidth(true);
  panel->parent = &list;
  panel->itemOri = engine::Resources::LoadPrefab("ZTViews/HistoryItem");
  // The notice sits beside the list and not among its rows, so the layout group does not place it
  // and removing rows leaves it alone.
  GameObject& none = ui::Rect(scene, "NoDataObj", &area, kCentre, {0, 40}, {520, 60}).gameObject();
  ui::AddText(none, "No withdrawals yet", 32, kWhite, engine::FontStyle::Normal);
  none.SetActive(false);
  panel->noDataObj = &none;

  GameObject* contact = Pressable(scene, "ContactBtn", &area, kBottom, {0, 0}, {360, 92}, "Textures/UI/Pill",
                                  {1, 1, 1, 0.22f}, kPillBorder);
  RectTransform::Of(*contact).SetPivot({0.5f, 0.0f});
  RectTransform::Of(*contact).SetAnchoredPosition({0, 56});
  Picture(scene, "Icon", contact, kLeft, {50, 0}, {48, 48}, "Mail");
  Label(scene, "Caption", contact, kCentre, {24, 0}, {240, 60}, "Contact us", 32, kWhite);
  panel->contactBtn = contact;
  root.SetActive(false);
}

GameObject* BuildWithdrawView(Scene& scene, engine::Transform* parent) {
  GameObject& root = ui::Fill(scene, "ZTWithdrawView", ParentOf(parent)).gameObject();
  auto* view = root.AddComponent<ZTWithdrawView>();
  // ZTViewBase::Dismiss closes a view only with this flag set. The toast and box views keep the
  // default of false, so the back key leaves them open.
  view->canRemoveByEscape = true;
  // Siblings made later draw over earlier ones, so the form and the history cover the wallet when
  // they are shown.
  BuildMoneyPanel(scene, &root, *view);
  BuildWithdrawPanel(scene, &root, *view);
  BuildHistoryPanel(scene, &root, *view);
  return &root;
}

}  // namespace

// A view's name here must be "ZTViews/" plus its kViewName, which is how ZTCanvas::Create looks it
// up, and its root must carry the component of that type or Create destroys the object. The two
// row names are the ones the panels pass to LoadPrefab.
void RegisterZTTemplates() {
  engine::Resources::RegisterPrefab("ZTViews/ZTToastView", BuildToast);
  engine::Resources::RegisterPrefab("ZTViews/ZTBoxView", BuildBoxView);
  // The row templates have to be registered by the time the withdrawal view is built, because its
  // panels load them while they are being put together.
  engine::Resources::RegisterPrefab("ZTViews/WithdrawItem", BuildWithdrawItem);
  engine::Resources::RegisterPrefab("ZTViews/HistoryItem", BuildHistoryItem);
  engine::Resources::RegisterPrefab("ZTViews/ZTWithdrawView", BuildWithdrawView);
}

void BuildZTCanvas(Scene& scene) {
  // It outlives scene loads: a scene built again keeps the canvas it has.
  if (ZTCanvas::Instance()) return;
  GameObject* object = scene.CreateObject("ZTCanvas");
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(ZTCanvas::kSortingOrder);
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  // Matching the height alone keeps the canvas 1280 units tall and lets its width vary, which is
  // why bands have fixed tops but stretched widths. A 1080 by 2400 screen scales by 2400 / 1280 =
  // 1.875 and is 576 units wide; the option grid's 520 still fits the 528 left by its margins.
  scaler->SetMatchWidthOrHeight(1.0f);
  // From its construction this component is what ZTCanvas::Instance returns, so the check at the
  // top turns later calls away. Its Awake keeps the object through scene loads.
  object->AddComponent<ZTCanvas>();
}

}  // namespace rewardsdk
