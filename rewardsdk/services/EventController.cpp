/*
 * Holds the router's work that does not depend on a handler's argument types: clearing entries,
 * naming handler types for error messages and logging what a handler threw.
 */
#include "rewardsdk/services/EventController.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/log/Log.h"

void EventController::Cleanup() {
  std::erase_if(m_theRouter, [this](const auto& item) {
    return std::find(m_permanentEvents.begin(), m_permanentEvents.end(), item.first) == m_permanentEvents.end();
  });
}

std::string EventController::KindName(std::type_index kind) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; if it fails,
  // the raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(kind.name());
}

void EventController::ReportHandlerError(int eventType, const std::exception_ptr& error) {
  try {
    // Rethrowing recovers the error's type, since only a std::exception has a text to log.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    engine::log::Warn("a handler of event {} failed: {}", eventType, e.what());
  } catch (...) {
    engine::log::Warn("a handler of event {} failed", eventType);
  }
}
