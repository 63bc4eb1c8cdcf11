/*
 * Key and value are both text, so a number must be parsed by its reader.
 */
#pragma once
// One strategy variable.
#include <string>

struct StrategyVar {
  std::string var_key;
  std::string var_value;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("var_key", self.var_key);
    v.Field("var_value", self.var_value);
  }
};
