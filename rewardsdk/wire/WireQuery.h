#pragma once
// The plain query text of a GET request: the record's properties (own first, then the bases', so
// `random` comes last), each as name "=" value "&", the last pair too; absent values give nothing
// between "=" and "&", numbers are plain decimal, and nothing is URL-encoded.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rewardsdk/wire/internal/WireJsonDetail.h"

class WireQuery {
 public:
  template <class R>
  static std::string Write(const R& record) {
    wire_detail::QueryOut out;
    R::Members(record, out);
    return std::move(out.text());
  }
  // The receiving side: fills the record's properties from a plain query; false with a reason when a number
  // does not read as one.
  template <class R>
  static bool Read(std::string_view query, R& out, std::string* error = nullptr) {
    const auto pairs = Split(query);
    std::string reason;
    wire_detail::QueryIn in(pairs, reason);
    R::Members(out, in);
    if (!reason.empty() && error) *error = reason;
    return reason.empty();
  }
  static std::vector<std::pair<std::string, std::string>> Split(std::string_view query);
};
