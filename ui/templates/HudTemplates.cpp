#include "ui/templates/HudTemplates.h"

#include <cmath>

#include "engine/resources/Resources.h"
#include "engine/ui/UiTweens.h"
#include "ui/RiseText.h"
#include "ui/TweenAnimation.h"
#include "ui/templates/UiBuild.h"

namespace ui {
namespace {

constexpr int kFlyCoins = 10;
constexpr float kCoinSize = 58.0f;
constexpr float kSpread = 0.35f;  // seconds the coins take to burst out

engine::GameObject* BuildFlyCoin(engine::Scene& scene, engine::Transform* parent) {
  engine::RectTransform& root = Rect(scene, "FlyCoin", parent ? &parent->gameObject() : nullptr, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (int i = 0; i < kFlyCoins; ++i) {
    engine::RectTransform& coin = Rect(scene, "Coin", &root.gameObject(), {0.5f, 0.5f}, {0, 0}, {kCoinSize, kCoinSize});
    AddImage(coin.gameObject(), "Textures/UI/Coin")->SetRaycastTarget(false);
  }
  auto* burst = root.gameObject().AddComponent<TweenAnimation>();
  burst->build = [](engine::GameObject& object, engine::Sequence& sequence) {
    int index = 0;
    for (engine::Transform* child : object.transform().children()) {
      // A ring of coins at uneven distances, so the burst looks scattered but is the same every time.
      const float angle = 6.2831853f * static_cast<float>(index) / kFlyCoins + 0.4f;
      const float distance = 90.0f + 45.0f * static_cast<float>((index * 7) % 3);
      auto& rect = engine::RectTransform::Of(child->gameObject());
      rect.SetAnchoredPosition({0, 0});
      child->SetLocalScale(engine::Vec3(0.2f));
      engine::Tween out = engine::UiTweens::AnchorPos(rect, {std::cos(angle) * distance, std::sin(angle) * distance}, kSpread);
      out.SetEase(engine::Ease::OutBack);
      engine::Tween grow = engine::Tweens::Scale(*child, engine::Vec3(1.0f), kSpread);
      grow.SetEase(engine::Ease::OutBack);
      if (index == 0) sequence.Append(out);
      else sequence.Join(out);
      sequence.Join(grow);
      ++index;
    }
  };
  return &root.gameObject();
}

engine::GameObject* BuildRiseText(engine::Scene& scene, engine::Transform* parent) {
  // As wide as the button it rises from, at most: a long message shrinks rather than spill past the panel.
  engine::RectTransform& rect = Rect(scene, "RiseText", parent ? &parent->gameObject() : nullptr, {0.5f, 0.5f}, {0, 40}, {280, 64});
  engine::GameObject& object = rect.gameObject();
  // Red, so it reads over the white panels and over the board alike.
  ShrinkToFit(AddText(object, "", 32, {0.88f, 0.16f, 0.22f, 1.0f}), 16);
  auto* rise = object.AddComponent<RiseText>();
  auto* animation = object.AddComponent<TweenAnimation>();
  animation->build = [](engine::GameObject& target, engine::Sequence& sequence) {
    auto& r = engine::RectTransform::Of(target);
    engine::Tween up = engine::UiTweens::AnchorPosY(r, r.anchoredPosition().y + 120.0f, 1.0f);
    up.SetEase(engine::Ease::OutQuad);
    sequence.Append(up);
    if (auto* text = target.GetComponent<engine::Text>()) {
      engine::Tween fade = engine::UiTweens::Fade(*text, 0.0f, 0.4f);
      fade.SetDelay(0.6f);
      sequence.Join(fade);
    }
  };
  engine::Ref<RiseText> owner = rise;
  animation->onEnd.Subscribe([owner] {
    if (RiseText* r = owner.Get()) r->PlayAnimationComplete();
  });
  return &object;
}

}  // namespace

void RegisterHudTemplates() {
  engine::Resources::RegisterPrefab("Prefabs/UI/FlyCoin", BuildFlyCoin);
  engine::Resources::RegisterPrefab("Prefabs/UI/RiseText", BuildRiseText);
}

}  // namespace ui
