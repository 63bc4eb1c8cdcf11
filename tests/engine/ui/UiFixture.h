/*
 * Gives interface tests a small world they can drive by hand. Tests build rectangles under the
 * canvas with Rect and Box, then advance time through the app; the pointer helpers feed in an
 * event and run a frame, so its effects can be checked on return. Screen and reference resolution
 * are both 720x1280, which makes one canvas unit one screen pixel until a test changes the screen
 * size.
 */
#pragma once
// A headless app with input and the interface hooked in, one scaled canvas and an event system.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSubsystem.h"

namespace uitest {

using engine::Vec2;

class UiFixture : public ::testing::Test {
 public:
  UiFixture() {
    engine::Camera::SetScreenSize(720, 1280);
    app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app.AddSubsystem(std::make_unique<engine::UiSubsystem>());
    events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
  }
  // The screen size is static and outlives the fixture, so a test that changed it must not pass it
  // on.
  ~UiFixture() override { engine::Camera::SetScreenSize(720, 1280); }

  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* go = scene.CreateObject(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->SetSortingOrder(sortingOrder);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({720, 1280});
    return c;
  }

  // A rectangle with fixed anchors at `anchor`, pivot in the middle.
  engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    engine::GameObject* go = scene.CreateObject(name, &parent->transform());
    auto& rect = engine::RectTransform::Of(*go);
    // With both anchors at one point the size delta is the full size; with anchors apart it would
    // be added to the span between them.
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return &rect;
  }
  engine::Image* Box(engine::GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    return Rect(parent, name, {0.5f, 0.5f}, position, size)->gameObject().AddComponent<engine::Image>();
  }

  // Screen pixels from the canvas centre (720x1280: the centre is 360, 640).
  static Vec2 Screen(Vec2 fromCentre) { return Vec2(360, 640) + fromCentre; }
  void Press(Vec2 p, int finger = 0) {
    engine::Input::PointerDown(finger, p);
    app.Frame();
  }
  void Move(Vec2 p, int finger = 0) {
    engine::Input::PointerMove(finger, p);
    app.Frame();
  }
  void Release(Vec2 p, int finger = 0) {
    engine::Input::PointerUp(finger, p);
    app.Frame();
  }
  // Down and up arrive in separate frames, so a click takes two.
  void Click(Vec2 p) {
    Press(p);
    Release(p);
  }

  engine::App app{engine::AppConfig{}};
  // Initialised from app, so it must stay declared after it.
  engine::Scene& scene = app.scene();
  // Both point at components of scene objects; the fixture does not delete them.
  engine::EventSystem* events = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
