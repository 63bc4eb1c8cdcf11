#pragma once
// The quality-report receiver the SDK gives its three service clients: it takes their reports and lets
// them go.
#include <map>
#include <string>

#include "rewardsdk/net/QualityReportDelegate.h"

class NetQulityReportImp : public QualityReportDelegate {
 public:
  void OnReportCreated(const std::map<std::string, std::string>&) override {}
};
