#pragma once
// Envelope of every answer: `code` 0 on success, else the service's error code or the HTTP status.
#include <cstdint>
#include <string>

struct BaseResponse {
  std::int32_t code = 0;
  std::string msg;
  std::string msgDetail;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("code", self.code);
    v.Field("msg", self.msg);
    v.Field("msgDetail", self.msgDetail);
  }
};
