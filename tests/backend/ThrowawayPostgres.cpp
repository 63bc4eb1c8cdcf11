#include "tests/backend/ThrowawayPostgres.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <csignal>
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace backendtest {

namespace {

constexpr const char* kUser = "mosaic-test";

std::filesystem::path ServerPrograms() {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
  std::sort(found.begin(), found.end());
  return found.empty() ? std::filesystem::path() : found.back();
}

std::string Tail(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > 1500 ? all.substr(all.size() - 1500) : all;
}

// Runs SQL as the server's superuser on its "postgres" database.
bool Exec(int port, const std::string& sql, std::string& error) {
  const std::string uri = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
  PGconn* conn = PQconnectdb(uri.c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    PGresult* result = PQexec(conn, sql.c_str());
    ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) error = PQresultErrorMessage(result);
    PQclear(result);
  } else {
    error = PQerrorMessage(conn);
  }
  PQfinish(conn);
  return ok;
}

// A test program that crashed left its server running: its folder names the program, which is gone.
void StopOrphans(const std::filesystem::path& bin) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp", ec)) {
    if (entry.path().filename().string().rfind("mosaic-pg-", 0) != 0) continue;
    std::ifstream owner(entry.path() / "owner");
    long pid = 0;
    if (!(owner >> pid) || pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string command = (bin / "pg_ctl").string() + " -D " + (entry.path() / "data").string() +
                                " -m immediate -w stop >/dev/null 2>&1";
    if (::geteuid() == 0) std::system(("runuser -u " + std::string(kUser) + " -- " + command).c_str());
    else std::system(command.c_str());
    std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace

int FreePort() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(sock);
  return port;
}

ThrowawayPostgres& ThrowawayPostgres::Shared() {
  static ThrowawayPostgres server;
  return server;
}

ThrowawayPostgres::ThrowawayPostgres(bool durable) {
  m_bin = ServerPrograms();
  if (m_bin.empty()) {
    m_error = "the PostgreSQL server programs (initdb, pg_ctl under /usr/lib/postgresql) are missing: install the "
              "Debian package postgresql (tools/setup.sh does)";
    return;
  }
  char folder[] = "/tmp/mosaic-pg-XXXXXX";
  if (!::mkdtemp(folder)) {
    m_error = "no temporary folder for the test server";
    return;
  }
  StopOrphans(m_bin);
  m_dir = folder;
  std::ofstream(m_dir / "owner") << ::getpid() << "\n";
  if (::geteuid() == 0) {
    // The server will not run as root: a system user of its own, made once per machine.
    if (!::getpwnam(kUser)) {
      const std::string command = std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kUser +
                                  " >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0 && !::getpwnam(kUser)) {
        m_error = std::string("cannot make the system user ") + kUser + " to run the test server as";
        return;
      }
    }
    const passwd* user = ::getpwnam(kUser);
    m_uid = user->pw_uid;
    m_gid = user->pw_gid;
    m_switchUser = true;
    if (::chown(m_dir.c_str(), m_uid, m_gid) != 0) {
      m_error = "cannot hand the test server's folder to " + std::string(kUser);
      return;
    }
  }
  m_port = FreePort();
  const std::string data = (m_dir / "data").string();
  if (!Run("initdb.log", {(m_bin / "initdb").string(), "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                          "--locale=C", "--no-sync"})) {
    m_error = "initdb failed: " + Tail(m_dir / "initdb.log");
    return;
  }
  std::string options = "-p " + std::to_string(m_port) + " -k " + m_dir.string() +
                        " -c listen_addresses=127.0.0.1 -c max_connections=300";
  if (!durable) options += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  if (!Run("pg_ctl.log", {(m_bin / "pg_ctl").string(), "-D", data, "-o", options, "-l", (m_dir / "server.log").string(),
                          "-w", "-t", "60", "start"})) {
    m_error = "the test server did not start: " + Tail(m_dir / "server.log");
    return;
  }
  m_running = true;
}

int ThrowawayPostgres::pid() const {
  int pid = 0;
  if (m_running) std::ifstream(m_dir / "data" / "postmaster.pid") >> pid;
  return pid;
}

ThrowawayPostgres::~ThrowawayPostgres() {
  if (m_running)
    Run("pg_ctl.log", {(m_bin / "pg_ctl").string(), "-D", (m_dir / "data").string(), "-m", "immediate", "-w", "stop"});
  std::error_code ec;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

bool ThrowawayPostgres::Run(const std::string& log, const std::vector<std::string>& arguments) {
  const std::string logPath = (m_dir / log).string();
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char path[] = "PATH=/usr/bin:/bin";
  char locale[] = "LC_ALL=C";
  char* env[] = {path, locale, nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (m_switchUser) {
      if (out >= 0 && ::fchown(out, m_uid, m_gid) != 0) ::_exit(126);
      if (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0) ::_exit(126);
    }
    ::execve(argv[0], argv.data(), env);
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ThrowawayPostgres::CreateDatabase(const std::string& password) {
  const std::string name = "mosaic_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
  std::string error;
  if (!m_running || !Exec(m_port, "CREATE DATABASE " + name, error)) return std::string();
  return "postgresql://postgres" + (password.empty() ? std::string() : ":" + password) + "@127.0.0.1:" +
         std::to_string(m_port) + "/" + name;
}

}  // namespace backendtest
