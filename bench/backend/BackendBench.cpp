// Load on the reward backend: a generator speaking the wire format (one thread and one kept-alive libcurl
// handle per client, each client a user of its own) against mosaic-backend on SQLite, on PostgreSQL with one
// and with two instances, and, in the same run, a trivial handler in the same HTTP library as the ceiling.
// Prints requests per second and p50/p99 latency per backend, operation and number of clients, then the ratios
// the targets speak of. The trivial handler gets the very balance request the backend gets (same line, same
// headers) and answers a constant, so the ratio is what the backend's own work costs. Every server runs as a
// process of its own.
//
//   backend_bench [--seconds S] [--clients 1,16,64] [--threads N] [--no-postgres] [--ops login,balance,...]
//                 [--rounds N]             (the whole sweep N times over, each cell after its ceiling; medians)
//                 [--log-level info|warn]  (the servers' log level: info logs every login and payment)
//                 [--baseline PROGRAM]     (an earlier build of mosaic-backend, on both stores, for before and after)
//                 [--client-cpus L] [--server-cpus L] [--second-cpus L] [--postgres-cpus L]
//                                          (CPU lists such as 0-3,8: the load generator's threads, the servers
//                                          and first instance, a second PostgreSQL instance, the database server)
//   backend_bench --trivial PORT THREADS library|deadlines   (the ceiling's server, started by the bench)
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sched.h>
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

// A CPU list such as "0-3,8"; empty: every CPU.
std::optional<cpu_set_t> ParseCpus(const std::string& text) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (text.empty()) {
    for (unsigned c = 0; c < std::thread::hardware_concurrency(); ++c) CPU_SET(c, &set);
    return set;
  }
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t dash = item.find('-');
    try {
      const int first = std::stoi(item.substr(0, dash));
      const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
      for (int c = first; c <= last && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return set;
}

// The calling thread on `cpus` while this lives: the processes it starts keep them.
class PinnedHere {
 public:
  explicit PinnedHere(const cpu_set_t& cpus) {
    ::sched_getaffinity(0, sizeof m_before, &m_before);
    ::sched_setaffinity(0, sizeof cpus, &cpus);
  }
  ~PinnedHere() { ::sched_setaffinity(0, sizeof m_before, &m_before); }
  PinnedHere(const PinnedHere&) = delete;
  PinnedHere& operator=(const PinnedHere&) = delete;

 private:
  cpu_set_t m_before;
};

struct ProcessTime {
  int parent = 0;
  double seconds = 0.0;  // processor time used so far, all threads, user and system
};

ProcessTime ProcessCpu(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProcessTime time;
  const size_t name = text.rfind(')');
  if (name == std::string::npos) return time;
  std::stringstream fields(text.substr(name + 2));
  std::string field;
  double ticks = 0.0;
  // After the name: the state is field 3, the parent 4, utime and stime 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 4) time.parent = std::stoi(field);
    if (index >= 14) ticks += std::stod(field);
  }
  time.seconds = ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  return time;
}

// Processor time of a process and its children: a PostgreSQL server serves each connection in a child.
double TreeCpuSeconds(int pid) {
  if (pid <= 0) return 0.0;
  double seconds = ProcessCpu(pid).seconds;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    const ProcessTime child = ProcessCpu(std::stoi(name));
    if (child.parent == pid) seconds += child.seconds;
  }
  return seconds;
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
  double CpuSeconds() const { return ProcessCpu(m_pid).seconds; }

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
  double cpuMicroseconds = 0.0;          // the servers' processor time per request
  double databaseCpuMicroseconds = 0.0;  // the PostgreSQL server's
  double p50 = 0.0;  // milliseconds
  double p99 = 0.0;
  long errors = 0;
  long requests = 0;
};

