// Load on the reward backend: a generator speaking the wire format (one thread and one kept-alive libcurl
// handle per client, each client a user of its own) against mosaic-backend on SQLite, on PostgreSQL with one
// and with two instances, and, in the same run, a trivial handler in the same HTTP library as the ceiling.
// Prints requests per second and p50/p99 latency per backend, operation and number of clients, then the ratios
// the targets speak of. The trivial handler gets the very balance request the backend gets (same line, same
// headers) and answers a constant, so the ratio is what the backend's own work costs. Every server runs as a
// process of its own.
//
//   backend_bench [--seconds S] [--clients 1,16,64] [--threads N] [--no-postgres] [--ops login,balance,...]
//                 [--log-level info|warn]  (the servers' log level: info logs every login and payment)
//                 [--baseline PROGRAM]     (an earlier build of mosaic-backend on SQLite, for before and after)
//   backend_bench --trivial PORT THREADS library|deadlines   (the ceiling's server, started by the bench)
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/BackendConfig.h"
#include "backend/BackendHttpServer.h"
#include "rewardsdk/wire/AESUtil.h"
#include "rewardsdk/wire/StringCategory.h"
#include "rewardsdk/wire/WireJson.h"
#include "rewardsdk/wire/WireQuery.h"
#include "rewardsdk/wire/records/AssetsRequestModel.h"
#include "rewardsdk/wire/records/GameServerRequest.h"
#include "rewardsdk/wire/records/LoginRequestModel.h"
#include "rewardsdk/wire/records/WithdrawRequestModel.h"
#include "tests/backend/ThrowawayPostgres.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kKey = "0123456789abcdef";
const char* kIv = "fedcba9876543210";

int FreePort() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(sock);
  return ntohs(address.sin_port);
}

