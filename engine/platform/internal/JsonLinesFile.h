#pragma once
// The file side of an event log: appends whole text lines to one file and renames it aside at a size
// limit. Single-threaded; EventLog drives it from its worker.
//
// A killed process must never leave half a line. The kernel copies a write into the file one page at a
// time and a fatal signal can stop it between two pages, so every write here lies within one page of the
// file: lines are packed into pages, and a line that would cross into the next page starts that page
// instead, the line before it padded with blanks (JSON allows blanks after a value) up to the boundary.
// When the line before is already on file it is written again, padded, in place: the same bytes plus the
// blanks, in one page, so a kill leaves the file as it was or as it should be. A line therefore fits in a
// page; longer ones are refused.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class JsonLinesFile {
 public:
  // The file is opened on the first Append; `rotateBytes` is the size past which it is renamed to
  // `<file>.1` (replacing an older one) and a fresh one is started.
  JsonLinesFile(std::filesystem::path file, std::uintmax_t rotateBytes);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  struct Result {
    std::size_t written = 0;   // lines now on file
    std::size_t refused = 0;   // lines longer than a page
    std::string error;         // why the others were not written; empty when all went well
  };
  // Each line ends with '\n' and holds no other. Lines that cannot be written are dropped; the file is
  // opened again at the next call.
  Result Append(const std::vector<std::string>& lines);

  static std::size_t PageSize();

 private:
  bool Open(std::string& error);
  void Close();
  bool TrimBrokenTail(std::string& error);
  bool ReadLastLine(std::string& error);
  bool ReadAt(std::string& bytes, std::uintmax_t offset, std::string& error);
  bool Rotate(std::string& error);
  bool WriteAt(const std::string& bytes, std::uintmax_t offset, std::string& error);
  bool FlushPending(std::string& error);

  std::filesystem::path m_file;
  std::uintmax_t m_rotateBytes = 0;
  std::size_t m_page = 4096;
  int m_fd = -1;
  std::uintmax_t m_size = 0;           // bytes on file
  std::string m_pending;               // whole lines packed for the current page, not yet written
  std::uintmax_t m_lastLineStart = 0;  // the last line on file, kept to be padded in place
  std::string m_lastLine;
};

}  // namespace engine
