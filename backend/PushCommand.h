#pragma once
// `mosaic-backend push`: an operator's message to a topic or to one user, written into the backend's
// database, from where the devices' push inboxes hand it out. A message the rules refuse (too large, not
// clean text, a link that is not a web address) is not written.
//   mosaic-backend push --db FILE (--topic T | --uid U) --title ... --body ... [--data k=v ...] [--link URL]
#include <iosfwd>
#include <string>
#include <vector>

struct PushCommandOptions {
  std::string database;
  std::string topic;
  std::string uid;
  std::string title;
  std::string body;
  std::vector<std::string> data;  // "key=value"
  std::string link;
};

class PushCommand {
 public:
  static constexpr const char* kSender = "mosaic-backend";
  // 0 when the message was written, 2 when it was refused, 1 when the database failed; one line to `out`
  // or `err` says which.
  static int Run(const PushCommandOptions& options, std::ostream& out, std::ostream& err);
};
