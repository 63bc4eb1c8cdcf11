#include "app/AutoplayBot.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "game/Cube.h"
#include "game/BoardFitter.h"
#include "game/CubeGroove.h"
#include "game/GameManager.h"
#include "game/InputController.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"

namespace mosaic {
namespace {

constexpr float kFingerAhead = 0.1f;     // world units; some 20 pixels near the board's middle
constexpr float kDeadZonesAhead = 2.0f;  // and at least this many of the drag's dead zones on screen
constexpr float kPushClearance = 0.2f;   // the collector's edge behind the cube's centre when a push starts
constexpr float kArrive = 0.18f;         // close enough to a way point
constexpr double kJobSeconds = 5.0;      // a push that takes longer is given up
constexpr double kRestSeconds = 6.0;     // and that cube is left alone this long
constexpr float kSweepCarrot = 2.2f;     // how far ahead of the collector its target runs
constexpr float kPushCarrot = 0.9f;
constexpr float kPushLeadFar = 1.0f;     // how far ahead of the cube a push aims while the groove is far
constexpr float kPushSteer = 2.0f;       // how hard a push leans back onto the cube's line
constexpr float kApproachCarrot = 2.5f;
constexpr float kTravelCarrot = 4.5f;
constexpr float kTravelArrive = 1.0f;
constexpr float kLaneWidth = 0.62f;
constexpr int kLanesWhileMoreThan = 24;
constexpr double kSingleCubeSeconds = 3.0;  // about what pushing one cube into a groove takes
constexpr double kLaneQuietSeconds = 12.0;  // a lane round with no cube claimed for this long is over
constexpr double kWaypointSeconds = 2.0;
constexpr float kRimInset = 0.25f;   // rim lanes run this far inside a side rim
constexpr float kRimStrip = 0.55f;   // and gather the cubes this close to it
constexpr float kRowWeight = 0.5f;   // a rim lane prefers grooves near its side over those near its cubes' rows


engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

// A target at most `reach` ahead on the way to `goal`: the collector then moves at a steady, moderate
// speed instead of flinging what it meets.
engine::Vec3 Carrot(const engine::Vec3& from, const engine::Vec3& goal, float reach) {
  engine::Vec3 d = Flat(goal) - from;
  float length = glm::length(d);
  return length <= reach ? Flat(goal) : from + d / length * reach;
}

}  // namespace

engine::Vec3 AutoplayBot::Clamp(engine::Vec3 p) const {
  // The collector floats over the rims out to their outer edge, so it can get behind a cube lying against one.
  p = m_reach.Clamp(p);
  p.y = m_planeHeight;
  return p;
}

void AutoplayBot::ReadBoard() {
  if (BoardFitter* fitter = GameManager::Instance()->boardFitter.Get()) {
    m_board = fitter->inside();
    m_reach = fitter->reach();
    m_planeHeight = fitter->planeHeight;
    m_pushBehind = fitter->collectorRadius() + kPushClearance;
  }
}

void AutoplayBot::Drag(const engine::Vec3& worldTarget) {
  // The bot thinks in targets, as the collector's speed rule alone would follow them: its finger moves towards
  // the target at the speed that rule gives for the distance, and the drag keeps the collector under the
  // finger. It stays no farther ahead than the drag turns into that target, so a push into a heap pushes as
  // hard as the target asks, not as hard as the drag's gain would make it.
  PlayerController* collector = GameManager::Instance()->player.Get();
  InputController* input = InputController::Instance();
  if (!collector) return;
  const engine::Vec3 at = Flat(collector->transform().position());
  const engine::Vec3 target = Flat(Clamp(worldTarget));
  const float distance = glm::length(target - at);
  const float speed = std::min(PlayerController::kFullSpeed, distance / collector->_maxSpeedAtDistance * PlayerController::kFullSpeed);
  const engine::Vec3 toTarget = target - m_finger;
  const float step = speed * engine::Time::deltaTime();
  m_finger = glm::length(toTarget) > step ? m_finger + glm::normalize(toTarget) * step : target;
  // At least past the finger's dead zone ahead, so a short way is not lost in it. Far up the board a world
  // unit takes fewer pixels, so that is measured on the screen.
  if (const engine::Vec3 lead = m_finger - at; glm::length(lead) > 1e-4f) {
    const engine::Vec3 heading = glm::normalize(lead);
    const float ahead = std::max({distance / std::max(input->dragGain, 1.0f), kFingerAhead, BeyondDeadZone(at, heading)});
    if (glm::length(lead) > ahead) m_finger = at + heading * ahead;
  }
  const engine::Vec2 screen = input->PointerFor(engine::Vec3(m_finger.x, m_planeHeight, m_finger.z));
  const engine::Vec2 size = engine::Camera::ScreenSize();
  engine::Vec2 p(std::clamp(screen.x, 1.0f, size.x - 1.0f), std::clamp(screen.y, 1.0f, size.y - 1.0f));
  if (p != m_lastPointer) engine::Input::PointerMove(0, p);
  m_lastPointer = p;
}

float AutoplayBot::BeyondDeadZone(const engine::Vec3& at, const engine::Vec3& heading) const {
  const InputController* input = InputController::Instance();
  const engine::Vec3 from(at.x, m_planeHeight, at.z);
  const float pixels = glm::length(input->PointerFor(from + heading * kFingerAhead) - input->PointerFor(from));
  if (pixels <= 0.0f) return kFingerAhead;
  return kFingerAhead * kDeadZonesAhead * InputController::DeadZone() / pixels;
}

void AutoplayBot::PlanSweep() {
  m_sweep.clear();
  m_sweepIndex = 0;
  LevelGenerator* generator = LevelManager::Instance()->GetLevelGenerator();
  if (!generator || generator->GetCubeList().empty()) return;
  // Drive through the tower towards the picture so it topples over the grooves, then back out.
  engine::Vec3 tower(0.0f);
  for (Cube* cube : generator->GetCubeList()) tower += Flat(cube->transform().position());
  tower /= static_cast<float>(generator->GetCubeList().size());
  m_sweep.push_back({tower + engine::Vec3(0, 0, 1.6f), false});
  m_sweep.push_back({tower - engine::Vec3(0, 0, 1.0f), true});
}

bool AutoplayBot::PlanLanes() {
  m_sweep.clear();
  m_sweepIndex = 0;
  LevelGenerator* generator = LevelManager::Instance()->GetLevelGenerator();
  std::vector<engine::Vec3> grooves;
  for (CubeGroove* groove : generator->GetUnFillRooveList())
    if (!groove->IsFilled()) grooves.push_back(Flat(groove->GetCenterPosition()));
  std::vector<engine::Vec3> cubes;
  for (Cube* cube : generator->GetUnFillCubeList())
    if (cube->IsNotBeFilled()) cubes.push_back(Flat(cube->transform().position()));
  if (grooves.empty() || cubes.empty()) return false;
  float minX = std::numeric_limits<float>::max(), maxX = -minX;
  for (const auto& g : grooves) {
    minX = std::min(minX, g.x);
    maxX = std::max(maxX, g.x);
  }
  // Lanes start behind the near rim, behind the cubes lying against it. The collector gets back there
  // round the outside of the rims, leaving the board near the far rim where few cubes lie: a cube is
  // only ever pushed away from a rim, never into one.
  const float bottom = m_reach.minZ;
  const float outsideLeft = m_reach.minX, outsideRight = m_reach.maxX;
  const float exitZ = m_board.maxZ - 0.45f;
  auto lane = [&](engine::Vec3 from, engine::Vec3 to) {
    const float outside = to.x < (m_board.minX + m_board.maxX) * 0.5f ? outsideLeft : outsideRight;
    const float lastX = m_sweep.empty() ? from.x : m_sweep.back().at.x;
    m_sweep.push_back({{lastX, 0, exitZ}, false});
    m_sweep.push_back({{outside, 0, exitZ}, true});
    m_sweep.push_back({{outside, 0, bottom}, true});
    m_sweep.push_back({{from.x, 0, bottom}, true});
    m_sweep.push_back({to, false});
  };
  auto lowestEmpty = [&](float x) {
    float top = std::numeric_limits<float>::max();
    for (const auto& g : grooves)
      if (std::abs(g.x - x) < kLaneWidth * 0.75f) top = std::min(top, g.z);
    return top;
  };
  // Cubes pushed out to the sides go up slanting lanes that end in the picture's outer columns.
  for (int side : {-1, 1}) {
    const float edge = side < 0 ? minX : maxX;
    const float wall = side < 0 ? m_board.minX + 0.3f : m_board.maxX - 0.3f;
    const float top = lowestEmpty(edge);
    if (top == std::numeric_limits<float>::max()) continue;
    for (float x = edge + static_cast<float>(side) * 0.6f; (wall - x) * static_cast<float>(side) >= 0.0f;
         x += static_cast<float>(side) * kLaneWidth) {
      const bool cubesThere = std::any_of(cubes.begin(), cubes.end(), [&](const engine::Vec3& c) {
        return std::abs(c.x - x) < kLaneWidth && c.z < top + 1.0f;
      });
      if (!cubesThere) continue;
      lane({x, 0, bottom}, {edge - static_cast<float>(side) * 0.2f, 0, top + 0.15f});
    }
  }
  // Cubes lying along a side rim, where the picture's columns reach too close for a lane of their own, go up
  // along it to the row of the nearest empty groove, then across into it.
  for (int side : {-1, 1}) {
    const float rim = side < 0 ? m_board.minX : m_board.maxX;
    const float x = rim - static_cast<float>(side) * kRimInset;
    const auto inStrip = [&](const engine::Vec3& c) { return std::abs(c.x - rim) < kRimStrip; };
    float zSum = 0.0f;
    int count = 0;
    for (const auto& c : cubes)
      if (inStrip(c)) {
        zSum += c.z;
        ++count;
      }
    if (count == 0) continue;
    const float zc = zSum / static_cast<float>(count);
    const engine::Vec3* target = &grooves.front();
    float best = std::numeric_limits<float>::max();
    for (const auto& g : grooves) {
      const float cost = std::abs(g.x - x) + kRowWeight * std::abs(g.z - zc);
      if (cost < best) {
        best = cost;
        target = &g;
      }
    }
    const engine::Vec3 across{target->x, 0, target->z};
    if (std::any_of(cubes.begin(), cubes.end(), [&](const engine::Vec3& c) { return inStrip(c) && c.z < across.z; })) {
      lane({x, 0, bottom}, {x, 0, across.z});
      m_sweep.push_back({across, false});
    }
  }
  for (float x = minX; x <= maxX + 1e-3f; x += kLaneWidth) {
    // The lane ends just inside its lowest empty groove; it pays only with a few cubes below that.
    const float top = lowestEmpty(x);
    if (top == std::numeric_limits<float>::max()) continue;
    const bool cubesBelow = std::count_if(cubes.begin(), cubes.end(), [&](const engine::Vec3& c) {
                              return std::abs(c.x - x) < kLaneWidth && c.z < top;
                            }) >= 3;
    if (cubesBelow) lane({x, 0, bottom}, {x, 0, top + 0.15f});
    // Cubes carried past the picture come back down from the far rim into its highest empty groove.
    float high = -std::numeric_limits<float>::max();
    for (const auto& g : grooves)
      if (std::abs(g.x - x) < kLaneWidth * 0.75f) high = std::max(high, g.z);
    const bool cubesAbove = std::any_of(cubes.begin(), cubes.end(), [&](const engine::Vec3& c) {
      return std::abs(c.x - x) < kLaneWidth && c.z > high;
    });
    if (cubesAbove) {
      const float outside = x < (m_board.minX + m_board.maxX) * 0.5f ? outsideLeft : outsideRight;
      m_sweep.push_back({{outside, 0, m_reach.maxZ}, true});
      m_sweep.push_back({{x, 0, m_reach.maxZ}, true});
      m_sweep.push_back({{x, 0, high - 0.15f}, false});
    }
  }
  return !m_sweep.empty();
}

std::optional<AutoplayBot::Job> AutoplayBot::PickJob(const engine::Vec3& collector) {
  LevelGenerator* generator = LevelManager::Instance()->GetLevelGenerator();
  if (!generator) return std::nullopt;
  const double now = engine::Time::time();
  std::erase_if(m_resting, [now](const auto& r) { return !r.first || now > r.second; });
  std::optional<Job> best;
  float bestScore = std::numeric_limits<float>::max();
  for (Cube* cube : generator->GetUnFillCubeList()) {
    if (!cube->IsNotBeFilled()) continue;
    if (std::any_of(m_resting.begin(), m_resting.end(), [cube](const auto& r) { return r.first.Get() == cube; }))
      continue;
    engine::Vec3 c = Flat(cube->transform().position());
    CubeGroove* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (CubeGroove* groove : generator->GetUnFillRooveList()) {
      if (groove->IsFilled()) continue;
      float d = glm::length(Flat(groove->GetCenterPosition()) - c);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = groove;
      }
    }
    if (!nearest) continue;
    float score = glm::length(c - Flat(collector)) * 0.4f + nearestDistance;
    if (score < bestScore) {
      bestScore = score;
      best = Job{cube, nearest, now, false};
    }
  }
  return best;
}

