/*
 * Wires the demo screen's buttons to SDK calls and writes the answers to an on-screen log. Start
 * subscribes the buttons first and starts the SDK last. Answers that may come late go through a
 * lambda that resolves Main again, so they are ignored once the screen is gone. ShowAdPanel and
 * BackHome are mirror images that swap the two panels.
 */
#include "rewardsdk/services/Main.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ZTBoxView.h"

namespace {

constexpr const char* kEngineVersion = "mosaic-engine 1";

// A button that is not assigned is skipped, which leaves its action unreachable but the rest of
// the screen working.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.Get()) b->onClick().Subscribe(std::move(action));
}

}  // namespace

void Main::Start() {
  s_instance = this;
  Log(std::string("initialized:") + kEngineVersion);
  engine::Ref<Main> self(this);
  auto log = [self](const std::string& text) {
    if (Main* main = self.Get()) main->Log(text);
  };
  OnClick(adButton, [self] {
    if (Main* main = self.Get()) main->ShowAdPanel();
  });
  OnClick(getLoginButton, [] {});
  OnClick(trackButton, [] {
    EventTracker::Track("Tracker_Test");
    TextMap data;
    data["adType"] = "fb";
    data["adId"] = "0123456789";
    EventTracker::Track("KeshLevelAchieved_4", "evet_id_1990", "201", "4253", data);
  });
  // The channel is read at the click, so the log shows the value known at that moment.
  OnClick(channelButton, [log] { log(Net::deviceInfo.channel); });
  OnClick(targetUserButton, [log] { Net::IsMotivate([log](bool member) { log(member ? "目标用户" : "非目标用户"); }); });
  OnClick(loadMStrategyButton,
          [log] { Net::IsMotivateByChannel([log](bool reward) { log(reward ? "激励用户" : "非激励用户"); }); });
  OnClick(boxButton, [] { ZTBoxView::Triggered(nullptr); });
  Net::Init(nullptr);
}

void Main::Log(const std::string& str) {
  engine::log::Info("kesh_demo:{}", str);
  engine::Text* text = logText.Get();
  if (!text) return;
  // Only the newest lines are kept: the view shows the bottom of the log.
  std::string all = text->text() + str + "\n";
  // Each entry ends in a newline, so newlines count lines. With 200 lines on screen, a one-line
  // entry makes 201 and one line is cut from the front; an entry with a line break inside makes
  // 202 and two are cut.
  const auto lines = std::count(all.begin(), all.end(), '\n');
  for (auto extra = lines - kKeptLines; extra > 0; --extra) all.erase(0, all.find('\n') + 1);
  text->SetText(std::move(all));
}

void Main::ShowAdPanel() {
  Log("go to ad panel");
  if (engine::GameObject* panel = adPanel.Get()) panel->SetActive(true);
  if (engine::GameObject* panel = homePanel.Get()) panel->SetActive(false);
}

void Main::BackHome() {
  if (engine::GameObject* panel = adPanel.Get()) panel->SetActive(false);
  if (engine::GameObject* panel = homePanel.Get()) panel->SetActive(true);
}
