/*
 * Converts wire records to JSON or query text and back by passing a visitor to the record's static
 * `Members`, so one member list serves both directions. JSON values are built and read recursively
 * through nested records, lists and maps, while the query visitors act on properties alone. The
 * readers fill the record directly and share one error text by reference: once it is set, later
 * members are skipped and the first failure is the one reported. A failed read can therefore leave
 * a partly filled record.
 */
#pragma once
// Visitors behind WireJson and WireQuery; not for direct use.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "rewardsdk/wire/TextMap.h"

namespace wire_detail {

// Holds when `T::Members` can be called with the visitor. The last branch of `Value` and `Read`
// asserts it, so an unsupported member type stops the build with a short message.
template <class T, class V>
concept HasMembers = requires(T& t, V& v) { T::Members(t, v); };

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

// Shortest text that reads back as the same float ("0.1", not "0.10000000149011612").
std::string FloatText(float value);
std::string DumpCompact(const nlohmann::ordered_json& value);
// A key equal to `name`, else the first key equal regardless of letter case; null when there is none.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name);
bool ParseInt(std::string_view text, std::int64_t& out);
bool ParseDouble(std::string_view text, double& out);
// A finite number that the floating type T holds without becoming infinite.
template <class T>
bool FitsFloat(double number) {
  // 1e39 is finite as a double but above float's maximum of about 3.4e38, so it is refused for
  // float and accepted for double.
  return std::isfinite(number) && std::abs(number) <= static_cast<double>(std::numeric_limits<T>::max());
}

// Collects fields and properties apart, so the visiting order matters only within each group:
// property a, field b, property c are written as b, a, c.
class JsonOut {
 public:
  template <class T>
  void Field(const char* name, const T& value) {
    m_fields.emplace_back(name, Value(value));
  }
  template <class T>
  void Property(const char* name, const T& value) {
    m_properties.emplace_back(name, Value(value));
  }

  template <class T>
  static nlohmann::ordered_json Value(const T& value) {
    if constexpr (IsOptional<T>::value) {
      return value ? Value(*value) : nlohmann::ordered_json(nullptr);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_same_v<T, bool>) {
      return value;
    } else if constexpr (std::is_same_v<T, float>) {
      // Going through the shortest text keeps float noise out of the JSON: 0.1f becomes the double
      // 0.1, where a direct widening would print 0.10000000149011612.
      double d = 0.0;
      ParseDouble(FloatText(value), d);
      return d;
    } else if constexpr (std::is_arithmetic_v<T>) {
      return value;
    } else if constexpr (IsVector<T>::value) {
      // Starting from an explicit array writes an empty list as [], since a default JSON value
      // would be null; the map branch does the same for {}.
      nlohmann::ordered_json array = nlohmann::ordered_json::array();
      for (const auto& item : value) array.push_back(Value(item));
      return array;
    } else if constexpr (std::is_same_v<T, TextMap>) {
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      for (const auto& [key, text] : value) object[key] = text;
      return object;
    } else {
      static_assert(HasMembers<const T, JsonOut>, "not a wire type");
      // A nested record gets a visitor of its own, so its names and its fields-first order stay
      // inside its own object.
      JsonOut out;
      T::Members(value, out);
      return out.Finish();
    }
  }

 private:
  // Moves the collected values out, so it can run only once per visitor. A name visited twice
  // keeps its first position and takes the later value.
  nlohmann::ordered_json Finish() {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (auto& [name, v] : m_fields) object[name] = std::move(v);
    for (auto& [name, v] : m_properties) object[name] = std::move(v);
    return object;
  }
  std::vector<std::pair<std::string, nlohmann::ordered_json>> m_fields;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> m_properties;
};

// Borrows the JSON object and the error text, which must both outlive it. The error must be empty
// at the start, or every member is skipped.
class JsonIn {
 public:
  JsonIn(const nlohmann::json& object, std::string path, std::string& error)
      : m_object(object), m_path(std::move(path)), m_error(error) {}

  template <class T>
  void Field(const char* name, T& member) {
    if (!m_error.empty()) return;
    const nlohmann::json* value = FindMember(m_object, name);
    // The member keeps whatever it held before, which is its default only in a freshly built
    // record.
    if (!value || value->is_null()) return;
    // Paths grow with the nesting, so a bad amount in an account answer is reported as
    // "data.list[0].amount".
    Read(*value, member, m_path.empty() ? std::string(name) : m_path + "." + name, m_error);
  }
  template <class T>
  void Property(const char* name, T& member) {
    Field(name, member);
  }

