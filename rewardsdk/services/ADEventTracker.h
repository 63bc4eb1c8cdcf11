#pragma once
// The ad funnel's tracking events: request, fill, impression, click and reward, each with the ad type and
// the request code of the ad it belongs to, through the event tracker's full form.
#include <string>

class ADEventTracker {
 public:
  static constexpr const char* AD_SOURCE_ID = "PS202004300001";

  static void OnRequest(const std::string& adType, const std::string& requestCode);
  static void OnLoaded(const std::string& adType, const std::string& requestCode);
  static void OnLoadFailure(const std::string& adType, const std::string& requestCode, const std::string& errormsg);
  static void OnImpression(const std::string& adType, const std::string& requestCode);
  static void OnShowFailure(const std::string& adType, const std::string& requestCode, const std::string& errormsg);
  static void OnClicked(const std::string& adType, const std::string& requestCode);
  static void OnRewarded(const std::string& adType, const std::string& requestCode);

  // A new request code: a GUID in its hyphenated text form.
  static std::string NewRequestCode();
  // The failure text of a mediation error.
  static std::string FailureText(int code, const std::string& description);
};
