#pragma once
// Where the facade's log lines go.
#include <string>

namespace Zentil::Internal::Logger {

class IZentilLogger {
 public:
  virtual ~IZentilLogger() = default;
  virtual void Error(const std::string& message) = 0;
  virtual void Info(const std::string& message) = 0;
  virtual void Log(const std::string& message) = 0;
  virtual void Warn(const std::string& message) = 0;
};

}  // namespace Zentil::Internal::Logger
