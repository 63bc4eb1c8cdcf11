#pragma once
// Web requests as engine tasks: started on the main thread, driven without blocking by the frame loop
// (BeginFrame), completed on the main thread. HTTP and HTTPS; certificates are checked against the system
// store unless a CA file is set.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/App.h"
#include "engine/net/WebRequest.h"

namespace engine {

// Shared between the client and whoever waits for the request (a coroutine polling isDone, say).
class WebOperation {
 public:
  bool isDone() const { return m_done; }
  const WebResponse& response() const { return m_response; }

 private:
  friend class WebClient;
  bool m_done = false;
  WebResponse m_response;
};

class WebClient : public Subsystem {
 public:
  using Completion = std::function<void(const WebResponse&)>;

  WebClient();
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The app's client, added to it on first use.
  static WebClient& Of(App& app);

  // Empty: the system CA store.
  void SetCaFile(std::filesystem::path caFile) { m_caFile = std::move(caFile); }

  // Starts at once and returns; `onDone` runs on the main thread in a later BeginFrame. A request that cannot
  // even start (a malformed URL) also completes there, as a transport failure.
  std::shared_ptr<const WebOperation> Send(WebRequest request, Completion onDone = {});
  // A request that could not even be made (its body could not be built, say): it completes as a transport
  // failure with `error`, in a later BeginFrame like any other, so callers see one order of events.
  std::shared_ptr<const WebOperation> Reject(std::string error, Completion onDone = {});
  int inFlight() const { return static_cast<int>(m_transfers.size()); }

  void BeginFrame() override;

 private:
  struct Transfer;
  // libcurl's write callback: collects the answer and stops it (by taking less than offered) at the limit.
  static std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* transfer);
  void Finish(Transfer& transfer, long curlCode);

  void* m_multi = nullptr;  // CURLM
  std::filesystem::path m_caFile;
  std::vector<std::unique_ptr<Transfer>> m_transfers;
  std::vector<std::unique_ptr<Transfer>> m_failedToStart;
};

}  // namespace engine
