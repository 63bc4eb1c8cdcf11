#pragma once
// Small helpers for building interface objects in code, as an editor would place them.
//   auto& rect = ui::Rect(scene, "BtnNext", parent, {0.5f, 0.5f}, {0, -200}, {360, 120});
//   ui::AddImage(rect.gameObject(), "Textures/UI/RoundRect", ui::kGreen, ui::kButtonBorder);
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui {

inline constexpr engine::Color kInk{0.16f, 0.20f, 0.29f, 1.0f};
inline constexpr engine::Color kGreen{0.24f, 0.78f, 0.42f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.80f, 0.22f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.28f};

// Where a rectangle's anchors sit on its parent.
inline const engine::Vec2 kCentre{0.5f, 0.5f};
inline const engine::Vec2 kTop{0.5f, 1.0f};
inline const engine::Vec2 kBottom{0.5f, 0.0f};
inline const engine::Vec2 kLeft{0.0f, 0.5f};
inline const engine::Vec2 kRight{1.0f, 0.5f};
inline const engine::Vec2 kTopLeft{0.0f, 1.0f};
inline const engine::Vec2 kTopRight{1.0f, 1.0f};
inline const engine::Vec2 kBottomLeft{0.0f, 0.0f};
// The slice borders of the shared sprites: buttons (RoundRect and the raised buttons), Panel and Pill.
inline const engine::Vec4 kButtonBorder{36, 44, 36, 36};
inline const engine::Vec4 kPanelBorder{32, 32, 32, 32};
inline const engine::Vec4 kPillBorder{32, 32, 32, 32};

// A rectangle under `parent` with both anchors at `anchor`; the pivot defaults to the centre.
engine::RectTransform& Rect(engine::Scene& scene, const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
// A rectangle filling `parent`.
engine::RectTransform& Fill(engine::Scene& scene, const std::string& name, engine::GameObject* parent);

// A sprite by resource path (none: a plain colour); a non-zero border slices it.
engine::Image* AddImage(engine::GameObject& object, const char* sprite, engine::Color color = engine::Color::White(),
                        engine::Vec4 border = engine::Vec4(0.0f));
engine::Text* AddText(engine::GameObject& object, std::string text, int fontSize, engine::Color color,
                      engine::FontStyle style = engine::FontStyle::Bold,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A text that can grow (a count, a number, a message): kept on its lines and shrunk, down to `minSize`, until
// it fits its rectangle.
engine::Text* ShrinkToFit(engine::Text* text, int minSize);
// A button on the object's image.
engine::Button* AddButton(engine::GameObject& object);

}  // namespace ui