// A server process of the bench's, stopped when this goes.
class Server {
 public:
  // The server's log goes to `log`.
  Server(std::vector<std::string> arguments, int port, const std::filesystem::path& log) : m_port(port) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (::posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Server() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  bool WaitUntilServing(const std::string& path) const {
    httplib::Client client("127.0.0.1", m_port);
    for (int i = 0; i < 200 && m_pid > 0; ++i) {
      if (client.Get(path)) return true;  // any answer: it listens
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  pid_t m_pid = -1;
  int m_port;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One client of the load: a user of its own on a kept-alive connection. Requests are enciphered and signed
// as the game does; the ones that may repeat (a login, a balance) are made once and sent again, as a load tool
// sends one request over and over, so that the client's own work stays small beside the server's.
class WireLoadClient {
 public:
  struct Request {
    std::string path;  // with the query of a GET
    std::string body;  // empty for a GET
    std::string sign;
  };

  explicit WireLoadClient(std::string baseUrl) : m_base(std::move(baseUrl)), m_curl(curl_easy_init()) {
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_body);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(m_curl, CURLOPT_TCP_NODELAY, 1L);
  }
  ~WireLoadClient() {
    curl_slist_free_all(m_headers);
    curl_easy_cleanup(m_curl);
  }
  WireLoadClient(const WireLoadClient&) = delete;
  WireLoadClient& operator=(const WireLoadClient&) = delete;

  template <class R>
  static Request Post(const std::string& path, const R& record) {
    const std::string plain = WireJson::Dump(record);
    return Request{path, AESUtil::Encrypt(plain, kKey, kIv).value_or(""), StringCategory::MD5(plain)};
  }
  template <class R>
  static Request Get(const std::string& path, const R& record) {
    const std::string plain = WireQuery::Write(record);
    const std::string cdata = StringCategory::URLSafe(AESUtil::Encrypt(plain, kKey, kIv).value_or("")).value_or("");
    return Request{path + "?cdata=" + cdata, std::string(), StringCategory::MD5(plain)};
  }
  static Request Login(const std::string& visitor) {
    LoginRequestModel login;
    login.appkey = "bench-app";
    login.idfa = visitor;
    login.country = "US";
    return Post("/api/v1/login/visitor_lf", login);
  }

  // The answer's envelope code (-1 when none came); a login's token is kept for the requests after it.
  int Send(const Request& request) {
    curl_slist_free_all(m_headers);
    m_headers = curl_slist_append(nullptr, ("Authorization: " + m_token).c_str());
    m_headers = curl_slist_append(m_headers, ("sign: " + request.sign).c_str());
    m_headers = curl_slist_append(m_headers, "Content-Type: application/json");
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + request.path).c_str());
    if (request.body.empty()) {
      curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
      curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    m_body.clear();
    if (curl_easy_perform(m_curl) != CURLE_OK) return -1;
    const std::string plain = AESUtil::Decrypt(m_body, kKey, kIv).value_or(m_body);
    // Every envelope starts with its code.
    const size_t at = plain.find("\"code\":");
    const int code = at == std::string::npos ? -1 : std::atoi(plain.c_str() + at + 7);
    if (m_token.empty() && code == 0 && request.path == "/api/v1/login/visitor_lf")
      m_token = nlohmann::json::parse(plain, nullptr, false)["data"].value("token", "");
    return code;
  }

 private:
  std::string m_base;
  CURL* m_curl;
  curl_slist* m_headers = nullptr;
  std::string m_body;
  std::string m_token;
};

enum class Op { Trivial, Login, Balance, Finish, Withdraw };
const char* Name(Op op) {
  switch (op) {
    case Op::Trivial: return "trivial";
    case Op::Login: return "login";
    case Op::Balance: return "balance";
    case Op::Finish: return "start/finished";
    case Op::Withdraw: return "withdrawal";
  }
  return "";
}

struct Cell {
  double rps = 0.0;
  double p50 = 0.0;  // milliseconds
  double p99 = 0.0;
  long errors = 0;
};

// `clients` clients against the URLs (in turn), each doing `op` for `seconds` after its set-up.
Cell Load(const std::vector<std::string>& urls, Op op, int clients, double seconds, int round) {
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<long> errors{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      WireLoadClient client(urls[static_cast<size_t>(c) % urls.size()]);
      const std::string visitor = fmt::format("bench-{}-{}-{}", round, clients, c);
      // Every request a record of its own, with its own `random`: a repeat would be answered from memory.
      auto red = [] {
        GameServerRequest request;
        request.gameCode = "GameRedEnvelope";
        return request;
      };
      auto withdrawal = [&visitor] {
        WithdrawRequestModel request;
        request.assetType = 8;
        request.paymentTypeCode = "PayPal";
        request.paymentAccount = visitor + "@example.com";
        request.paymentAmount = 0.01f;
        return request;
      };
      const WireLoadClient::Request login = WireLoadClient::Login(visitor);
      if (op != Op::Trivial) {
        client.Send(login);
        client.Send(WireLoadClient::Post("/api/v1/game/start", red()));
        // One envelope pays enough for every withdrawal of the run.
        if (op == Op::Withdraw) client.Send(WireLoadClient::Post("/api/v1/game/finished", red()));
      }
      const WireLoadClient::Request balance = WireLoadClient::Get("/api/v1/account", AssetsRequestModel{});
      ++ready;
      while (!go) std::this_thread::yield();
      auto& mine = latencies[static_cast<size_t>(c)];
      while (!stop) {
        const auto start = Clock::now();
        int code = 0;
        switch (op) {
          case Op::Trivial: code = client.Send(balance); break;
          case Op::Login: code = client.Send(login); break;
          case Op::Balance: code = client.Send(balance); break;
          case Op::Finish: code = client.Send(WireLoadClient::Post("/api/v1/game/finished", red())); break;
          case Op::Withdraw: code = client.Send(WireLoadClient::Post("/api/v1/withdrawal", withdrawal())); break;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (code != 0) ++errors;
      }
    });
  while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& thread : threads) thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  Cell cell;
  cell.errors = errors;
  if (all.empty()) return cell;
  cell.rps = static_cast<double>(all.size()) / elapsed;
  cell.p50 = all[all.size() / 2];
  cell.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return cell;
}

// `count` connections that send a request's head a byte every half second until `stop`, as a slow or hostile
// client does; each opens again when the server gives up on it.
std::vector<std::thread> SlowClients(const std::string& url, int count, const std::atomic<bool>& stop) {
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([port, &stop] {
      const std::string head = "GET /api/v1/account HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(500, 'a');
      while (!stop) {
        const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
          for (size_t sent = 0; sent < head.size() && !stop; ++sent) {
            if (::send(sock, &head[sent], 1, MSG_NOSIGNAL) != 1) break;
            for (int wait = 0; wait < 50 && !stop; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        ::close(sock);
      }
    });
  return threads;
}

int ServeTrivial(int port, int threads, bool deadlines) {
  BackendConfig::Server settings;
  settings.threads = threads;
  std::unique_ptr<httplib::Server> server;
  if (deadlines) {
    server = std::make_unique<BackendHttpServer>(settings);
  } else {
    // The library's own server at its best for this load: the same pool and keep-alive count.
    server = std::make_unique<httplib::Server>();
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server->set_keep_alive_max_count(static_cast<size_t>(settings.keepAliveRequests));
    server->set_tcp_nodelay(true);
  }
  // The balance request, as the clients send it to the backend, answered with a constant.
  server->Get("/api/v1/account", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"code":0})", "text/plain");
  });
  return server->listen("127.0.0.1", port) ? 0 : 1;
}

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> list;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) list.push_back(std::stoi(item));
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--trivial")
    return ServeTrivial(std::stoi(argv[2]), std::stoi(argv[3]), std::string(argv[4]) == "deadlines");
  double seconds = 2.0;
  std::vector<int> clientCounts{1, 16, 64};
  int threads = 64;
  bool postgres = true;
  std::string onlyOps;
  std::string logLevel = "info";
  std::string baseline;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--baseline" && i + 1 < argc) baseline = argv[++i];
    else
    if (arg == "--ops" && i + 1 < argc) onlyOps = "," + std::string(argv[++i]) + ",";
    else if (arg == "--log-level" && i + 1 < argc) logLevel = argv[++i];
    else if (arg == "--seconds" && i + 1 < argc) seconds = std::stod(argv[++i]);
    else if (arg == "--clients" && i + 1 < argc) clientCounts = ParseList(argv[++i]);
    else if (arg == "--threads" && i + 1 < argc) threads = std::stoi(argv[++i]);
    else if (arg == "--no-postgres") postgres = false;
    else {
      std::fprintf(stderr, "usage: backend_bench [--seconds S] [--clients 1,16,64] [--threads N] [--no-postgres] "
                           "[--ops trivial,login,balance,finished,withdrawal,slow] [--log-level info|warn] [--baseline PROGRAM]\n");
      return 2;
    }
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  char folderName[] = "/tmp/mosaic-backend-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(folderName);
  const std::filesystem::path configFile = folder / "config.json";
  std::ofstream(configFile) << nlohmann::json{
      {"appKey", "bench-app"},
      {"appToken", "bench-secret-0123"},
      {"PPPPP", kKey},
      {"VVVVV", kIv},
      {"strategyKeySalt", "salt-of-17-chars!"},
      {"envelopes",
       {{"minAmount", 1000.0}, {"maxAmount", 1000.0}, {"normalInterval", 0}, {"intervalTolerance", 0}, {"dailyCap", 1e9}}},
      {"withdrawOptions", {{{"id", "bench"}, {"type", 8}, {"amount", 0.01}, {"times", 0}}}},
      {"server", {{"threads", threads}}}}.dump();

  struct Target {
    std::string name;
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<std::string> urls;
    std::vector<Op> ops;
  };
  std::vector<Target> targets;
  auto add = [&](const std::string& name, std::vector<std::vector<std::string>> commands, std::vector<Op> ops,
                 const std::string& probe) {
    Target target{name, {}, {}, std::move(ops)};
    for (auto& command : commands) {
      const int port = FreePort();
      if (command.front() == self.string()) command[2] = std::to_string(port);
      else command.insert(command.end(), {"--port", std::to_string(port)});
      target.servers.push_back(std::make_unique<Server>(command, port, folder / "servers.log"));
      if (!target.servers.back()->WaitUntilServing(probe)) {
        std::fprintf(stderr, "backend_bench: %s did not start\n", name.c_str());
        std::exit(1);
      }
      target.urls.push_back(target.servers.back()->Url());
    }
    targets.push_back(std::move(target));
  };
  const std::string program = MOSAIC_BACKEND_PROGRAM;
  const std::vector<Op> wire{Op::Login, Op::Balance, Op::Finish, Op::Withdraw};
  const std::string threadText = std::to_string(threads);
  add("trivial handler (library server)", {{self.string(), "--trivial", "0", threadText, "library"}}, {Op::Trivial},
      "/api/v1/account");
  add("trivial handler (backend's server)", {{self.string(), "--trivial", "0", threadText, "deadlines"}},
      {Op::Trivial}, "/api/v1/account");
  add("SQLite", {{program, "--config", configFile.string(), "--log-level", logLevel, "--db", (folder / "bench.db").string()}}, wire, "/healthz");
  if (!baseline.empty())
    add("SQLite, earlier build", {{baseline, "--config", configFile.string(), "--db", (folder / "before.db").string()}},
        wire, "/api/v1/account");
  std::unique_ptr<backendtest::ThrowawayPostgres> database;
  if (postgres) {
    database = std::make_unique<backendtest::ThrowawayPostgres>(true);
    if (!database->running()) {
      std::fprintf(stderr, "backend_bench: %s\n", database->error().c_str());
      return 1;
    }
    const std::string one = database->CreateDatabase();
    const std::string two = database->CreateDatabase();
    add("PostgreSQL, 1 instance", {{program, "--config", configFile.string(), "--log-level", logLevel, "--db", one}}, wire, "/healthz");
    add("PostgreSQL, 2 instances",
        {{program, "--config", configFile.string(), "--log-level", logLevel, "--db", two}, {program, "--config", configFile.string(), "--log-level", logLevel, "--db", two}},
        wire, "/healthz");
  }

  std::printf("%d worker threads per server, %.1f s per cell, %u cores\n\n", threads, seconds,
              std::thread::hardware_concurrency());
  std::printf("| backend | operation | clients | requests/s | p50 ms | p99 ms | errors |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|\n");
  std::map<std::string, Cell> cells;
  int round = 0;
  // The machine is shared, so each backend's cells are measured right after a cell of the trivial handler
  // at the same number of clients, which is their ceiling.
  std::map<std::string, double> ceilings;
  const Target& library = targets.front();
  for (const Op op : {Op::Trivial, Op::Login, Op::Balance, Op::Finish, Op::Withdraw})
    for (int clients : clientCounts) {
      const std::string opName = op == Op::Finish ? "finished" : Name(op);
      if (!onlyOps.empty() && onlyOps.find("," + opName + ",") == std::string::npos) continue;
      if (op != Op::Trivial) {
        const Cell ceiling = Load(library.urls, Op::Trivial, clients, seconds, ++round);
        ceilings[fmt::format("{}|{}", Name(op), clients)] = ceiling.rps;
        std::printf("| %s, before %s | trivial | %d | %.0f | %.2f | %.2f | %ld |\n", library.name.c_str(), Name(op),
                    clients, ceiling.rps, ceiling.p50, ceiling.p99, ceiling.errors);
      }
      for (const Target& target : targets) {
        if (std::find(target.ops.begin(), target.ops.end(), op) == target.ops.end()) continue;
        const Cell cell = Load(target.urls, op, clients, seconds, ++round);
        cells[fmt::format("{}|{}|{}", target.name, Name(op), clients)] = cell;
        std::printf("| %s | %s | %d | %.0f | %.2f | %.2f | %ld |\n", target.name.c_str(), Name(op), clients, cell.rps,
                    cell.p50, cell.p99, cell.errors);
        std::fflush(stdout);
      }
    }

  // The same trivial load while as many slow clients as there are workers dribble requests in.
  if (onlyOps.empty() || onlyOps.find(",slow,") != std::string::npos)
    for (size_t t = 0; t < 2; ++t) {
      std::atomic<bool> stop{false};
      std::vector<std::thread> slow = SlowClients(targets[t].urls.front(), threads, stop);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const Cell cell = Load(targets[t].urls, Op::Trivial, 16, seconds, ++round);
      stop = true;
      for (auto& thread : slow) thread.join();
      std::printf("| %s, %d slow clients beside | trivial | 16 | %.0f | %.2f | %.2f | %ld |\n", targets[t].name.c_str(),
                  threads, cell.rps, cell.p50, cell.p99, cell.errors);
      std::fflush(stdout);
    }

  auto rps = [&](const std::string& target, Op op, int clients) {
    const auto it = cells.find(fmt::format("{}|{}|{}", target, Name(op), clients));
    return it == cells.end() ? 0.0 : it->second.rps;
  };
  auto ratio = [&](const std::string& target, Op op, int clients) {
    const double ceiling = ceilings[fmt::format("{}|{}", Name(op), clients)];
    return ceiling > 0.0 ? rps(target, op, clients) / ceiling : 0.0;
  };
  std::printf("\nAt 16 clients, as ratios to the trivial handler on the library's server measured just before:\n\n");
  std::printf("| backend | login | balance | start/finished | withdrawal |\n|---|---:|---:|---:|---:|\n");
  for (const Target& target : targets) {
    if (target.ops.front() == Op::Trivial) continue;
    std::printf("| %s | %.2fx | %.2fx | %.2fx | %.2fx |\n", target.name.c_str(), ratio(target.name, Op::Login, 16),
                ratio(target.name, Op::Balance, 16), ratio(target.name, Op::Finish, 16),
                ratio(target.name, Op::Withdraw, 16));
  }
  if (postgres) {
    std::printf("\nPostgreSQL, two instances over one: ");
    for (const Op op : wire)
      for (int clients : clientCounts)
        if (clients >= 16)
          std::printf("%s@%d %.2fx  ", Name(op), clients,
                      rps("PostgreSQL, 2 instances", op, clients) / rps("PostgreSQL, 1 instance", op, clients));
    std::printf("\n");
  }
  targets.clear();
  database.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  curl_global_cleanup();
  return 0;
}
