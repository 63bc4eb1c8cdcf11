/*
 * Counts and times requests as they pass through wrapped handlers, then prints the totals as
 * Prometheus text. A wrapped handler runs the real one, which may leave an answer code in a
 * thread-local through NoteCode, and passes that code and the time taken to Observe. Text reads
 * those counters while requests go on, then borrows a database session for the stored withdrawals,
 * so it may wait while the pool is busy.
 */
#include "backend/BackendMetrics.h"

#include <chrono>

#include <fmt/format.h>

#include "backend/BackendStore.h"

namespace {

// Set by the envelope's Send on the thread that runs the handler.
thread_local int t_code = -1;

const char* Name(BackendMetrics::Service service) {
  switch (service) {
    case BackendMetrics::Service::Account: return "account";
    case BackendMetrics::Service::Game: return "game";
    case BackendMetrics::Service::Strategy: return "strategy";
  }
  return "";
}

const char* StatusName(int status) {
  switch (status) {
    case 0: return "review";
    case 3: return "settled";
    case 2: return "failed";
  }
  return "other";
}

}  // namespace

void BackendMetrics::NoteCode(int code) { t_code = code; }

httplib::Server::Handler BackendMetrics::Measured(Service service, std::string endpoint,
                                                  httplib::Server::Handler handler) {
  // The wrapper keeps this object's address, so the metrics must outlive the server that holds the
  // handler. A handler that throws is not counted.
  return [this, service, endpoint = std::move(endpoint), handler = std::move(handler)](const httplib::Request& req,
                                                                                       httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    // Server threads serve many requests, so a code left by the last one would otherwise be
    // counted for a handler that notes none.
    t_code = -1;
    handler(req, res);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // A noted 0 counts as code 0; only when nothing was noted does the HTTP status stand in.
    Observe(service, endpoint, t_code >= 0 ? t_code : res.status, took.count());
  };
}

void BackendMetrics::Observe(Service service, const std::string& endpoint, int code, double seconds) {
  Histogram& histogram = m_latency[static_cast<size_t>(service)];
  // A bound belongs to its own bucket: 0.0025 s stops at index 2, 0.003 s at index 3, and 3 s
  // passes all twelve bounds into the extra last slot.
  size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  ++histogram.counts[bucket];
  ++histogram.count;
  // The sum is kept in whole microseconds and the fraction is dropped, so 0.0012345 s adds 1234.
  histogram.sumMicroseconds += static_cast<std::uint64_t>(seconds * 1e6);
  std::lock_guard lock(m_mutex);
  ++m_requests[{service, endpoint, code}];
}

std::string BackendMetrics::Text(BackendStore& store) {
  std::string out;
  out += "# HELP mosaic_backend_requests_total Requests answered, by service, endpoint and answer code.\n";
  out += "# TYPE mosaic_backend_requests_total counter\n";
  {
    // Held only while the map is printed, so requests are not kept waiting by the database queries
    // below.
    std::lock_guard lock(m_mutex);
    for (const auto& [key, count] : m_requests) {
      const auto& [service, endpoint, code] = key;
      out += fmt::format("mosaic_backend_requests_total{{service=\"{}\",endpoint=\"{}\",code=\"{}\"}} {}\n",
                         Name(service), endpoint, code, count);
    }
  }
  out += "# HELP mosaic_backend_request_seconds Time from a request's arrival to its answer, by service.\n";
  out += "# TYPE mosaic_backend_request_seconds histogram\n";
  // The enum's values index the array here and in Observe, so a new service needs a longer array
  // and a name.
  for (size_t s = 0; s < m_latency.size(); ++s) {
    const char* service = Name(static_cast<Service>(s));
    const Histogram& histogram = m_latency[s];
    // Observe counts each request in one bucket, but the format wants running totals: counts of 2,
    // 0 and 1 print as 2, 2 and 3.
    std::uint64_t cumulative = 0;
    for (size_t b = 0; b <= kBuckets.size(); ++b) {
      cumulative += histogram.counts[b];
      const std::string le = b < kBuckets.size() ? fmt::format("{}", kBuckets[b]) : std::string("+Inf");
      out += fmt::format("mosaic_backend_request_seconds_bucket{{service=\"{}\",le=\"{}\"}} {}\n", service, le,
                         cumulative);
    }
    out += fmt::format("mosaic_backend_request_seconds_sum{{service=\"{}\"}} {}\n", service,
                       static_cast<double>(histogram.sumMicroseconds) / 1e6);
    out += fmt::format("mosaic_backend_request_seconds_count{{service=\"{}\"}} {}\n", service,
                       histogram.count.load());
  }
  out += "# HELP mosaic_backend_logins_total Visitor logins served by this instance.\n";
  out += "# TYPE mosaic_backend_logins_total counter\n";
  out += fmt::format("mosaic_backend_logins_total {}\n", m_logins.load());
  out += "# HELP mosaic_backend_awards_total Envelopes paid or doubled by this instance.\n";
  out += "# TYPE mosaic_backend_awards_total counter\n";
  out += fmt::format("mosaic_backend_awards_total {}\n", m_awards.load());
  out += "# HELP mosaic_backend_withdrawals_filed_total Withdrawals filed through this instance.\n";
  out += "# TYPE mosaic_backend_withdrawals_filed_total counter\n";
  out += fmt::format("mosaic_backend_withdrawals_filed_total {}\n", m_withdrawals.load());

  out += "# HELP mosaic_backend_db_pool_in_use Database connections of this instance serving a request.\n";
  out += "# TYPE mosaic_backend_db_pool_in_use gauge\n";
  out += fmt::format("mosaic_backend_db_pool_in_use {}\n", store.inUse());
  out += "# HELP mosaic_backend_db_pool_size Database connections of this instance.\n";
  out += "# TYPE mosaic_backend_db_pool_size gauge\n";
  out += fmt::format("mosaic_backend_db_pool_size {}\n", store.poolSize());
  // Asked last: the session is a connection of the pool, and counting it as in use above would mislead.
  StoreSession db = store.Session();
  out += "# HELP mosaic_backend_withdrawals Withdrawals in the database, by status.\n";
  out += "# TYPE mosaic_backend_withdrawals gauge\n";
  // Seeded so that the three known states print 0 when no row has them; unknown statuses are added
  // together under "other", which appears only when there are some.
  std::map<std::string, std::int64_t> byStatus{{"review", 0}, {"settled", 0}, {"failed", 0}};
  for (const auto& [status, count] : db.WithdrawalCounts()) byStatus[StatusName(status)] += count;
  for (const auto& [status, count] : byStatus)
    out += fmt::format("mosaic_backend_withdrawals{{status=\"{}\"}} {}\n", status, count);
  out += "# HELP mosaic_backend_database_up Whether the database answered.\n";
  out += "# TYPE mosaic_backend_database_up gauge\n";
  out += fmt::format("mosaic_backend_database_up {}\n", db.Ping() ? 1 : 0);
  return out;
}
