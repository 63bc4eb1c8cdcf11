#pragma once
// Facts about the running application: its version, the platform it runs on, and whether this is a
// development build (every build type but Release and MinSizeRel) or a release build.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

std::string_view ToString(RuntimePlatform platform);

class Application {
 public:
  static const std::string& version();
  static RuntimePlatform platform();
  static bool isDebugBuild();
};

}  // namespace engine
