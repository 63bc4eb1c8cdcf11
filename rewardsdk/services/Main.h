#pragma once
// The SDK's demonstration screen: buttons that exercise the start-up's answers, the tracker and the
// reward box, a log on screen, and the way to the demo ad panel. It starts the SDK itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Main : public engine::Component {
 public:
  static Main* Instance() { return s_instance.Get(); }

  engine::Ref<engine::Button> adButton;
  engine::Ref<engine::Button> getLoginButton;
  engine::Ref<engine::Button> trackButton;
  engine::Ref<engine::Button> channelButton;
  engine::Ref<engine::Button> targetUserButton;
  engine::Ref<engine::Button> loadMStrategyButton;
  engine::Ref<engine::Button> boxButton;
  engine::Ref<engine::GameObject> homePanel;
  engine::Ref<engine::GameObject> adPanel;
  engine::Ref<engine::Text> logText;
  // The log's viewport: the text keeps its newest line at the viewport's bottom.
  engine::Ref<engine::GameObject> scroll;

  static constexpr int kKeptLines = 200;

  void Start() override;
  void Log(const std::string& str);
  void BackHome();

 private:
  void ShowAdPanel();
  static inline engine::Ref<Main> s_instance;
};
