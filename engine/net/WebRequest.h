#pragma once
// One HTTP request and its outcome.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{1} << 20;

struct WebRequest {
  std::string url;
  std::string method = "GET";
  // Sent in this order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  float timeoutSeconds = 10.0f;  // for the whole exchange, however slowly the answer trickles in
  // A longer answer fails the request as soon as it is known to be too long.
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

struct WebResponse {
  long status = 0;     // HTTP status; 0 when no answer arrived
  std::string body;    // collected in memory
  std::string error;   // transport failure (no connection, time-out, TLS); empty when an answer arrived
  bool transportFailed() const { return !error.empty(); }
};

}  // namespace engine
