/*
 * Appends lines to a file so that no line it writes crosses a memory page boundary. Append gathers
 * lines in a pending buffer and writes them out when a page is full, when the next line does not
 * fit, or at the end. A gap at a page's end is filled with spaces before the previous line's
 * break, which JSON readers skip. When the file would grow past its limit it is renamed aside and
 * a new one begun. Any failure closes the file, and the next Append opens and checks it afresh.
 */
#include "engine/platform/internal/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string Reason(const char* what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::uintmax_t rotateBytes)
    : m_file(std::move(file)), m_rotateBytes(rotateBytes), m_page(PageSize()) {}

JsonLinesFile::~JsonLinesFile() { Close(); }

// sysconf returns -1 when it cannot tell, hence the fallback.
std::size_t JsonLinesFile::PageSize() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

// Also gives up the lock, which goes with the descriptor, and drops pending lines; whoever wants
// those kept has to flush first.
void JsonLinesFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
  m_lastLine.clear();
}

bool JsonLinesFile::Open(std::string& error) {
  // Events carry device ids: for the owner only, like everything in the data folder.
  m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  // The mode given to open only applies to a file it creates, so one that already exists is
  // narrowed here.
  if (m_fd < 0 || ::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
    error = Reason("cannot open", m_file);
    Close();
    return false;
  }
  // Two writers on one file would write over each other's lines.
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? m_file.string() + " is in use by another process" : Reason("cannot lock", m_file);
    Close();
    return false;
  }
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    error = Reason("cannot read the size of", m_file);
    Close();
    return false;
  }
  // Anything but a regular file counts as empty, so the two steps below have nothing to read in
  // it.
  m_size = S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
  // The trim has to come first: ReadLastLine takes the file's last byte to be a line break.
  if (!TrimBrokenTail(error) || !ReadLastLine(error)) {
    Close();
    return false;
  }
  return true;
}

bool JsonLinesFile::ReadAt(std::string& bytes, std::uintmax_t offset, std::string& error) {
  if (::pread(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes.size()))
    return true;
  error = Reason("cannot read", m_file);
  return false;
}

bool JsonLinesFile::TrimBrokenTail(std::string& error) {
  // Whatever follows the last line break was left by another writer; it goes.
  std::uintmax_t keep = m_size;
  std::string page;
  // Searches backwards one page at a time. With pages of 4096 and 5000 bytes, it reads 4096 to
  // 4999 first, then 0 to 4095. If no break turns up at all, `keep` reaches 0 and the file is
  // emptied.
  while (keep > 0) {
    const std::uintmax_t start = (keep - 1) / m_page * m_page;
    page.resize(static_cast<std::size_t>(keep - start));
    if (!ReadAt(page, start, error)) return false;
    const auto newline = page.rfind('\n');
    if (newline != std::string::npos) {
      keep = start + newline + 1;
      break;
    }
    keep = start;
  }
  if (keep == m_size) return true;
  if (::ftruncate(m_fd, static_cast<off_t>(keep)) != 0) {
    error = Reason("cannot trim the broken last line of", m_file);
    return false;
  }
  m_size = keep;
  return true;
}

bool JsonLinesFile::ReadLastLine(std::string& error) {
  m_lastLine.clear();
  if (m_size == 0) return true;
  // A line written here never leaves its page, so the last one lies in the page of the last byte.
  const std::uintmax_t start = (m_size - 1) / m_page * m_page;
  std::string page(static_cast<std::size_t>(m_size - start), '\0');
  if (!ReadAt(page, start, error)) return false;
  // Starts at the byte before the closing break, so it finds the end of the line before the last
  // one.
  const auto before = page.size() >= 2 ? page.rfind('\n', page.size() - 2) : std::string::npos;
  // No earlier break in this page: the line starts here only if the previous page ends in one.
  if (before == std::string::npos && start > 0) {
    std::string previous(1, '\0');
    if (!ReadAt(previous, start - 1, error)) return false;
    if (previous[0] != '\n') return true;  // a line from elsewhere that crosses pages: it cannot be padded
  }
  const std::size_t from = before == std::string::npos ? 0 : before + 1;
  m_lastLineStart = start + from;
  m_lastLine = page.substr(from);
  return true;
}

