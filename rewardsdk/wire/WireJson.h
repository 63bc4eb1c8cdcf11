#pragma once
// JSON form of the wire records. A record lists its members once, in declaration order:
//   template <class Self, class V> static void Members(Self& self, V& v) {
//     v.Field("name", self.name); ...; Base::Members(self, v);
//   }
// Field is a plain field, Property a property. Written JSON holds all fields (own, then the bases') and then
// all properties, so the base's `random` comes last; absent values are null, maps keep insertion order.
// Reading matches keys regardless of letter case, leaves members at their default for nulls and missing
// keys, ignores unknown keys, and fails on a value of the wrong kind.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rewardsdk/wire/internal/WireJsonDetail.h"

class WireJson {
 public:
  template <class R>
  static nlohmann::ordered_json ToJson(const R& record) {
    return wire_detail::JsonOut::Value(record);
  }
  // Compact text, no indentation, UTF-8 kept as it is.
  template <class R>
  static std::string Dump(const R& record) {
    return wire_detail::DumpCompact(ToJson(record));
  }
  // False with a one-line reason when the text is not a JSON object or a member has the wrong kind.
  template <class R>
  static bool Parse(std::string_view text, R& out, std::string* error = nullptr) {
    std::string reason;
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    bool ok = false;
    if (parsed.is_discarded()) reason = "not JSON";
    else if (!parsed.is_object()) reason = "not a JSON object";
    else ok = wire_detail::JsonIn::Read(parsed, out, "", reason);
    if (!ok && error) *error = reason;
    return ok;
  }
  template <class R>
  static bool FromJson(const nlohmann::json& value, R& out, std::string* error = nullptr) {
    std::string reason;
    const bool ok = wire_detail::JsonIn::Read(value, out, "", reason);
    if (!ok && error) *error = reason;
    return ok;
  }
};
