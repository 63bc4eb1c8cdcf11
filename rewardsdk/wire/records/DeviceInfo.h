#pragma once
// The device facts every service request carries, gathered by the SDK's start-up through the device bridge.
#include <string>

struct DeviceInfo {
  std::string country;
  std::string gaid;  // advertising id; Android only
  std::string aid;   // Android id; Android only
  std::string uuid;
  std::string timezone;
  bool is_vpn = false;
  bool is_root = false;
  bool is_agency = false;
  bool is_debug = false;
  std::string channel = "unknown";  // acquisition channel
  std::string versionCode;
};