// `clients` clients against the URLs (in turn), each doing `op` for `seconds` after its set-up.
Cell Load(const std::vector<std::string>& urls, Op op, int clients, double seconds, int round, const cpu_set_t& cpus) {
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<long> errors{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      ::sched_setaffinity(0, sizeof cpus, &cpus);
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
  cell.requests = static_cast<long>(all.size());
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

struct Options {
  double seconds = 2.0;
  std::vector<int> clientCounts{1, 16, 64};
  int threads = 64;
  int rounds = 1;
  bool postgres = true;
  std::string onlyOps;
  std::string logLevel = "info";
  std::string baseline;
  cpu_set_t clientCpus{};
  cpu_set_t serverCpus{};
  cpu_set_t secondCpus{};
  cpu_set_t postgresCpus{};
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  std::string cpus[4];
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool value = i + 1 < argc;
    if (arg == "--baseline" && value) options.baseline = argv[++i];
    else if (arg == "--ops" && value) options.onlyOps = "," + std::string(argv[++i]) + ",";
    else if (arg == "--log-level" && value) options.logLevel = argv[++i];
    else if (arg == "--seconds" && value) options.seconds = std::stod(argv[++i]);
    else if (arg == "--clients" && value) options.clientCounts = ParseList(argv[++i]);
    else if (arg == "--threads" && value) options.threads = std::stoi(argv[++i]);
    else if (arg == "--rounds" && value) options.rounds = std::max(1, std::stoi(argv[++i]));
    else if (arg == "--client-cpus" && value) cpus[0] = argv[++i];
    else if (arg == "--server-cpus" && value) cpus[1] = argv[++i];
    else if (arg == "--second-cpus" && value) cpus[2] = argv[++i];
    else if (arg == "--postgres-cpus" && value) cpus[3] = argv[++i];
    else if (arg == "--no-postgres") options.postgres = false;
    else return std::nullopt;
  }
  cpu_set_t* sets[4] = {&options.clientCpus, &options.serverCpus, &options.secondCpus, &options.postgresCpus};
  for (int i = 0; i < 4; ++i) {
    const auto set = ParseCpus(cpus[i]);
    if (!set) return std::nullopt;
    *sets[i] = *set;
  }
  return options;
}

std::string CpuList(const cpu_set_t& set) {
  if (CPU_COUNT(&set) == static_cast<int>(std::thread::hardware_concurrency())) return "all";
  std::string list;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &set)) continue;
    int last = c;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) ++last;
    list += (list.empty() ? "" : ",") + (last == c ? std::to_string(c) : fmt::format("{}-{}", c, last));
    c = last;
  }
  return list;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--trivial")
    return ServeTrivial(std::stoi(argv[2]), std::stoi(argv[3]), std::string(argv[4]) == "deadlines");
  const auto parsed = ParseOptions(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "usage: backend_bench [--seconds S] [--clients 1,16,64] [--threads N] [--rounds N] "
                         "[--no-postgres] [--ops trivial,login,balance,finished,withdrawal,slow] "
                         "[--log-level info|warn] [--baseline PROGRAM] [--client-cpus L] [--server-cpus L] "
                         "[--second-cpus L] [--postgres-cpus L]\n");
    return 2;
  }
  const Options& options = *parsed;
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
      {"server", {{"threads", options.threads}}}}.dump();

  struct Target {
    std::string name;
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<std::string> urls;
    std::vector<Op> ops;
    bool postgres = false;
  };
  std::vector<Target> targets;
  // Each command runs on its own CPUs (the first, or the one given beside it).
  auto add = [&](const std::string& name, std::vector<std::vector<std::string>> commands, std::vector<Op> ops,
                 const std::string& probe, std::vector<const cpu_set_t*> cpus = {}) {
    Target target{name, {}, {}, std::move(ops)};
    for (size_t i = 0; i < commands.size(); ++i) {
      auto& command = commands[i];
      const int port = backendtest::FreePort();
      if (command.front() == self.string()) command[2] = std::to_string(port);
      else command.insert(command.end(), {"--port", std::to_string(port)});
      const PinnedHere pinned(i < cpus.size() ? *cpus[i] : options.serverCpus);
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
  const std::string threadText = std::to_string(options.threads);
  auto backend = [&](const std::string& db) {
    return std::vector<std::string>{program, "--config", configFile.string(), "--log-level", options.logLevel, "--db", db};
  };
  add("trivial handler (library server)", {{self.string(), "--trivial", "0", threadText, "library"}}, {Op::Trivial},
      "/api/v1/account");
  add("trivial handler (backend's server)", {{self.string(), "--trivial", "0", threadText, "deadlines"}},
      {Op::Trivial}, "/api/v1/account");
  add("SQLite", {backend((folder / "bench.db").string())}, wire, "/healthz");
  if (!options.baseline.empty())
    add("SQLite, earlier build",
        {{options.baseline, "--config", configFile.string(), "--db", (folder / "before.db").string()}}, wire,
        "/api/v1/account");
  std::unique_ptr<backendtest::ThrowawayPostgres> database;
  if (options.postgres) {
    {
      const PinnedHere pinned(options.postgresCpus);
      database = std::make_unique<backendtest::ThrowawayPostgres>(true);
    }
    if (!database->running()) {
      std::fprintf(stderr, "backend_bench: %s\n", database->error().c_str());
      return 1;
    }
    // With a baseline, the earlier build runs over a database of its own beside this one, one and two instances.
    for (const std::string& build : {program, options.baseline}) {
      if (build.empty()) continue;
      const std::string suffix = build == program ? "" : ", earlier build";
      auto command = [&](const std::string& db) {
        return std::vector<std::string>{build, "--config", configFile.string(), "--log-level", options.logLevel,
                                        "--db", db};
      };
      const std::string one = database->CreateDatabase();
      const std::string two = database->CreateDatabase();
      add("PostgreSQL, 1 instance" + suffix, {command(one)}, wire, "/healthz");
      add("PostgreSQL, 2 instances" + suffix, {command(two), command(two)}, wire, "/healthz",
          {&options.serverCpus, &options.secondCpus});
      targets[targets.size() - 2].postgres = targets.back().postgres = true;
    }
  }

  std::printf("%d worker threads per server, %.1f s per cell, %d round(s), %u cores; CPUs: load generator %s, "
              "servers %s, second instance %s, PostgreSQL %s\n\n",
              options.threads, options.seconds, options.rounds, std::thread::hardware_concurrency(),
              CpuList(options.clientCpus).c_str(), CpuList(options.serverCpus).c_str(),
              CpuList(options.secondCpus).c_str(), CpuList(options.postgresCpus).c_str());
  std::printf("| round | backend | operation | clients | requests/s | p50 ms | p99 ms | server CPU us/request | "
              "PostgreSQL CPU us/request | errors |\n");
  std::printf("|---:|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
  // Per cell "backend|operation|clients", one entry a round; the ratios are taken within a round.
  std::map<std::string, std::vector<Cell>> cells;
  std::map<std::string, std::vector<double>> ratios;
  int load = 0;
  // A cell of load on `target`, with the processor time its servers spent on it.
  auto measure = [&](const Target& target, Op op, int clients) {
    auto cpu = [&target] {
      double seconds = 0.0;
      for (const auto& server : target.servers) seconds += server->CpuSeconds();
      return seconds;
    };
    const int databasePid = target.postgres ? database->pid() : 0;
    const double before = cpu();
    const double databaseBefore = TreeCpuSeconds(databasePid);
    Cell cell = Load(target.urls, op, clients, options.seconds, ++load, options.clientCpus);
    const double requests = static_cast<double>(std::max(1L, cell.requests));
    cell.cpuMicroseconds = (cpu() - before) * 1e6 / requests;
    cell.databaseCpuMicroseconds = (TreeCpuSeconds(databasePid) - databaseBefore) * 1e6 / requests;
    return cell;
  };
  auto print = [](int round, const std::string& name, const char* op, int clients, const Cell& cell) {
    std::printf("| %d | %s | %s | %d | %.0f | %.2f | %.2f | %.0f | %.0f | %ld |\n", round, name.c_str(), op, clients,
                cell.rps, cell.p50, cell.p99, cell.cpuMicroseconds, cell.databaseCpuMicroseconds, cell.errors);
    std::fflush(stdout);
  };
  // The machine is shared, so each backend's cells are measured right after a cell of the trivial handler
  // at the same number of clients, which is their ceiling; and the whole sweep goes round several times, so
  // that a busy moment of the machine lands in one round, not in one backend.
  const Target& library = targets.front();
  for (int round = 1; round <= options.rounds; ++round)
    for (const Op op : {Op::Trivial, Op::Login, Op::Balance, Op::Finish, Op::Withdraw})
      for (int clients : options.clientCounts) {
        const std::string opName = op == Op::Finish ? "finished" : Name(op);
        if (!options.onlyOps.empty() && options.onlyOps.find("," + opName + ",") == std::string::npos) continue;
        double ceiling = 0.0;
        if (op != Op::Trivial) {
          const Cell cell = measure(library, Op::Trivial, clients);
          ceiling = cell.rps;
          cells[fmt::format("{}, before {}|trivial|{}", library.name, Name(op), clients)].push_back(cell);
          print(round, library.name + ", before " + Name(op), "trivial", clients, cell);
        }
        for (const Target& target : targets) {
          if (std::find(target.ops.begin(), target.ops.end(), op) == target.ops.end()) continue;
          const Cell cell = measure(target, op, clients);
          const std::string key = fmt::format("{}|{}|{}", target.name, Name(op), clients);
          cells[key].push_back(cell);
          if (ceiling > 0.0) ratios[key].push_back(cell.rps / ceiling);
          print(round, target.name, Name(op), clients, cell);
        }
      }

  // The same trivial load while as many slow clients as there are workers dribble requests in.
  if (options.onlyOps.empty() || options.onlyOps.find(",slow,") != std::string::npos)
    for (size_t t = 0; t < 2; ++t) {
      std::atomic<bool> stop{false};
      std::vector<std::thread> slow = SlowClients(targets[t].urls.front(), options.threads, stop);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const Cell cell = measure(targets[t], Op::Trivial, 16);
      stop = true;
      for (auto& thread : slow) thread.join();
      print(0, fmt::format("{}, {} slow clients beside", targets[t].name, options.threads), "trivial", 16, cell);
    }

  auto median = [&](const std::string& key, double Cell::*field) {
    std::vector<double> values;
    for (const Cell& cell : cells[key]) values.push_back(cell.*field);
    return Median(values);
  };
  std::printf("\nMedians over the rounds:\n\n| backend | operation | clients | requests/s | p50 ms | p99 ms | "
              "server CPU us/request | PostgreSQL CPU us/request | ratio to the ceiling (lowest-highest) |\n"
              "|---|---|---:|---:|---:|---:|---:|---:|---|\n");
  for (const auto& [key, list] : cells) {
    const size_t bar = key.find('|');
    const size_t bar2 = key.find('|', bar + 1);
    std::string ratioText = "";
    if (const auto it = ratios.find(key); it != ratios.end()) {
      const auto [low, high] = std::minmax_element(it->second.begin(), it->second.end());
      ratioText = fmt::format("{:.2f}x ({:.2f}-{:.2f})", Median(it->second), *low, *high);
    }
    std::printf("| %s | %s | %s | %.0f | %.2f | %.2f | %.0f | %.0f | %s |\n", key.substr(0, bar).c_str(),
                key.substr(bar + 1, bar2 - bar - 1).c_str(), key.substr(bar2 + 1).c_str(), median(key, &Cell::rps),
                median(key, &Cell::p50), median(key, &Cell::p99), median(key, &Cell::cpuMicroseconds),
                median(key, &Cell::databaseCpuMicroseconds), ratioText.c_str());
  }
  if (options.postgres)
    for (const std::string suffix : {"", ", earlier build"}) {
      if (!suffix.empty() && options.baseline.empty()) continue;
      std::printf("\nPostgreSQL%s, two instances over one (median of the rounds' quotients): ", suffix.c_str());
      for (const Op op : wire)
        for (int clients : options.clientCounts) {
          const auto& one = cells[fmt::format("PostgreSQL, 1 instance{}|{}|{}", suffix, Name(op), clients)];
          const auto& two = cells[fmt::format("PostgreSQL, 2 instances{}|{}|{}", suffix, Name(op), clients)];
          if (clients < 16 || one.empty() || two.size() != one.size()) continue;
          std::vector<double> quotients;
          for (size_t r = 0; r < one.size(); ++r) quotients.push_back(one[r].rps > 0 ? two[r].rps / one[r].rps : 0.0);
          std::printf("%s@%d %.2fx  ", Name(op), clients, Median(quotients));
        }
      std::printf("\n");
    }
  targets.clear();
  database.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  curl_global_cleanup();
  return 0;
}
