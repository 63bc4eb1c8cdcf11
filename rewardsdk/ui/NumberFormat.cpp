/*
 * Formats numbers for the screens and rounds money to whole cents, without depending on the
 * device's locale.
 */
#include "rewardsdk/ui/NumberFormat.h"

#include <charconv>
#include <cmath>

#include <spdlog/fmt/fmt.h>

std::string NumberFormat::F2(double value) {
  std::string text = fmt::format("{:.2f}", value);
  // A small negative such as -0.001 rounds to "-0.00"; the sign is dropped.
  if (text == "-0.00") text = "0.00";
  return text;
}

std::string NumberFormat::Plain(float value) {
  if (!std::isfinite(value)) return "0";
  // Room enough for any float in fixed form; the largest has 39 digits before the point.
  char buffer[64];
  // The shortest digits that read back as the same float, never in exponent form.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string NumberFormat::N0(double value) {
  if (!std::isfinite(value)) return "0";
  const long long whole = std::llround(value);
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string out;
  // The length of the leading group, 0 when the digits divide evenly: 1234567 has 7 digits, so
  // commas fall before indexes 1 and 4, giving 1,234,567.
  const int first = static_cast<int>(digits.size()) % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && static_cast<int>(i) % 3 == first) out += ',';
    out += digits[i];
  }
  return whole < 0 ? "-" + out : out;
}

// Halves round away from zero: 0.125 gives 13 and -0.125 gives -13.
long long NumberFormat::Cents(double dollars) { return std::llround(dollars * 100.0); }

float NumberFormat::ToCents(double dollars) { return static_cast<float>(static_cast<double>(Cents(dollars)) / 100.0); }
