#pragma once
// The facade's tagged logger. A tagged line reads "<local date and time> - Zentil/<tag>: <message>";
// a format fills {0}, {1}, ... from its list. Every line goes to Instance(), a DebugLogger unless
// replaced.
//   ZentilLogger::Log("ZentilAds", "Showing banner ...");
#include <memory>
#include <string>
#include <vector>

#include "monetisation/IZentilLogger.h"

namespace Zentil::Internal::Logger {

class ZentilLogger {
 public:
  static constexpr const char* PRODUCT_TAG = "Zentil";

  static IZentilLogger& Instance();
  // None puts a fresh DebugLogger back.
  static void SetInstance(std::unique_ptr<IZentilLogger> logger);

  static void Log(const std::string& msg);
  static void Log(const std::string& tag, const std::string& msg);
  static void Log(const std::string& format, const std::vector<std::string>& args);
  static void Info(const std::string& msg);
  static void Info(const std::string& tag, const std::string& msg);
  static void Info(const std::string& format, const std::vector<std::string>& args);
  static void Warn(const std::string& msg);
  static void Warn(const std::string& tag, const std::string& msg);
  static void Warn(const std::string& format, const std::vector<std::string>& args);
  static void Error(const std::string& msg);
  static void Error(const std::string& tag, const std::string& msg);
  static void Error(const std::string& format, const std::vector<std::string>& args);

  static std::string Format(const std::string& tag, const std::string& message);
  // {0}, {1}, ... replaced by the list's texts and {{ }} by single braces. A placeholder without a text
  // stays as written, with one error line.
  static std::string FillFormat(const std::string& format, const std::vector<std::string>& args);
  // The current local date and time as the platform writes it by default.
  static std::string Now();
};

}  // namespace Zentil::Internal::Logger
