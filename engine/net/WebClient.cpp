/*
 * Runs HTTP requests through one libcurl multi handle and reports their outcomes from the frame
 * loop. Send builds a transfer and starts it or, in lockstep, queues it; BeginFrame drives the
 * transfers, gathers finished and failed ones in one list, marks their operations done and then
 * calls the completions. A transfer moves from list to list with a single owner, while its
 * operation is shared with the caller and outlives it.
 */
#include "engine/net/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/log/Log.h"

namespace engine {

// Held by unique_ptr, so its address stays the same as it moves between lists; libcurl keeps
// pointers to it and to errorText while the easy handle lives.
struct WebClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<WebOperation> operation = std::make_shared<WebOperation>();
  Completion onDone;
  char errorText[CURL_ERROR_SIZE] = {};
  std::string url;
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
  float timeoutSeconds = 0.0f;
  bool tooLarge = false;

  ~Transfer() {
    // The easy handle goes first, because libcurl uses the header list without copying it. After
    // Reject both are null.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

// Scheme, host and path: queries can carry tokens, which stay out of the log.
std::string_view WithoutQuery(std::string_view url) { return url.substr(0, url.find('?')); }

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::size_t WebClient::CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string& body = transfer->operation->m_response.body;
  const std::size_t bytes = size * count;
  // The subtraction cannot wrap, since the body never grows past the limit. With a limit of
  // 1048576 and 1048000 bytes held, 576 more fit and a chunk of 1000 is refused; returning 0 makes
  // libcurl abort, and tooLarge tells Finish the reason.
  if (bytes > transfer->maxResponseBytes - body.size()) {
    transfer->tooLarge = true;
    return 0;
  }
  body.append(data, bytes);
  return bytes;
}

WebClient::WebClient() {
  GlobalInitOnce();
  m_multi = curl_multi_init();
  if (!m_multi) log::Error("web requests are unavailable: the transfer engine cannot be created");
}

WebClient::~WebClient() {
  // Easy handles leave the multi handle before they are cleaned up, and the multi handle goes
  // last. Completions still pending are dropped without being called.
  for (auto& transfer : m_transfers) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
  m_transfers.clear();
  if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

WebClient& WebClient::Of(App& app) {
  if (auto* client = app.GetSubsystem<WebClient>()) return *client;
  WebClient& client = app.AddSubsystem(std::make_unique<WebClient>());
  // Read from the config only when the client is created, so a later SetLockstep is not undone by
  // the next call.
  client.SetLockstep(app.config().lockstepNetwork);
  return client;
}

std::shared_ptr<const WebOperation> WebClient::Send(WebRequest request, Completion onDone) {
  auto transfer = std::make_unique<Transfer>();
  transfer->onDone = std::move(onDone);
  std::shared_ptr<const WebOperation> handle = transfer->operation;
  transfer->easy = curl_easy_init();
  CURL* easy = transfer->easy;
  if (!m_multi || !easy) {
    transfer->operation->m_response.error = "the transfer engine is unavailable";
    m_failedToStart.push_back(std::move(transfer));
    return handle;
  }

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // 10 s becomes 10000 ms; a negative value becomes 0, which libcurl takes as no time-out.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.0f, request.timeoutSeconds) * 1000.0f));
  transfer->url = request.url;
  transfer->maxResponseBytes = request.maxResponseBytes;
  transfer->timeoutSeconds = request.timeoutSeconds;
  // A declared length over the limit fails before any of the answer is read; a longer body without one
  // fails in CollectBody.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  if (!m_caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_caFile.c_str());

  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // The size has to be set before the copy: without it libcurl would measure the body up to its
    // first zero byte and cut binary data short. COPYPOSTFIELDS is used because the request, and
    // its body, end with this call.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
  }

  for (const auto& [name, value] : request.headers) {
    // "Name;" is how an empty value is sent; "Name:" alone would drop the header.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer->headers = curl_slist_append(transfer->headers, line.c_str());
  }
  // No "100-continue" round trip before a body.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (m_lockstep) m_queued.push_back(std::move(transfer));
  else Start(std::move(transfer), m_failedToStart);
  return handle;
}

// The list passed in decides when a failure is reported: Send gives m_failedToStart, so the
// completion waits for the next BeginFrame, while BeginFrame gives the list it is about to
// complete.
void WebClient::Start(std::unique_ptr<Transfer> transfer, std::vector<std::unique_ptr<Transfer>>& finished) {
  if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), transfer->easy) != CURLM_OK) {
    transfer->operation->m_response.error = "the request cannot be started";
    finished.push_back(std::move(transfer));
    return;
  }
  m_transfers.push_back(std::move(transfer));
}

