#pragma once
// Plays levels through the same input a finger gives: it presses on the collector, then drags the pointer
// over the screen points of where it wants the collector to go. It never moves a cube itself.
// First it drives through the tower so it spills over the picture; while many cubes are left it drives up
// lanes that push the pile into the lowest empty grooves; the last cubes it pushes one at a time. A press the
// system takes back (the window lost focus) it makes again on the collector, as a player puts the finger back.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/BoardRect.h"

class Cube;
class CubeGroove;

namespace engine {
class Camera;
}

namespace mosaic {

class AutoplayBot : public engine::Component {
 public:
  void Update() override;
  void OnDestroy() override;
  bool holding() const { return m_holding; }

 private:
  struct Job {
    engine::Ref<Cube> cube;
    engine::Ref<CubeGroove> groove;
    double startedAt = 0.0;
    bool pushing = false;
  };
  void PlanSweep();
  // Lanes pushing the pile up into the lowest empty grooves; false when no lane is worth driving.
  bool PlanLanes();
  engine::Vec3 NextTarget(const engine::Vec3& collector);
  std::optional<Job> PickJob(const engine::Vec3& collector);
  engine::Vec3 Clamp(engine::Vec3 p) const;
  // The board of the level about to be played, as its BoardFitter sized it.
  void ReadBoard();
  void Drag(const engine::Vec3& worldTarget);
  // How far ahead of the collector, along `heading`, the finger must be to leave the drag's dead zone
  // behind on the screen, with a margin.
  float BeyondDeadZone(const engine::Vec3& at, const engine::Vec3& heading) const;
  // Puts the finger down on the collector.
  void Press(const engine::Camera& camera, const engine::Vec3& collector);

  BoardRect m_board;  // inside the rims
  BoardRect m_reach;  // where the collector's centre may go
  float m_planeHeight = 0.2f;
  float m_pushBehind = 0.58f;  // collector centre behind the cube when a push starts
  bool m_holding = false;
  struct Waypoint {
    engine::Vec3 at{0.0f};
    bool travel = false;  // nothing to push on the way: go fast
  };
  std::vector<Waypoint> m_sweep;
  size_t m_sweepIndex = 0;
  size_t m_waypointIndex = static_cast<size_t>(-1);
  double m_waypointSince = 0.0;
  int m_collectedAtLanes = 0;
  int m_laneRounds = 0;
  double m_laneRoundStartedAt = 0.0;
  int m_collectedSeen = 0;
  double m_lastClaimAt = 0.0;
  std::optional<Job> m_job;
  std::vector<std::pair<engine::Ref<Cube>, double>> m_resting;  // cubes to leave alone for a while
  engine::Vec2 m_lastPointer{0.0f};
  engine::Vec3 m_finger{0.0f};  // where the bot's finger holds the collector, on the ground
};

}  // namespace mosaic
