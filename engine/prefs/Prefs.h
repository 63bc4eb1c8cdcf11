#pragma once
// The persistent key-value store. Every write is committed to SQLite (WAL, synchronous=FULL) before the
// call returns, so a crash or a kill never loses a written value nor leaves half of one. Writes that belong
// together go in a batch (PrefsBatch.h): they reach the file in one transaction when it commits, all or none.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
 public:
  // Opens or creates the store at `file`. A file that is not a sound store is moved aside (its new name is
  // logged) and a fresh store is started; a folder that cannot be written falls back to a memory store.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<PrefsStore> InMemory();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes between the two calls are committed together at CommitBatch (reads see them at once). Batches
  // nest; the outermost commit writes. A commit that fails is logged and the file keeps what it had.
  void BeginBatch();
  void CommitBatch();
  bool InBatch() const { return m_batchDepth > 0; }

  bool IsPersistent() const { return m_db != nullptr; }
  const std::filesystem::path& File() const { return m_file; }

 private:
  using Value = std::variant<int, float, std::string>;
  PrefsStore() = default;
  bool OpenDatabase(const std::filesystem::path& file);
  bool LoadAll();
  void Write(std::string_view key, const Value& value);
  void CloseDatabase();

  std::filesystem::path m_file;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  std::map<std::string, Value, std::less<>> m_values;
  int m_batchDepth = 0;
  bool m_batchOpen = false;  // a transaction is open on the file
};

// Service locator for the store the running game uses (PlayerPrefs-style calls from anywhere).
class Prefs {
 public:
  static void Use(PrefsStore* store);
  static PrefsStore& Store();

  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace engine
