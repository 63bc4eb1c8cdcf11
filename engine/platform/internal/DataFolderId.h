#pragma once
// An identity kept in a file of the data folder (advertising id, push token): read when the file holds a
// sound one, otherwise drawn from the system's random source and written (owner-only, through a rename, so
// a crash leaves the old file or the new one). Without a data folder the identity lasts for this run.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class DataFolderId {
 public:
  // `make` draws a new identity; `sound` checks one read from the file.
  static std::string Keep(const std::filesystem::path& dataDir, const std::string& fileName,
                          const std::function<std::string()>& make, const std::function<bool(const std::string&)>& sound);
  static std::string RandomHex(std::size_t bytes);
  // 128 random bits in the hyphenated form of a version 4 UUID.
  static std::string RandomUuid();
};

}  // namespace engine
