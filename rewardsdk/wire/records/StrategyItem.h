/*
 * Groups variables under one business code and version; StrategyListData holds a list of these,
 * and each variable is a StrategyVar pair of texts.
 */
#pragma once
// One strategy: its business code, version and variables.
#include <string>
#include <vector>

#include "rewardsdk/wire/records/StrategyVar.h"

struct StrategyItem {
  std::string business_code;
  std::string version_id;
  std::vector<StrategyVar> variables;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("business_code", self.business_code);
    v.Field("version_id", self.version_id);
    v.Field("variables", self.variables);
  }
};
