#pragma once
// Base of every request record: `random` is a property, so it comes last in every serialised record.
#include <string>

struct BaseRequest {
  // A uniformly drawn integer from 0 to 999998 inclusive, in decimal.
  BaseRequest();
  std::string random;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Property("random", self.random);
  }
};
