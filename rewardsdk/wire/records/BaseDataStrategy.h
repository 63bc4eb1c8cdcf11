#pragma once
// Strategy payload as sent: `data` is DES-enciphered JSON of `StrategyListData`.
#include <cstdint>
#include <optional>
#include <string>

struct BaseDataStrategy {
  std::optional<std::string> data;
  std::string sign;
  std::int32_t handle_type = 0;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("data", self.data);
    v.Field("sign", self.sign);
    v.Field("handle_type", self.handle_type);
  }
};
