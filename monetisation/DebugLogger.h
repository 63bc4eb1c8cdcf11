#pragma once
// The facade's default logger: every level to the engine's log at the same level, except that Log-level
// lines are dropped in release builds.
#include "engine/platform/Application.h"
#include "monetisation/IZentilLogger.h"

namespace Zentil::Internal::Logger {

class DebugLogger : public IZentilLogger {
 public:
  explicit DebugLogger(bool developmentBuild = engine::Application::isDebugBuild())
      : m_developmentBuild(developmentBuild) {}

  void Error(const std::string& message) override;
  void Info(const std::string& message) override;
  void Log(const std::string& message) override;
  void Warn(const std::string& message) override;

 private:
  bool m_developmentBuild = true;
};

}  // namespace Zentil::Internal::Logger
