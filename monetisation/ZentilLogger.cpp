/*
 * Sends log text to one replaceable IZentilLogger, a DebugLogger until SetInstance installs
 * another. Each level has a plain, a tagged and a numbered-placeholder form; the last two build
 * their text with Format or FillFormat and then call the plain one.
 */
#include "monetisation/ZentilLogger.h"

#include <charconv>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "engine/log/Log.h"
#include "monetisation/DebugLogger.h"

namespace Zentil::Internal::Logger {
namespace {

// Built on first use, so it is ready even for a log call made during static initialisation.
std::unique_ptr<IZentilLogger>& held() {
  static std::unique_ptr<IZentilLogger> logger = std::make_unique<DebugLogger>();
  return logger;
}

}  // namespace

// The reference holds only until the next SetInstance, which destroys the logger it replaces.
IZentilLogger& ZentilLogger::Instance() { return *held(); }

void ZentilLogger::SetInstance(std::unique_ptr<IZentilLogger> logger) {
  // Null brings back the default, so the holder is never left empty and Instance can dereference
  // it.
  held() = logger ? std::move(logger) : std::make_unique<DebugLogger>();
}

void ZentilLogger::Log(const std::string& msg) { Instance().Log(msg); }
void ZentilLogger::Log(const std::string& tag, const std::string& msg) { Log(Format(tag, msg)); }
void ZentilLogger::Log(const std::string& format, const std::vector<std::string>& args) {
  Log(FillFormat(format, args));
}
void ZentilLogger::Info(const std::string& msg) { Instance().Info(msg); }
void ZentilLogger::Info(const std::string& tag, const std::string& msg) { Info(Format(tag, msg)); }
void ZentilLogger::Info(const std::string& format, const std::vector<std::string>& args) {
  Info(FillFormat(format, args));
}
void ZentilLogger::Warn(const std::string& msg) { Instance().Warn(msg); }
void ZentilLogger::Warn(const std::string& tag, const std::string& msg) { Warn(Format(tag, msg)); }
void ZentilLogger::Warn(const std::string& format, const std::vector<std::string>& args) {
  Warn(FillFormat(format, args));
}
void ZentilLogger::Error(const std::string& msg) { Instance().Error(msg); }
void ZentilLogger::Error(const std::string& tag, const std::string& msg) { Error(Format(tag, msg)); }
void ZentilLogger::Error(const std::string& format, const std::vector<std::string>& args) {
  Error(FillFormat(format, args));
}

// The message goes in as an argument, and inserted arguments are not scanned again, so braces in
// it survive.
std::string ZentilLogger::Format(const std::string& tag, const std::string& message) {
  return FillFormat("{0} - {1}/{2}: {3}", {Now(), PRODUCT_TAG, tag, message});
}

// Replaces {n} with args[n] in a single pass. With the arguments a and b, "{1}-{0}" gives "b-a",
// while the doubled braces in "{{0}}" give a literal "{0}".
std::string ZentilLogger::FillFormat(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  bool missing = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const size_t close = format.find('}', i + 1);
      size_t index = 0;
      const char* first = format.data() + i + 1;
      const char* last = format.data() + (close == std::string::npos ? i + 1 : close);
      auto [end, error] = std::from_chars(first, last, index);
      // Only digits that fill the whole space between the braces make a placeholder; "{}", "{x}",
      // "{0:x}" and an unclosed brace are copied as they stand.
      if (close != std::string::npos && error == std::errc() && end == last && first != last) {
        if (index < args.size()) {
          out += args[index];
        } else {
          // A number beyond the arguments keeps its own text: with one argument, "{3}" stays
          // "{3}".
          out.append(format, i, close - i + 1);
          missing = true;
        }
        i = close;
        continue;
      }
    }
    out += c;
  }
  // Reported once per call, however many placeholders lacked a text, and the filled string is
  // still returned.
  if (missing) engine::log::Error("ZentilLogger: the format \"{}\" names more texts than the {} given", format, args.size());
  return out;
}

std::string ZentilLogger::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would use storage shared between
  // calls.
  localtime_r(&now, &local);
  std::ostringstream out;
  out << std::put_time(&local, "%c");
  return out.str();
}

}  // namespace Zentil::Internal::Logger
