#pragma once
// The number forms the SDK's screens write: fixed two decimals ("f2"), the shortest plain form that
// reads back as the same float (10, 0.5, 1.25), and whole numbers with group separators ("N0").
#include <string>

class NumberFormat {
 public:
  static std::string F2(double value);
  static std::string Plain(float value);
  static std::string N0(double value);
  // Money is kept in whole cents: sums of floats such as 0.15 + 0.85 land exactly on 1.00.
  static float ToCents(double dollars);
  static long long Cents(double dollars);
};
