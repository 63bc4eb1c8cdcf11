/*
 * Connects the buttons of the demo's ad panel to the ad layer and the event tracker. Start does
 * all the wiring: it puts default texts into the input fields, then subscribes one handler per
 * button. Most handlers log the operation, start it and pass callbacks that log the outcome later
 * through Main.
 */
#include "rewardsdk/services/ADController.h"

#include <charconv>

#include "rewardsdk/services/Ad.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/Main.h"

namespace {

// Text is dropped when there is no Main, so a late ad callback can still log after the screen has
// gone.
void Log(const std::string& text) {
  if (Main* main = Main::Instance()) main->Log(text);
}

// A button reference that is unset, or whose object is gone, is skipped, so a panel may leave
// buttons out.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.Get()) b->onClick().Subscribe(std::move(action));
}

void Fill(const engine::Ref<engine::InputField>& field, const char* text) {
  if (engine::InputField* f = field.Get()) f->SetText(text);
}

}  // namespace

// Reads the leading whole number of the field and falls back to 0. "12ab" gives 12; empty text,
// "abc" or a number too large for int gives 0, because from_chars then leaves value untouched.
int ADController::Position() const {
  const engine::InputField* field = pInputField.Get();
  int value = 0;
  if (field) std::from_chars(field->text().data(), field->text().data() + field->text().size(), value);
  return value;
}

void ADController::Start() {
  Fill(pInputField, "0");
  Fill(xInputField, "0");
  Fill(yInputField, "800");
  Fill(withInputField, "1000");
  // Handlers capture this reference instead of a bare this and test it on each click, since the
  // panel may be destroyed before a handler runs.
  engine::Ref<ADController> self(this);
  OnClick(backButton, [] {
    if (Main* main = Main::Instance()) main->BackHome();
  });
  OnClick(showBtuBannerButton, [self] {
    Log("showBotBanner");
    if (ADController* panel = self.Get()) panel->Position();
    Ad::Banner::ShowOnBottom(
        "banner_ad_scene_1", [](const std::string&) { Log("Banner展示成功"); },
        [](const std::string&) { Log("Banner展示失败"); });
  });
  OnClick(showTopBannerButton, [self] {
    Log("showBtuBanner");
    if (ADController* panel = self.Get()) panel->Position();
    Ad::Banner::ShowOnTop(
        "banner_ad_scene_2", [](const std::string&) { Log("Banner展示成功"); },
        [](const std::string&) { Log("Banner展示失败"); });
  });
  OnClick(dismissBannerButton, [] {
    Log("dismissBanner");
    Ad::Banner::HideBanner();
  });
  OnClick(preloadBannerButton, [] { Ad::Banner::DisplayBanner(); });
  OnClick(offerWallButton, [] { Ad::Banner::DestroyBanner(); });
  OnClick(interstitialButton, [] {
    Log("ShowIns");
    // The callback kinds share one function type, so the compiler would not notice a swapped pair.
    // The order here is failure, then hidden; the reward video below takes reward, failure,
    // hidden.
    Ad::Interstitial::Show(
        "ins_ad_scene_1", [](const std::string&) { Log("插屏展示失败"); }, [](const std::string&) { Log("插屏隐藏"); });
  });
  OnClick(rewardButton, [] {
    Log("ShowReward");
    Ad::RewardVideo::Show(
        "video_ad_scene_1", [](const std::string&) { Log("激励视频奖励回调"); },
        [](const std::string&) { Log("激励展示失败"); }, [](const std::string&) { Log("激励隐藏"); });
  });
  OnClick(hasRewardedButton,
          [] { Log(std::string("HasRewardedVideo:") + (Ad::RewardVideo::HasRewardedVideo() ? "True" : "False")); });
  // Exercises the tracker with growing argument lists: no value, one, two, three, and finally
  // three values plus a map of extra entries.
  OnClick(getCountTButton, [] {
    Log("send test events");
    EventTracker::Track("TestEvent");
    EventTracker::Track("TestEvent2", "2");
    EventTracker::Track("TestEvent3", "3", "31");
    EventTracker::Track("TestEvent4", "4", "41", "42");
    TextMap dic;
    dic["dickey"] = "dicVelue";
    dic["aaa"] = "123456";
    EventTracker::Track("TestEvent5", "5", "51", "52", dic);
  });
}
