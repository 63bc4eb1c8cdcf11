#pragma once
// The two stores the backend's tests run against: SQLite in a file of a temporary folder (a connection per
// worker, as deployed) and PostgreSQL in a fresh database of the test program's own server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/backend/ThrowawayPostgres.h"
#include "tests/engine/net/NetTestSupport.h"

namespace backendtest {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Sqlite ? "Sqlite" : "Postgres"); }

// The store-parameterised suites run on both kinds in one program. ctest runs the SQLite half test by test and
// the PostgreSQL half (with InstancesTest) as one case, so all of it shares one server in one process
// (tests/backend/CMakeLists.txt).
inline const auto kBothStores = ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);

class TestDatabase {
 public:
  explicit TestDatabase(StoreKind kind, const std::string& password = "") {
    if (kind == StoreKind::Sqlite) {
      m_uri = (m_folder.path() / "backend.db").string();
      return;
    }
    ThrowawayPostgres& server = ThrowawayPostgres::Shared();
    if (server.running()) m_uri = server.CreateDatabase(password);
    else m_error = server.error();
  }
  // Empty when there is none; the reason is in error(), for the test's failure message.
  const std::string& uri() const { return m_uri; }
  const std::string& error() const { return m_error; }

 private:
  nettest::TempFolder m_folder;
  std::string m_uri;
  std::string m_error;
};

}  // namespace backendtest
