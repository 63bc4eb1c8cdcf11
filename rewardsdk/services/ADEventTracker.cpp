/*
 * Turns each stage of an ad's life into one tracking event. The public methods differ only in the
 * event name, stage number, status and error text they hand to Funnel, which adds the shared
 * details and calls the tracker. A caller takes one code from NewRequestCode and passes it to
 * every stage of the same ad, so that the events can be joined.
 */
#include "rewardsdk/services/ADEventTracker.h"

#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/wire/SecureRandom.h"

namespace {

// The stage number goes third and the status fifth in the Track call; the second and fourth
// arguments stay empty to keep those positions.
void Funnel(const char* name, const char* value, const char* status, const std::string& errorMsg,
            const std::string& adType, const std::string& requestCode) {
  TextMap info;
  info["ad_type"] = adType;
  info["requestCode"] = requestCode;
  info["ads_source"] = ADEventTracker::AD_SOURCE_ID;
  EventTracker::Track(name, std::string(), std::string(value), std::string(), std::string(status), errorMsg, info);
}

}  // namespace

void ADEventTracker::OnRequest(const std::string& adType, const std::string& requestCode) {
  Funnel("request_sdk2mediation", "301", "1", "", adType, requestCode);
}
void ADEventTracker::OnLoaded(const std::string& adType, const std::string& requestCode) {
  Funnel("fill_mediation2sdk", "306", "1", "", adType, requestCode);
}
// Shares its name and number with OnLoaded; only status "0" and the error text tell the two apart.
// OnShowFailure and OnImpression pair up in the same way.
void ADEventTracker::OnLoadFailure(const std::string& adType, const std::string& requestCode,
                                   const std::string& errormsg) {
  Funnel("fill_mediation2sdk", "306", "0", errormsg, adType, requestCode);
}
void ADEventTracker::OnImpression(const std::string& adType, const std::string& requestCode) {
  Funnel("showfinish_mediation2sdk", "312", "1", "", adType, requestCode);
}
void ADEventTracker::OnShowFailure(const std::string& adType, const std::string& requestCode,
                                   const std::string& errormsg) {
  Funnel("showfinish_mediation2sdk", "312", "0", errormsg, adType, requestCode);
}
void ADEventTracker::OnClicked(const std::string& adType, const std::string& requestCode) {
  Funnel("click_finish", "313", "1", "", adType, requestCode);
}
void ADEventTracker::OnRewarded(const std::string& adType, const std::string& requestCode) {
  Funnel("reward_finish", "314", "1", "", adType, requestCode);
}

// Builds a random version 4 UUID from 32 hex digits, grouped 8-4-4-4-12. Digit 12 is fixed to the
// version, 4.
std::string ADEventTracker::NewRequestCode() {
  std::string hex = SecureRandom::HexDigits(16);
  hex[12] = '4';
  // The variant digit must be 8, 9, a or b, so the low two bits of the random digit pick one: e is
  // 14, 14 & 3 is 2, giving a.
  hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// Code 3 with "no fill" gives "code:  3, description: no fill", with two spaces after the first
// colon.
std::string ADEventTracker::FailureText(int code, const std::string& description) {
  return "code:  " + std::to_string(code) + ", description: " + description;
}
