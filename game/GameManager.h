#pragma once
// The session's state machine: builds the stored level, starts play on the first touch, counts the cubes
// that settle in grooves, passes the level on the last one, and restarts or moves on when asked.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Material.h"
#include "game/GameStatus.h"
#include "game/MonoSingleton.h"
#include "game/StrageData.h"

class BoardFitter;
class PlayerController;

class GameManager : public MonoSingleton<GameManager> {
 public:
  static inline int currentLevel = 1;

  // Scene content.
  engine::Ref<engine::GameObject> cubeParent;
  engine::Ref<engine::GameObject> groovesParent;
  engine::Ref<PlayerController> player;
  engine::Ref<engine::MeshRenderer> planeMeshRenderer;
  // Frames each level built for its own picture and tower; may be absent.
  engine::Ref<BoardFitter> boardFitter;

  StrageData strageData{1, 1, 100};

  void Awake() override;
  void Start() override { CreateSetup(); }

  void StartGame();
  void CollectCube();
  void LevelPassed();
  void NextLevel();
  void Restart();
  void Reset();
  void CreateSetup();
  void ChangeColor();
  std::shared_ptr<engine::Material> GetLevelPlaneMaterial() const;
  GameStatus GetStatus() const { return m_gameStatus; }
  bool IsPlaying() const { return m_gameStatus == GameStatus::Playing; }

  // Strategy completion: takes "begin", "interval" and "rate" from the first "insstrategy" item's
  // "insstrategy" variable. Any record with business_code / variables{var_key, var_value} will do.
  template <class Items>
  void OnFetchStrategy(bool success, const Items& items) {
    if (!success) return;
    for (const auto& item : items) {
      if (item.business_code != "insstrategy") continue;
      for (const auto& variable : item.variables)
        if (variable.var_key == "insstrategy") {
          ApplyStrategyValue(variable.var_value);
          return;
        }
      return;
    }
  }
  // Parses a JSON object of integers; anything else changes no field.
  void ApplyStrategyValue(std::string_view json);

  int collectCubeCount() const { return m_collectCubeCount; }
  int totalCubeCount() const { return m_totalCubeCount; }

 private:
  GameStatus m_gameStatus = GameStatus::Idle;
  int m_collectCubeCount = 0;
  int m_totalCubeCount = 0;
};
