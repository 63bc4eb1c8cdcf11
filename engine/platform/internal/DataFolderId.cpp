/*
 * Draws random identities and keeps one per file, so later runs get the same value back. Keep
 * returns the stored line if the caller's check accepts it; otherwise it makes a new one and puts
 * it in place through a temporary file.
 */
#include "engine/platform/internal/DataFolderId.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"

namespace engine {
namespace {

// getrandom may return fewer bytes than asked or be interrupted, so the loop goes on from what is
// already filled.
std::vector<unsigned char> RandomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::getrandom(bytes.data() + done, count - done, 0);
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  return bytes;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

}  // namespace

std::string DataFolderId::RandomHex(std::size_t bytes) { return Hex(RandomBytes(bytes)); }

std::string DataFolderId::RandomUuid() {
  std::vector<unsigned char> bytes = RandomBytes(16);
  // The high half of byte 6 becomes the version, 4: 0xB7 turns into 0x47.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  // The top two bits of byte 8 become 10, the variant: 0xF2 turns into 0xB2.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  const std::string hex = Hex(bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string DataFolderId::Keep(const std::filesystem::path& dataDir, const std::string& fileName,
                               const std::function<std::string()>& make,
                               const std::function<bool(const std::string&)>& sound) {
  if (dataDir.empty()) return make();
  const std::filesystem::path file = dataDir / fileName;
  {
    std::ifstream in(file);
    std::string stored;
    // Only the first line counts, and it reaches the check without its line break.
    if (in && std::getline(in, stored) && sound(stored)) return stored;
  }
  const std::string id = make();
  const std::filesystem::path temporary = file.string() + ".new";
  const std::string line = id + "\n";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // A short write counts as a failure, so a cut-off identity is never renamed over the file.
  const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (fd >= 0) ::close(fd);
  if (!written) {
    log::Error("{} cannot be written; the identity lasts for this run", file.string());
    return id;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) log::Error("{} cannot be written ({}); the identity lasts for this run", file.string(), ec.message());
  return id;
}

}  // namespace engine