  template <class T>
  static bool Read(const nlohmann::json& value, T& out, const std::string& path, std::string& error) {
    if constexpr (IsOptional<T>::value) {
      if (value.is_null()) return true;
      // Reading into a temporary leaves the optional as it was when the value has the wrong kind.
      typename T::value_type inner{};
      if (!Read(value, inner, path, error)) return false;
      out = std::move(inner);
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Numbers and flags are accepted as their JSON spelling: 12 gives "12" and true gives
      // "true".
      if (value.is_string()) out = value.get<std::string>();
      else if (value.is_number() || value.is_boolean()) out = value.dump();
      else return Fail(error, path, "a text");
      return true;
    } else if constexpr (std::is_same_v<T, bool>) {
      // Any non-zero number is true. Texts must spell true or false in any letter case, so the
      // text "1" fails.
      if (value.is_boolean()) out = value.get<bool>();
      else if (value.is_number()) out = value.get<double>() != 0.0;
      else if (value.is_string() && IsBoolText(value.get<std::string>(), true)) out = true;
      else if (value.is_string() && IsBoolText(value.get<std::string>(), false)) out = false;
      else return Fail(error, path, "a flag");
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      // A float without a fraction is accepted, so 3.0 gives 3 while 3.5 fails. The 9.0e18 ceiling
      // keeps the cast inside the 64-bit range, which ends near 9.22e18. The text "3.0" fails,
      // because integer parsing stops at the dot.
      std::int64_t number = 0;
      if (value.is_number_integer()) number = value.get<std::int64_t>();
      else if (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
               std::abs(value.get<double>()) < 9.0e18)
        number = static_cast<std::int64_t>(value.get<double>());
      else if (!(value.is_string() && ParseInt(value.get<std::string>(), number)))
        return Fail(error, path, "a whole number");
      // For a 32-bit member, 3000000000 gets through the 64-bit step and is refused here instead
      // of changing value in the cast.
      if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return Fail(error, path, "a whole number in range");
      out = static_cast<T>(number);
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      double number = 0.0;
      if (value.is_number()) number = value.get<double>();
      else if (!(value.is_string() && ParseDouble(value.get<std::string>(), number)))
        return Fail(error, path, "a number");
      // The check must precede the cast, because converting a double beyond float's range is
      // undefined.
      if (!FitsFloat<T>(number)) return Fail(error, path, "a number in range");
      out = static_cast<T>(number);
      return true;
    } else if constexpr (IsVector<T>::value) {
      if (!value.is_array()) return Fail(error, path, "a list");
      out.clear();
      for (size_t i = 0; i < value.size(); ++i) {
        typename T::value_type item{};
        // A null item becomes a default value and keeps its place: [1, null, 3] read as integers
        // gives 1, 0, 3.
        if (!value[i].is_null() && !Read(value[i], item, path + "[" + std::to_string(i) + "]", error)) return false;
        out.push_back(std::move(item));
      }
      return true;
    } else if constexpr (std::is_same_v<T, TextMap>) {
      if (!value.is_object()) return Fail(error, path, "an object");
      out.clear();
      // `nlohmann::json` stores its keys sorted, so the map is filled in key order and not in the
      // order of the received text. A null value keeps its key with an empty text.
      for (const auto& [key, item] : value.items()) {
        std::string text;
        if (!item.is_null() && !Read(item, text, path + "." + key, error)) return false;
        out[key] = std::move(text);
      }
      return true;
    } else {
      static_assert(HasMembers<T, JsonIn>, "not a wire type");
      if (!value.is_object()) return Fail(error, path, "an object");
      JsonIn in(value, path, error);
      T::Members(out, in);
      // `Members` returns nothing, so the shared error text is the only sign of a failure further
      // down.
      return error.empty();
    }
  }

 private:
  static bool IsBoolText(const std::string& text, bool truth);
  static bool Fail(std::string& error, const std::string& path, std::string_view expected);

  const nlohmann::json& m_object;
  std::string m_path;
  std::string& m_error;
};

// Plain query text: properties only, each as name "=" text "&"; fields are not part of it.
class QueryOut {
 public:
  template <class T>
  void Field(const char*, const T&) {}
  template <class T>
  void Property(const char* name, const T& value) {
    m_text += name;
    m_text += '=';
    Append(value);
    m_text += '&';
  }
  // A non-const reference lets `WireQuery::Write` move the text out, after which the visitor is
  // spent.
  std::string& text() { return m_text; }

 private:
  template <class T>
  void Append(const T& value) {
    if constexpr (IsOptional<T>::value) {
      if (value) Append(*value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      m_text += value;
    } else if constexpr (std::is_same_v<T, bool>) {
      m_text += value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, float>) {
      m_text += FloatText(value);
    } else {
      // A double, a list or a nested record has no query form and stops the build here.
      static_assert(std::is_integral_v<T>, "query values are texts, flags and numbers");
      m_text += std::to_string(value);
    }
  }
  std::string m_text;
};

// Fills properties from pairs already split. It keeps references to the pairs and to the error
// text, so both must outlive it.
class QueryIn {
 public:
  QueryIn(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error)
      : m_pairs(pairs), m_error(error) {}
  template <class T>
  void Field(const char*, T&) {}
  template <class T>
  void Property(const char* name, T& member) {
    if (!m_error.empty()) return;
    // Keys must match in letter case, unlike in JSON, and the first of several equal keys wins:
    // "a=1&a=2" gives 1.
    for (const auto& [key, text] : m_pairs)
      if (key == name) {
        Assign(name, text, member);
        return;
      }
  }

 private:
  template <class T>
  void Assign(const char* name, const std::string& text, T& member) {
    if constexpr (IsOptional<T>::value) {
      // An empty text counts as absent, so an optional holding "" is written and read back as an
      // empty optional.
      if (text.empty()) return;
      typename T::value_type inner{};
      Assign(name, text, inner);
      member = std::move(inner);
    } else if constexpr (std::is_same_v<T, std::string>) {
      member = text;
    } else if constexpr (std::is_arithmetic_v<T>) {
      // A number with no text keeps its present value and is not an error.
      if (text.empty()) return;
      if constexpr (std::is_floating_point_v<T>) {
        double d = 0.0;
        if (!ParseDouble(text, d) || !FitsFloat<T>(d)) m_error = std::string(name) + ": expected a number in range";
        else member = static_cast<T>(d);
      } else {
        std::int64_t n = 0;
        // Whole-number text is required, so "3.0" fails here although the JSON number 3.0 is
        // accepted.
        if (!ParseInt(text, n) || n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
          m_error = std::string(name) + ": expected a whole number";
        else member = static_cast<T>(n);
      }
    }
  }
  const std::vector<std::pair<std::string, std::string>>& m_pairs;
  std::string& m_error;
};

}  // namespace wire_detail
