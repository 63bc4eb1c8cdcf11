#pragma once
// Haptic impact feedback. Desktops have no vibration motor: impacts are logged (debug level) and counted,
// so flows that vibrate on a phone can be followed and tested here.
namespace engine {

enum class HapticStrength { Light, Medium, Heavy };

class Haptics {
 public:
  static void Impact(HapticStrength strength);
  static int ImpactCount();
  static void ResetCount();
};

}  // namespace engine
