/*
 * Creates interface objects and sets them up with the defaults the templates share. Rect and Fill
 * make the object and its rectangle, the Add functions put one component on an existing object,
 * and ShrinkToFit adjusts a finished text. Each returns what it made or changed, so calls can be
 * nested.
 */
#include "ui/templates/UiBuild.h"

#include <algorithm>

#include "engine/resources/Resources.h"

namespace ui {

engine::RectTransform& Rect(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
  engine::GameObject* object = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  engine::RectTransform& rect = engine::RectTransform::Of(*object);
  // With both anchors on one point, the size delta is the size itself, and the position is the
  // offset from that point to the pivot. A top anchor, top pivot and y -120 put the top edge 120
  // below the parent's top.
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::RectTransform& Fill(engine::Scene& scene, const std::string& name, engine::GameObject* parent) {
  engine::GameObject* object = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  engine::RectTransform& rect = engine::RectTransform::Of(*object);
  rect.Stretch();
  return rect;
}

engine::Image* AddImage(engine::GameObject& object, const char* sprite, engine::Color color, engine::Vec4 border) {
  auto* image = object.AddComponent<engine::Image>();
  if (sprite) image->SetSprite(engine::Resources::LoadTexture(sprite));
  image->SetColor(color);
  // One non-zero side is enough to slice; an all-zero border leaves the image's type as it was.
  if (border != engine::Vec4(0.0f)) {
    image->SetType(engine::Image::Type::Sliced);
    image->SetSpriteBorder(border);
  }
  return image;
}

engine::Text* AddText(engine::GameObject& object, std::string text, int fontSize, engine::Color color,
                      engine::FontStyle style, engine::TextAnchor alignment) {
  auto* label = object.AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetFontStyle(style);
  label->SetAlignment(alignment);
  // Labels let presses through to the button or image beneath them.
  label->SetRaycastTarget(false);
  return label;
}

engine::Text* ShrinkToFit(engine::Text* text, int minSize) {
  text->SetHorizontalOverflow(engine::Text::Overflow::Overflow);
  text->SetResizeTextForBestFit(true);
  // Reads the current font size as the upper limit, so set that size first. The min keeps the
  // range in order: size 12 with a minimum of 14 gives 12 to 12.
  text->SetBestFitRange(std::min(minSize, text->fontSize()), text->fontSize());
  return text;
}

engine::Button* AddButton(engine::GameObject& object) {
  auto* button = object.AddComponent<engine::Button>();
  // Colours not set below keep the defaults of ColorBlock.
  engine::ColorBlock colors;
  colors.highlightedColor = engine::Color::White();
  colors.selectedColor = engine::Color::White();
  colors.pressedColor = {0.85f, 0.85f, 0.85f, 1.0f};
  button->SetColors(colors);
  return button;
}

}  // namespace ui
