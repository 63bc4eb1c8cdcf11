/*
 * Drives the screen scaler and two pointer controllers in a small scene with a camera, an input
 * plane and no gravity. Pointer events are given in screen pixels and take effect when Step runs a
 * frame, so the tests alternate the two and then read positions or velocities. The camera looks
 * down with world +z as its up direction, so a move to the right on the screen is +x in the world
 * and a move up is +z.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/OldInputController.h"
#include "ui/PlayerController1.h"
#include "ui/ScreenScaler.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// One physics step per frame, a camera looking straight down on an input plane.
class ControllerTest : public ::testing::Test {
 protected:
  // The screen size is static and is set first, so that pixel positions mean the same in each
  // test. World gravity is zero, so a body moves only by what a controller does to it.
  ControllerTest() {
    engine::Camera::SetScreenSize(720, 1280);
    app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app.AddSubsystem(std::make_unique<engine::PhysicsWorld>(engine::PhysicsSettings{Vec3(0.0f)}));
    planeLayer = engine::Layers::Register("InputPlane");
    auto* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    camera->transform().SetPosition({0, 10, 0});
    camera->transform().SetRotation(engine::LookRotation({0, -1, 0}, {0, 0, 1}));
    auto* plane = scene.CreateObject("InputPlane");
    plane->SetLayer(planeLayer);
    plane->transform().SetLocalScale({100, 0.02f, 100});
    plane->AddComponent<engine::BoxCollider>();
  }
  // A test may have left another screen size behind, and it would carry over to later tests in the
  // process.
  ~ControllerTest() override { engine::Camera::SetScreenSize(720, 1280); }
  // Frames of 0.02 s give the single physics step per frame, so tests can count steps by calls of
  // Step.
  static engine::AppConfig OneStepPerFrame() {
    engine::AppConfig config;
    config.frameTime = 0.02f;
    return config;
  }
  void Step() { app.Frame(); }

  // Must stay above scene, which is bound to this app while the members are initialised in order.
  engine::App app{OneStepPerFrame()};
  engine::Scene& scene = app.scene();
  int planeLayer = 0;
};

// The taller case by numbers: 1440/720 is 2.0 and 1280/720 is about 1.778. The excess of 0.222,
// divided by 0.38 and times 10, adds about 5.85 degrees, so 60 becomes about 65.85. The match also
// drops from 1 to 0.
TEST_F(ControllerTest, ScreenScalerWidensTheViewOnlyOnTallerScreens) {
  struct Case {
    int width, height;
    float match, fieldOfView;
  } cases[] = {
      {720, 1280, 1.0f, 60.0f},                                         // the reference shape itself
      {1280, 720, 1.0f, 60.0f},                                         // wider
      {720, 1440, 0.0f, 60.0f + (2.0f - 1280.0f / 720.0f) / 0.38f * 10.0f},  // taller
      {1000, 1500, 1.0f, 60.0f},                                        // 1.5: wider than the reference
  };
  for (const Case& c : cases) {
    engine::Camera::SetScreenSize(c.width, c.height);
    engine::Camera* camera = engine::Camera::main();
    // All cases share one camera, so the widening from the taller case has to be undone before the
    // next.
    camera->SetFieldOfView(60.0f);
    auto* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({720, 1280});
    scaler->SetMatchWidthOrHeight(1.0f);
    // Added last, since the checks follow without a frame: the scaler works while it is being
    // added and needs the screen size, camera and canvas scaler in place by then.
    canvas->AddComponent<ScreenScaler>();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.match) << c.width << "x" << c.height;
    EXPECT_NEAR(camera->fieldOfView(), c.fieldOfView, 1e-4f) << c.width << "x" << c.height;
    scene.DestroyImmediate(canvas);
  }
}

TEST_F(ControllerTest, OldInputControllerLetsSmallMovesAddUpBeforeFollowing) {
  auto* target = scene.CreateObject("Target");
  auto* controller = scene.CreateObject("Drag")->AddComponent<OldInputController>();
  controller->inputHitLayer = engine::Layers::GetMask("InputPlane");
  controller->targetTransform = target;
  Step();
  engine::Input::PointerDown(0, {360, 640});
  Step();
  engine::Input::PointerMove(0, {368, 640});
  Step();
  EXPECT_EQ(target->transform().position(), Vec3(0.0f)) << "8 pixels stay within the dead zone";
  // This move is again 8 pixels, but 16 from the press at 360. If the reference crept along with
  // each small move, the target would never start.
  engine::Input::PointerMove(0, {376, 640});
  Step();
  const Vec3 moved = target->transform().position();
  EXPECT_GT(glm::length(moved), 0.0f) << "16 pixels from the reference: the target follows";
  const Vec3 fingerTravel = controller->PointUnderFinger() - Vec3(0.0f, moved.y, 0.0f);
  // The press was at the screen's centre, under the camera at x = 0, so the x of the point under
  // the finger is already its travel.
  EXPECT_NEAR(moved.x, 0.7f * (controller->PointUnderFinger().x - 0.0f), 1e-3f) << "by 70 % of the finger's travel";
  EXPECT_NEAR(fingerTravel.z, 0.0f, 1e-3f);
  EXPECT_GT(glm::dot(target->transform().forward(), Vec3(1, 0, 0)), 0.0f) << "it turns towards where it goes";
  engine::Input::PointerUp(0, {376, 640});
  Step();
  engine::Input::PointerMove(0, {500, 640});
  Step();
  EXPECT_EQ(target->transform().position(), moved) << "nothing moves without a finger";
}

// The press is at y = 640. 665 is 25 pixels away and inside the limit, 680 is 40 away and beyond
// it.
TEST_F(ControllerTest, PlayerController1SteersOnlyBeyondThirtyPixels) {
  auto* puck = scene.CreateObject("Puck");
  puck->transform().SetPosition({0, 3, 0});
  auto* body = puck->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  puck->AddComponent<engine::BoxCollider>();
  auto* controller = puck->AddComponent<PlayerController1>();
  controller->movementSpeed = 4.0f;
  Step();
  engine::Input::PointerDown(0, {360, 640});
  Step();
  engine::Input::PointerMove(0, {360, 665});
  Step();
  // A second frame gives wrong steering time to reach the body and show up.
  Step();
  EXPECT_EQ(body->velocity(), Vec3(0.0f)) << "25 pixels from the press: no steering";
  engine::Input::PointerMove(0, {360, 680});
  Step();
  Step();
  EXPECT_GT(body->velocity().z, 0.0f) << "40 pixels up the screen: the body heads forward";
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);
  // movementSpeed is the speed at a move direction of length 1; a shorter direction gives
  // proportionally less.
  EXPECT_NEAR(glm::length(body->velocity()), 4.0f * glm::length(controller->moveDirection()), 1e-3f);
  const float speed = glm::length(body->velocity());
  engine::Input::PointerUp(0, {360, 680});
  Step();
  // The margin of 0.2 allows for a small loss in the one step since the release, but not for a
  // stop.
  EXPECT_NEAR(glm::length(body->velocity()), speed, 0.2f) << "on release the body coasts";
}

}  // namespace
