#pragma once
// Extension of a game request.
#include <optional>
#include <string>

struct GameServerRequestExtends {
  std::optional<std::string> ticket;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("ticket", self.ticket);
  }
};
