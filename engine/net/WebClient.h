#pragma once
// Web requests as engine tasks: started on the main thread, driven by the frame loop (BeginFrame), completed
// on the main thread. HTTP and HTTPS; certificates are checked against the system store unless a CA file is
// set.
//
// Two ways of driving them. Free running (the default, a player's game): transfers run side by side without
// blocking the loop, and each completes in the first frame that finds its answer in, so that frame depends on
// the network and the machine's load. Lockstep (runs that must repeat exactly: headless, scripts, the bot):
// each BeginFrame hands the requests sent since the last one to the transfer engine one at a time, in the
// order they were sent, and waits in real time until each has completed or failed; their completions then
// run in that order. A request sent during frame N completes at the start of frame N+1 on any machine, and
// a server sees the requests in the same order in every run. The wait for one request is bounded by its own
// time-out, in real time (a request without one, 0, holds the frame as long as its server does); a time-out
// fails the request as always and logs that the frame waited for it.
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
  // Of(app) takes it from AppConfig::lockstepNetwork. Requests in flight when it changes are driven the new
  // way from the next BeginFrame.
  void SetLockstep(bool lockstep) { m_lockstep = lockstep; }
  bool lockstep() const { return m_lockstep; }

  // Returns at once; `onDone` runs on the main thread in a later BeginFrame (in lockstep, the next one). Free
  // running, the transfer starts now. A request that cannot even start (a malformed URL) also completes
  // there, as a transport failure.
  std::shared_ptr<const WebOperation> Send(WebRequest request, Completion onDone = {});
  // A request that could not even be made (its body could not be built, say): it completes as a transport
  // failure with `error`, in a later BeginFrame like any other, so callers see one order of events.
  std::shared_ptr<const WebOperation> Reject(std::string error, Completion onDone = {});
  int inFlight() const { return static_cast<int>(m_transfers.size() + m_queued.size()); }

  void BeginFrame() override;

 private:
  struct Transfer;
  // libcurl's write callback: collects the answer and stops it (by taking less than offered) at the limit.
  static std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* transfer);
  // Hands a transfer to the transfer engine (into m_transfers), or fails it (into `finished`).
  void Start(std::unique_ptr<Transfer> transfer, std::vector<std::unique_ptr<Transfer>>& finished);
  // Runs the transfer engine once and moves what it has finished to `finished`, in the order it finished.
  void Collect(std::vector<std::unique_ptr<Transfer>>& finished);
  // Lockstep: blocks until every transfer handed to the engine has finished.
  void AwaitAll(std::vector<std::unique_ptr<Transfer>>& finished);
  void Finish(Transfer& transfer, long curlCode);

  void* m_multi = nullptr;  // CURLM
  std::filesystem::path m_caFile;
  bool m_lockstep = false;
  std::vector<std::unique_ptr<Transfer>> m_transfers;  // handed to the transfer engine
  std::vector<std::unique_ptr<Transfer>> m_queued;     // lockstep: sent, not yet handed to it, in the order sent
  std::vector<std::unique_ptr<Transfer>> m_failedToStart;
};

}  // namespace engine