// Pending lines must be flushed before this, since Close drops them. The rename replaces an
// earlier ".1", so one old file is kept.
bool JsonLinesFile::Rotate(std::string& error) {
  Close();
  std::error_code ec;
  std::filesystem::rename(m_file, m_file.string() + ".1", ec);
  if (ec) {
    error = "cannot rename " + m_file.string() + " aside: " + ec.message();
    return false;
  }
  return Open(error);
}

bool JsonLinesFile::WriteAt(const std::string& bytes, std::uintmax_t offset, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    // Interrupted by a signal before anything was written: try again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Reason("cannot write", m_file);
      // A write cut short leaves nothing behind; bytes written again in place were the same bytes.
      if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) error += " (and cannot trim it)";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool JsonLinesFile::FlushPending(std::string& error) {
  if (m_pending.empty()) return true;
  // m_size moves only after the whole write succeeds, because WriteAt cuts the file back to it on
  // failure.
  if (!WriteAt(m_pending, m_size, error)) return false;
  const auto before = m_pending.size() >= 2 ? m_pending.rfind('\n', m_pending.size() - 2) : std::string::npos;
  const std::size_t from = before == std::string::npos ? 0 : before + 1;
  m_lastLineStart = m_size + from;
  m_lastLine = m_pending.substr(from);
  m_size += m_pending.size();
  m_pending.clear();
  return true;
}

// Each line must bring its own line break as its last byte, since padding goes in just before it.
// `written` grows only when a flush succeeds, so after a failure it still tells how many lines
// were handed to the file.
JsonLinesFile::Result JsonLinesFile::Append(const std::vector<std::string>& lines) {
  Result result;
  if (m_fd < 0 && !Open(result.error)) return result;
  std::size_t pendingLines = 0;
  auto fail = [&] {
    Close();
    return result;
  };
  auto flush = [&] {
    if (!FlushPending(result.error)) return false;
    result.written += pendingLines;
    pendingLines = 0;
    return true;
  };
  for (const std::string& line : lines) {
    // Longer than a page, it could not avoid crossing a boundary; it is counted and the rest go
    // on.
    if (line.size() > m_page) {
      ++result.refused;
      continue;
    }
    std::uintmax_t end = m_size + m_pending.size();
    // An empty file takes its line whatever the limit, otherwise a line above the limit would
    // rotate forever.
    if (end > 0 && end + line.size() > m_rotateBytes) {
      if (!flush() || !Rotate(result.error)) return fail();
      end = m_size;
    }
    const std::size_t used = static_cast<std::size_t>(end % m_page);
    // With pages of 4096 and `end` at 4000, 96 bytes are left. A line of 200 does not fit, so the
    // line before it gets 96 spaces and the new one starts at 4096.
    const std::size_t room = used == 0 ? m_page : m_page - used;
    if (line.size() > room) {
      if (!m_pending.empty()) {
        m_pending.insert(m_pending.size() - 1, room, ' ');
        if (!flush()) return fail();
      } else if (!m_lastLine.empty() && m_lastLineStart + m_lastLine.size() == m_size) {
        std::string padded = m_lastLine;
        padded.insert(padded.size() - 1, room, ' ');
        if (!WriteAt(padded, m_lastLineStart, result.error)) return fail();
        m_size += room;
        m_lastLine = std::move(padded);
      } else if (!Rotate(result.error)) {
        return fail();
      }
    }
    m_pending += line;
    ++pendingLines;
    // Flushing at each full page keeps the pending bytes within a single page.
    if ((m_size + m_pending.size()) % m_page == 0 && !flush()) return fail();
  }
  if (!flush()) return fail();
  return result;
}

}  // namespace engine