engine::Vec3 AutoplayBot::NextTarget(const engine::Vec3& collector) {
  const engine::Vec3 here = Flat(collector);
  if (m_sweepIndex < m_sweep.size()) {
    const double now = engine::Time::time();
    if (m_sweepIndex != m_waypointIndex) {
      m_waypointIndex = m_sweepIndex;
      m_waypointSince = now;
    }
    // Between two travel way points the collector turns without slowing down: nothing lies out there.
    // A way point blocked by a jam is given up after a while.
    const bool passThrough = m_sweep[m_sweepIndex].travel && m_sweepIndex + 1 < m_sweep.size() &&
                             m_sweep[m_sweepIndex + 1].travel;
    const float arrive = passThrough ? kTravelArrive : kArrive * 2;
    if (glm::length(Flat(Clamp(m_sweep[m_sweepIndex].at)) - here) < arrive || now - m_waypointSince > kWaypointSeconds)
      ++m_sweepIndex;
    const int claimed = GameManager::Instance()->collectCubeCount();
    if (claimed != m_collectedSeen) {
      m_collectedSeen = claimed;
      m_lastClaimAt = now;
    }
    // A lane round that has stopped filling grooves is cut short.
    if (m_laneRounds > 0 && now - std::max(m_lastClaimAt, m_laneRoundStartedAt) > kLaneQuietSeconds)
      m_sweepIndex = m_sweep.size();
    if (m_sweepIndex < m_sweep.size()) {
      const Waypoint& next = m_sweep[m_sweepIndex];
      return Carrot(here, next.at, next.travel ? kTravelCarrot : kSweepCarrot);
    }
    // Lanes again while they still fill grooves: on a big level most cubes land that way.
    GameManager* game = GameManager::Instance();
    const int collected = game->collectCubeCount();
    const int left = game->totalCubeCount() - collected;
    // A round pays while it fills grooves faster than pushing cubes one at a time would.
    const double roundSeconds = engine::Time::time() - m_laneRoundStartedAt;
    const bool paid = m_laneRounds == 0 ||
                      static_cast<double>(collected - m_collectedAtLanes) * kSingleCubeSeconds >= roundSeconds;
    engine::log::Debug("autoplay: {:.0f} s, {} cubes left, lane round {} {}", engine::Time::time(), left, m_laneRounds,
                       paid ? "paid" : "did not pay");
    if (left > kLanesWhileMoreThan && paid && m_laneRounds < 12 && PlanLanes()) {
      ++m_laneRounds;
      m_collectedAtLanes = collected;
      m_laneRoundStartedAt = engine::Time::time();
      return Carrot(here, m_sweep.front().at, kTravelCarrot);
    }
    m_sweep.clear();
  }
  const double now = engine::Time::time();
  if (m_job && (!m_job->cube || !m_job->cube->IsNotBeFilled() || !m_job->groove || m_job->groove->IsFilled())) {
    engine::log::Debug("autoplay: job over after {:.1f} s ({})", now - m_job->startedAt,
                       m_job->cube && !m_job->cube->IsNotBeFilled() ? "cube claimed" : "groove taken");
    m_job.reset();
  }
  if (m_job && now - m_job->startedAt > kJobSeconds) {
    m_resting.emplace_back(m_job->cube, now + kRestSeconds);
    m_job.reset();
  }
  if (!m_job) m_job = PickJob(collector);
  if (!m_job) return here;

  const engine::Vec3 c = Flat(m_job->cube->transform().position());
  const engine::Vec3 g = Flat(m_job->groove->GetCenterPosition());
  engine::Vec3 dir = g - c;
  if (glm::length(dir) < 1e-4f) return c;
  dir = glm::normalize(dir);
  const engine::Vec3 behind = c - dir * m_pushBehind;
  const float along = glm::dot(here - c, dir);  // negative: behind the cube
  const float lateral = glm::length((here - c) - dir * along);
  // While pushing, the collector keeps to the line from the groove through the cube: a round collector
  // pushing off that line sends the cube sideways, so the aim leans back across the line by the offset.
  const auto push = [&]() {
    const engine::Vec3 side(-dir.z, 0.0f, dir.x);
    const float offset = glm::dot(here - c, side);
    // Faster while the groove is far; slow at the end, so the cube does not roll past it.
    const float lead = std::clamp(glm::length(g - c) * 0.5f, 0.25f, kPushLeadFar);
    return Carrot(here, c + dir * lead - side * offset * kPushSteer, kPushCarrot + lead);
  };
  if (m_job->pushing) {
    // Lost it: the cube slid off the collector's line.
    if (along > -0.1f || lateral > 0.22f) m_job->pushing = false;
    else return push();
  }
  if (glm::length(behind - here) < kArrive) {
    m_job->pushing = true;
    return push();
  }
  // Go round the cube rather than through it when it stands between the collector and its push point;
  // where the way round runs past the board's edge, as far as the edge goes and then straight on.
  if (along > -m_pushBehind * 0.6f && glm::length(here - c) < m_pushBehind + 0.6f) {
    engine::Vec3 side(-dir.z, 0.0f, dir.x);
    if (glm::dot(here - c, side) < 0.0f) side = -side;
    const engine::Vec3 round = Flat(Clamp(c + side * (m_pushBehind + 0.1f) - dir * m_pushBehind));
    if (glm::length(round - here) > kArrive) return Carrot(here, round, kApproachCarrot);
  }
  return Carrot(here, behind, kApproachCarrot);
}

