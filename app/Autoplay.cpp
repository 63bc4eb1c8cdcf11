/*
 * Steps the app frame by frame through up to the requested number of levels and gathers the
 * results as JSON. Each round puts a fresh bot object into the scene, runs frames until the level
 * is passed or given up, then lets the money and next-level bots act, in that order. Those two
 * live for the whole run, so their counters add up over the levels. A failure ends the loop early,
 * but the report is still filled with what was played.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <numeric>

#include "app/AutoplayBot.h"
#include "app/MoneyBot.h"
#include "app/NextLevelBot.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/core/GameObject.h"
#include "game/Cube.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"

namespace mosaic {

nlohmann::json Summary(std::vector<double> values) {
  if (values.empty()) return {{"mean", 0.0}, {"p50", 0.0}, {"max", 0.0}};
  // Both the middle element and back() rely on this order; the caller's series keeps its own, as
  // the vector is a copy. With an even count p50 is the upper middle: 1, 2, 3, 10 gives 3.
  std::sort(values.begin(), values.end());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  return {{"mean", mean}, {"p50", values[values.size() / 2]}, {"max", values.back()}};
}

AutoplayResult RunAutoplay(engine::App& app, int levels, double capSeconds, const StepTimes& steps,
                           const std::string& payoutAccount) {
  AutoplayResult result;
  MoneyBot money(app, payoutAccount);
  NextLevelBot next(app);
  std::vector<double> builds;
  nlohmann::json played = nlohmann::json::array();
  app.Frame();  // first updates: the stored level is built
  builds.push_back(LevelManager::Instance()->GetLevelGenerator()->lastBuildMilliseconds());
  int passed = 0;
  bool failed = false;
  while (passed < levels && !app.quitRequested()) {
    GameManager* game = GameManager::Instance();
    const int level = GameManager::currentLevel;
    const int cubes = game->totalCubeCount();
    // The bot plays one level: it lifts its finger when the level is passed and comes back for the next
    // one once the way there is clear.
    engine::GameObject* bot = app.scene().CreateObject("AutoplayBot");
    bot->AddComponent<AutoplayBot>();
    const double started = engine::Time::time();
    while (game->GetStatus() != GameStatus::LevelPassed && engine::Time::time() - started < capSeconds &&
           !app.quitRequested())
      app.Frame();
    const double seconds = engine::Time::time() - started;
    // Destroying the bot also lifts a finger it still holds, which matters after a timeout.
    app.scene().Destroy(bot);
    // The loop also ends on the cap or a quit, so the status decides: a pass in the very frame
    // that reaches the cap still counts.
    if (game->GetStatus() != GameStatus::LevelPassed) {
      const int left = game->totalCubeCount() - game->collectCubeCount();
      engine::log::Error("autoplay: level {} not finished within {} s, {} cubes left", level, capSeconds, left);
      for (Cube* cube : LevelManager::Instance()->GetLevelGenerator()->GetUnFillCubeList()) {
        const engine::Vec3 p = cube->transform().position();
        engine::log::Debug("autoplay: left over cube at ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
      }
      played.push_back({{"level", level}, {"cubes", cubes}, {"sim_seconds", seconds}, {"passed", false},
                        {"cubes_left", left}});
      failed = true;
      break;
    }
    engine::log::Info("autoplay: level {} passed: {} cubes in {:.1f} s", level, cubes, seconds);
    played.push_back({{"level", level}, {"cubes", cubes}, {"sim_seconds", seconds}, {"passed", true}});
    ++passed;
    app.RunFrames(30);  // the result screen shows a moment before next is pressed
    money.AfterLevelPassed();
    if (!next.PressNext()) {
      failed = true;
      break;
    }
    // One build precedes the loop and one follows each successful NEXT, so three levels played
    // through give four samples.
    builds.push_back(LevelManager::Instance()->GetLevelGenerator()->lastBuildMilliseconds());
  }
  // A quit between levels leaves failed unset, so the count is checked as well.
  result.allPassed = !failed && passed == levels;
  result.report = {{"levels", played},
                   {"physics_step_ms", Summary(steps.milliseconds)},
                   {"level_build_ms", Summary(builds)},
                   {"boxes_offered", money.boxesOffered()},
                   {"boxes_opened", money.boxesOpened()},
                   {"withdrawals", money.withdrawals()},
                   {"interstitials", next.interstitials()},
                   {"rating_prompts", next.ratingPrompts()}};
  return result;
}

}  // namespace mosaic
