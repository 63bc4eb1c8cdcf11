#pragma once
// The native device bridge. On Android every operation asks the app's native helper class that Controller
// binds; elsewhere it gives the desktop value. Unbound on Android, texts are empty, flags false.
#include <string>

#include "engine/core/Component.h"
#include "rewardsdk/services/BridgeDelegate.h"

class DUZURBridge : public engine::Component {
 public:
  static constexpr const char* kProductName = "Mosaic";

  // Creates "DUZURBridge" with its child "Controller" once, kept across scene loads.
  static void Init();
  static bool isInitialized() { return s_initialized; }

  static std::string GetCountry();
  static std::string GetUUID();
  static std::string GetAID();
  static std::string GetGAID();
  // Android: the id arrives later, through Controller. Elsewhere onGaId hears the empty text at once.
  static void GetGAIDAsyn(const BridgeDelegate::OnGaId& onGaId);
  static std::string GetVersionCode();
  static bool IsVPN();
  static bool IsAgency();
  static bool IsRooted();
  static bool IsDebug();
  // A mail to `_email` with the subject "<product>_V<version>_<_title>": the phone's share-by-mail screen on
  // Android; on a desktop the mail program (through a mailto: address), headless only logged; nothing on iOS.
  static void SendEmail(const std::string& _email, const std::string& _title, const std::string& _content);

  // The bridge belongs to the app that made it: another app starts it again.
  void OnDestroy() override { s_initialized = false; }

 private:
  static inline bool s_initialized = false;
};