void AutoplayBot::Press(const engine::Camera& camera, const engine::Vec3& collector) {
  m_lastPointer = engine::Vec2(camera.WorldToScreenPoint(collector));
  engine::Input::PointerDown(0, m_lastPointer);
  m_holding = true;
  m_finger = Flat(collector);
}

void AutoplayBot::OnDestroy() {
  // The finger lifts with the bot: nothing stays pressed for whoever taps next.
  if (m_holding) engine::Input::PointerUp(0, m_lastPointer);
  m_holding = false;
}

void AutoplayBot::Update() {
  GameManager* game = GameManager::Instance();
  PlayerController* collector = game->player.Get();
  engine::Camera* camera = engine::Camera::main();
  if (!collector || !camera) return;
  const GameStatus status = game->GetStatus();
  if (status == GameStatus::Idle && game->totalCubeCount() > 0 && !m_holding) {
    Press(*camera, collector->transform().position());
    ReadBoard();
    PlanSweep();
    m_laneRounds = 0;
    m_collectedAtLanes = 0;
    m_collectedSeen = 0;
    m_lastClaimAt = engine::Time::time();
    m_job.reset();
    m_resting.clear();
    return;
  }
  if (status != GameStatus::Playing) {
    if (m_holding) engine::Input::PointerUp(0, m_lastPointer);
    m_holding = false;
    return;
  }
  if (!engine::Input::GetMouseButton(0)) {
    engine::log::Debug("autoplay: the press was taken back; pressing the collector again");
    Press(*camera, collector->transform().position());
    return;
  }
  const engine::Vec3 target = NextTarget(collector->transform().position());
  Drag(target);
  if (engine::Time::frameCount() % 30 == 0 && m_job && m_job->cube && m_job->groove) {
    const engine::Vec3 at = collector->transform().position();
    const engine::Vec3 c = m_job->cube->transform().position();
    const engine::Vec3 g = m_job->groove->GetCenterPosition();
    engine::log::Debug("autoplay: at ({:.2f}, {:.2f}) aim ({:.2f}, {:.2f}) cube ({:.2f}, {:.2f}, {:.2f}) groove ({:.2f}, {:.2f}){}",
                       at.x, at.z, target.x, target.z, c.x, c.y, c.z, g.x, g.z, m_job->pushing ? " pushing" : "");
  }
}

}  // namespace mosaic
