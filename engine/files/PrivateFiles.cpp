/*
 * Creates folders and files with owner-only permission bits through POSIX calls, which take a mode
 * at creation. Failures come back as false with a log line.
 */
#include "engine/files/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

bool PrivateFiles::CreateFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  // Walks upward, so the deepest folder comes first: with only /a present, /a/b/c collects /a/b/c,
  // then /a/b. The loop below runs in reverse because mkdir needs the parent to exist.
  for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    // The root is its own parent, so without this the walk would not end.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is no failure: something else may have made the path since the walk. The is_directory
    // check below decides whether it is a folder.
    if (::mkdir(it->c_str(), S_IRWXU) != 0 && errno != EEXIST) {
      log::Error("folder {} cannot be created: {}", it->string(), std::strerror(errno));
      return false;
    }
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    log::Error("folder {} cannot be created: {}", folder.string(), "a file of that name is in the way");
    return false;
  }
  return true;
}

bool PrivateFiles::Prepare(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  // The mode given to open applies only to a file it creates; fchmod also tightens one that was
  // already there.
  if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    log::Error("file {} cannot be made private: {}", file.string(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string sibling = file.string() + suffix;
    // ENOENT is the normal case of a side file that does not exist yet.
    if (::chmod(sibling.c_str(), S_IRUSR | S_IWUSR) != 0 && errno != ENOENT) {
      log::Error("file {} cannot be made private: {}", sibling, std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace engine
