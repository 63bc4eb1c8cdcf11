/*
 * Keeps one process-wide count of impacts, raised and logged by each Impact until ResetCount sets
 * it to zero.
 */
#include "engine/platform/Haptics.h"

#include "engine/log/Log.h"

namespace engine {
namespace {
int g_impacts = 0;
const char* Name(HapticStrength s) {
  switch (s) {
    case HapticStrength::Light: return "light";
    case HapticStrength::Medium: return "medium";
    case HapticStrength::Heavy: return "heavy";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}
}  // namespace

void Haptics::Impact(HapticStrength strength) {
  ++g_impacts;
  log::Debug("haptic impact: {}", Name(strength));
}
int Haptics::ImpactCount() { return g_impacts; }
void Haptics::ResetCount() { g_impacts = 0; }

}  // namespace engine
