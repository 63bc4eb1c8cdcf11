#pragma once
// The native device bridge. On a desktop there is no native helper class: every fact has its desktop value.
#include <functional>
#include <string>

class DUZURBridge {
 public:
  static void Init();
  static std::string GetCountry() { return "US"; }
  static std::string GetUUID() { return "234324-sfad-34234"; }
  static std::string GetAID() { return ""; }
  static std::string GetGAID() { return ""; }
  static void GetGAIDAsyn(const std::function<void(const std::string&)>& onGaId) {
    if (onGaId) onGaId("");
  }
  static std::string GetVersionCode() { return "10"; }
  static bool IsVPN() { return false; }
  static bool IsAgency() { return false; }
  static bool IsRooted() { return false; }
  static bool IsDebug() { return false; }
};
