#pragma once
// A headless app stepping physics once per frame, with helpers for the game's kind of objects: cubes of
// edge 0.18, a board, trigger boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Writes down every physics call its object receives, as "Trigger:<other>" or "Collision:<other>".
class ContactLog : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override { calls.push_back("Trigger:" + other.gameObject().name()); }
  void OnCollisionEnter(const engine::Collision& collision) override {
    calls.push_back("Collision:" + collision.gameObject->name());
    last = collision;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
  std::vector<std::string> calls;
  engine::Collision last;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  static engine::AppConfig OneStepPerFrame() {
    engine::AppConfig config;
    config.frameTime = 0.02f;
    return config;
  }

  engine::App app{OneStepPerFrame()};
  engine::PhysicsWorld& world = app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  engine::Scene& scene = app.scene();

  void Steps(int count) { app.RunFrames(count); }

  engine::GameObject* Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& scale) {
    engine::GameObject* object = scene.CreateObject(name);
    object->transform().SetPosition(position);
    object->transform().SetLocalScale(scale);
    object->AddComponent<ContactLog>();
    object->AddComponent<engine::BoxCollider>();
    return object;
  }
  // A cube of edge 0.18 under physics, its box collider in local units.
  engine::GameObject* Cube(const std::string& name, const engine::Vec3& position) {
    engine::GameObject* object = Box(name, position, engine::Vec3(0.18f));
    object->AddComponent<engine::Rigidbody>();
    return object;
  }
  // A static board whose top face is at y = 0.
  engine::GameObject* Board(const std::string& name = "Board") {
    return Box(name, engine::Vec3(0.0f, -0.1f, 0.0f), engine::Vec3(20.0f, 0.2f, 20.0f));
  }
  engine::GameObject* TriggerBox(const std::string& name, const engine::Vec3& position, const engine::Vec3& size) {
    engine::GameObject* object = Box(name, position, size);
    object->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    return object;
  }
  static engine::Rigidbody& Body(engine::GameObject* object) { return *object->GetComponent<engine::Rigidbody>(); }
  static ContactLog& Log(engine::GameObject* object) { return *object->GetComponent<ContactLog>(); }
};
