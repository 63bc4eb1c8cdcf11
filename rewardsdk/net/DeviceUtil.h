#pragma once
// The app's version code and the facts of the device it runs on that the service requests carry.
#include <cstdint>
#include <string>

enum class RuntimePlatform { Desktop, Android, IPhone };

class DeviceUtil {
 public:
  // 1 off Android; on Android the version code of the app's package.
  static std::int32_t GetVersionCode();
  // The app's version name.
  static std::string VersionName();
  // The app's bundle identifier (its package name on Android).
  static constexpr const char* BundleIdentifier() { return "com.mosaic.game"; }

  // The platform of this build; tests follow the phone paths by setting another.
  static RuntimePlatform Platform() { return s_platform; }
  static void SetPlatform(RuntimePlatform platform) { s_platform = platform; }

  // A stable identifier of this machine, hashed so the machine id itself never leaves the device.
  static std::string DeviceUniqueIdentifier();
  static std::string DeviceModel();
  // Kernel, distribution and word size, e.g. "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) 64bit".
  static std::string OperatingSystem();

 private:
  static inline RuntimePlatform s_platform =
#if defined(__ANDROID__)
      RuntimePlatform::Android;
#else
      RuntimePlatform::Desktop;
#endif
};
