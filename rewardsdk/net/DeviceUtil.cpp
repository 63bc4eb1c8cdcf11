/*
 * Collects version and device facts from build constants, Linux system files and uname. A file
 * that is missing or empty yields an empty string, which makes the callers fall back to another
 * source or leave that part out.
 */
#include "rewardsdk/net/DeviceUtil.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "rewardsdk/wire/DESUtil.h"
#include "rewardsdk/wire/SecureRandom.h"

namespace {

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  // If the file cannot be opened, nothing is read and the line stays empty.
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OsReleasePrettyName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=". A value in double quotes loses them; an unquoted one is
    // returned as it stands.
    std::string value = line.substr(12);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::string();
}

}  // namespace

std::int32_t DeviceUtil::GetVersionCode() {
  if (Platform() != RuntimePlatform::Android) return 1;
  return MOSAIC_VERSION_CODE;
}

std::string DeviceUtil::VersionName() { return MOSAIC_VERSION_NAME; }

std::string DeviceUtil::DeviceUniqueIdentifier() {
  // Worked out once per process, so a random fallback also stays the same for every later call.
  static const std::string identifier = [] {
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
    // Without a machine id the identifier lasts for this run only.
    if (machineId.empty()) machineId = SecureRandom::HexDigits(16);
    // The prefix makes the result differ from a plain MD5 of the machine id.
    return DESUtil::Md5Hex("mosaic-device:" + machineId);
  }();
  return identifier;
}

std::string DeviceUtil::DeviceModel() {
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (!product.empty()) return product;
  utsname names{};
  return uname(&names) == 0 ? std::string(names.machine) : std::string("PC");
}

std::string DeviceUtil::OperatingSystem() {
  utsname names{};
  std::ostringstream text;
  if (uname(&names) == 0) text << names.sysname << ' ' << names.release;
  const std::string distribution = OsReleasePrettyName();
  if (!distribution.empty()) text << ' ' << distribution;
  // With 8-byte pointers this adds "64bit"; it describes the build, not the kernel.
  text << ' ' << sizeof(void*) * 8 << "bit";
  return text.str();
}
