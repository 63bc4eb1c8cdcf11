#pragma once
// Plain JSON envelope of every strategy request: `data` is the DES-enciphered data record, `sign` its signature.
#include <cstdint>
#include <string>

struct StrategyBody {
  std::string app_key;
  std::int32_t handle_type = 3;
  std::string data;
  std::string sign;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("app_key", self.app_key);
    v.Field("handle_type", self.handle_type);
    v.Field("data", self.data);
    v.Field("sign", self.sign);
  }
};
