#pragma once
// One data pair of a push message. Pairs travel as a list, which keeps the order they were sent in.
#include <string>

struct PushDataPair {
  std::string key;
  std::string value;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("key", self.key);
    v.Field("value", self.value);
  }
};
