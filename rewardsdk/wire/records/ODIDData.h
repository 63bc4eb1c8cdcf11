/*
 * Holds one string, visited under the key "odid"; empty by default.
 */
#pragma once
// Deciphered device-id payload.
#include <string>

struct ODIDData {
  std::string odid;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("odid", self.odid);
  }
};
