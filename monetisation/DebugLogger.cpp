/*
 * Passes each message to the engine log as the argument of a fixed "{}" format, so braces inside a
 * message are printed as they stand.
 */
#include "monetisation/DebugLogger.h"

#include "engine/log/Log.h"

namespace Zentil::Internal::Logger {

void DebugLogger::Error(const std::string& message) { engine::log::Error("{}", message); }
void DebugLogger::Info(const std::string& message) { engine::log::Info("{}", message); }
void DebugLogger::Warn(const std::string& message) { engine::log::Warn("{}", message); }

void DebugLogger::Log(const std::string& message) {
  if (m_developmentBuild) engine::log::Info("{}", message);
}

}  // namespace Zentil::Internal::Logger
