#pragma once
// A PostgreSQL server of a test program's own: initdb into a temporary folder and pg_ctl start on a free
// loopback port, stopped and deleted when the program ends. The server refuses to run as root, so under root
// (CI) it runs as the unprivileged system user "mosaic-test", made here if the machine lacks it. Without the
// server programs it fails with a message naming the package; nothing is skipped.
#include <filesystem>
#include <string>
#include <vector>

namespace backendtest {

// A loopback TCP port that was free a moment ago; 0 when the machine gives none.
int FreePort();

class ThrowawayPostgres {
 public:
  // `durable`: fsync and synchronous commits as a deployment has them; tests do without.
  explicit ThrowawayPostgres(bool durable = false);
  ~ThrowawayPostgres();
  ThrowawayPostgres(const ThrowawayPostgres&) = delete;
  ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

  // The one server of this test program, started on first use.
  static ThrowawayPostgres& Shared();

  bool running() const { return m_running; }
  // Why it is not running.
  const std::string& error() const { return m_error; }
  int port() const { return m_port; }
  // The server's main process (its connections are its children); 0 when it is not running.
  int pid() const;
  // A fresh, empty database; its URI. `password` goes into the URI (the server trusts loopback logins, so
  // any password works: tests use it to see that it is never logged).
  std::string CreateDatabase(const std::string& password = "");

 private:
  bool Run(const std::string& log, const std::vector<std::string>& arguments);

  std::filesystem::path m_bin;
  std::filesystem::path m_dir;
  int m_port = 0;
  bool m_running = false;
  std::string m_error;
  unsigned m_uid = 0;
  unsigned m_gid = 0;
  bool m_switchUser = false;
  int m_databases = 0;
};

}  // namespace backendtest
