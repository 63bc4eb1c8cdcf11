/*
 * Answers from build macros and a fixed platform value, keeping no state but the version string,
 * built once on first use.
 */
#include "engine/platform/Application.h"

namespace engine {

std::string_view ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
  }
  // Reached only by a value that matches no enumerator.
  return "LinuxPlayer";
}

const std::string& Application::version() {
  static const std::string value = MOSAIC_VERSION;
  return value;
}

RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }

bool Application::isDebugBuild() { return MOSAIC_DEVELOPMENT_BUILD != 0; }

}  // namespace engine
