#pragma once
// Ad unit and network settings of the ad layer, all empty and read by nothing: this game gives the
// mediation only its app key (ZTConfig's adKey). Kept so a build that brings its own units has one place
// for them.
#include <array>
#include <string>

class AdConfig {
 public:
  static inline std::string appKey;
  static inline std::string insAdUnitId;
  static inline std::string videoAdUnitId;
  static inline std::string nativeAdUnitId;
  static inline std::string offerWallUnitId;
  static inline std::string bannerUnitId;
  // Keys and identifiers of the individual ad networks behind the mediation.
  static inline std::array<std::string, 15> networkIds;
  static inline std::string abTestKey;
  static inline std::string abTestSecret;
};
