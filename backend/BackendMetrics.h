#pragma once
// What one backend instance counts, for "/metrics" in the Prometheus text format: requests by service,
// endpoint and answer code (the envelope's code, 0 for success), their latency as a histogram per service,
// logins, envelope payments and withdrawals filed; with the store's withdrawals by status and its pool in use
// read when the page is asked for. Counting is lock-free on the request path except for the code map.
#include <httplib.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

class BackendStore;

class BackendMetrics {
 public:
  enum class Service { Account, Game, Strategy };

  // The code of the answer this thread is sending, for the request being measured.
  static void NoteCode(int code);

  // The handler, counted and timed.
  httplib::Server::Handler Measured(Service service, std::string endpoint, httplib::Server::Handler handler);

  void CountLogin() { ++m_logins; }
  void CountAward() { ++m_awards; }
  void CountWithdrawal() { ++m_withdrawals; }

  // The exposition text; the store's figures are read now.
  std::string Text(BackendStore& store);

 private:
  static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                   0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  struct Histogram {
    std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> counts{};
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> sumMicroseconds{0};
  };
  void Observe(Service service, const std::string& endpoint, int code, double seconds);

  std::array<Histogram, 3> m_latency;
  std::mutex m_mutex;
  std::map<std::tuple<Service, std::string, int>, std::uint64_t> m_requests;
  std::atomic<std::uint64_t> m_logins{0};
  std::atomic<std::uint64_t> m_awards{0};
  std::atomic<std::uint64_t> m_withdrawals{0};
};