std::shared_ptr<const WebOperation> WebClient::Reject(std::string error, Completion onDone) {
  auto transfer = std::make_unique<Transfer>();
  transfer->onDone = std::move(onDone);
  transfer->operation->m_response.error = std::move(error);
  std::shared_ptr<const WebOperation> handle = transfer->operation;
  m_failedToStart.push_back(std::move(transfer));
  return handle;
}

void WebClient::Finish(Transfer& transfer, long curlCode) {
  WebResponse& response = transfer.operation->m_response;
  // Tested before the general failure, since an abort by CollectBody arrives here as a plain write
  // error.
  if (transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is larger than " + std::to_string(transfer.maxResponseBytes) + " bytes";
    log::Error("web request to {} failed: {}", WithoutQuery(transfer.url), response.error);
    response.status = 0;
    response.body.clear();
    response.body.shrink_to_fit();
  } else if (curlCode != CURLE_OK) {
    // libcurl does not fill the buffer for every failure, so the code's general text stands in
    // when it is empty.
    response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    response.status = 0;
    response.body.clear();
    if (curlCode == CURLE_OPERATION_TIMEDOUT && m_lockstep)
      log::Warn("web request to {} timed out after {:g} s, and the frame loop waited for it that long",
                WithoutQuery(transfer.url), transfer.timeoutSeconds);
  } else {
    // A status such as 404 is still an answer: error stays empty and the body is kept.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
  }
}

void WebClient::Collect(std::vector<std::unique_ptr<Transfer>>& finished) {
  auto* multi = static_cast<CURLM*>(m_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                           [&](const auto& t) { return t->easy == message->easy_handle; });
    if (it == m_transfers.end()) continue;
    // The message is no longer valid once its handle is removed, so the result is read first.
    Finish(**it, message->data.result);
    curl_multi_remove_handle(multi, (*it)->easy);
    finished.push_back(std::move(*it));
    m_transfers.erase(it);
  }
}

void WebClient::AwaitAll(std::vector<std::unique_ptr<Transfer>>& finished) {
  while (!m_transfers.empty()) {
    Collect(finished);
    // Sleeps until a transfer's socket is ready or its next time-out is due, whichever comes first.
    if (!m_transfers.empty()) curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, 1000, nullptr);
  }
}

void WebClient::BeginFrame() {
  // Both lists are emptied into locals so that completions can call Send or Reject without growing
  // a list being walked. Requests that failed to start lead the list, so their completions run
  // first.
  std::vector<std::unique_ptr<Transfer>> finished = std::move(m_failedToStart);
  m_failedToStart.clear();
  std::vector<std::unique_ptr<Transfer>> queued = std::move(m_queued);
  m_queued.clear();
  if (m_lockstep) {
    // Whatever free running left in flight first, side by side; then what was sent since, one at a time.
    AwaitAll(finished);
    for (auto& transfer : queued) {
      Start(std::move(transfer), finished);
      AwaitAll(finished);
    }
  } else {
    for (auto& transfer : queued) Start(std::move(transfer), finished);
    if (!m_transfers.empty()) {
      curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, 0, nullptr);
      Collect(finished);
    }
  }
  // Done is set on the whole list before the first completion runs, so a completion that looks at
  // another request finished in this frame finds it done.
  for (auto& transfer : finished) transfer->operation->m_done = true;
  // Completions last: they may start new requests, which the next BeginFrame drives.
  for (auto& transfer : finished)
    if (transfer->onDone) transfer->onDone(transfer->operation->m_response);
}

}  // namespace engine
