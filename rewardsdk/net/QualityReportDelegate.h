#pragma once
// Receiver of the quality report of every finished request: "url_adress", "response_time" and, when the
// answer was handled, "response_code", "status_result" ("1" success, "0" failure) and "status_msg".
#include <map>
#include <string>

class QualityReportDelegate {
 public:
  virtual ~QualityReportDelegate() = default;
  virtual void OnReportCreated(const std::map<std::string, std::string>& report) = 0;
};
