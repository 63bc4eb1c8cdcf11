#pragma once
// Test helpers for anything that talks HTTP on loopback: a cpp-httplib server in a thread, a self-signed
// certificate for HTTPS, and a bounded frame loop.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/app/App.h"
#include "engine/net/WebRequest.h"

namespace nettest {

// Runs frames until `done` holds or `seconds` of wall time have passed; true when `done` held.
inline bool RunFramesUntil(engine::App& app, const std::function<bool()>& done, double seconds = 5.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// What a server handler hands to the test: handlers run on the server's threads, the test reads on its
// own, so the value is written and read under one lock.
template <class T>
class Handoff {
 public:
  void Set(T value) {
    const std::lock_guard lock(m_mutex);
    m_value = std::move(value);
  }
  T Get() const {
    const std::lock_guard lock(m_mutex);
    return m_value;
  }
  template <class Change>
  void Update(Change&& change) {
    const std::lock_guard lock(m_mutex);
    change(m_value);
  }

 private:
  mutable std::mutex m_mutex;
  T m_value{};
};

// A scripted server on 127.0.0.1 and a free port. Register handlers on server() before Start().
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : m_server(std::move(server)) {
    // An idle kept-alive connection would hold stop() for the whole keep-alive time.
    m_server->set_keep_alive_timeout(1);
    m_server->set_tcp_nodelay(true);
    m_port = m_server->bind_to_any_port("127.0.0.1");
  }
  ~LoopbackServer() {
    Release();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
  }
  httplib::Server& server() { return *m_server; }
  int port() const { return m_port; }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(m_port);
  }
  void Start() {
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // For time-out tests: a handler blocks here until the test ends.
  void Hold() {
    std::unique_lock lock(m_mutex);
    m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_isReleased; });
  }
  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_isReleased = true;
    }
    m_released.notify_all();
  }

 private:
  std::unique_ptr<httplib::Server> m_server;
  int m_port = -1;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_isReleased = false;
};

// Hostile answers. Each stops as soon as the client has gone.
// Chunk after chunk of `piece`, without end.
inline void AnswerWithoutEnd(httplib::Response& res, std::string piece) {
  res.set_chunked_content_provider("text/plain", [piece = std::move(piece)](size_t, httplib::DataSink& sink) {
    return sink.write(piece.data(), piece.size());
  });
}
// `text`, declared at its full length, one byte every `interval`.
inline void AnswerByDrips(httplib::Response& res, std::string text, std::chrono::milliseconds interval) {
  const size_t length = text.size();
  res.set_content_provider(length, "text/plain",
                           [text = std::move(text), interval](size_t offset, size_t, httplib::DataSink& sink) {
                             std::this_thread::sleep_for(interval);
                             return sink.write(text.data() + offset, 1);
                           });
}

inline engine::WebRequest GetRequest(std::string url) {
  engine::WebRequest request;
  request.url = std::move(url);
  return request;
}

// A port with nothing listening on it.
inline int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A self-signed certificate for 127.0.0.1 and localhost, written as PEM files into `folder`.
struct TestCertificate {
  std::filesystem::path certFile;
  std::filesystem::path keyFile;

  explicit TestCertificate(const std::filesystem::path& folder)
      : certFile(folder / "cert.pem"), keyFile(folder / "key.pem") {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (const char* ext : {"subjectAltName", "basicConstraints"}) {
      const char* value = std::string(ext) == "subjectAltName" ? "IP:127.0.0.1,DNS:localhost" : "critical,CA:TRUE";
      X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &ctx, ext, value);
      X509_add_ext(cert, e, -1);
      X509_EXTENSION_free(e);
    }
    X509_sign(cert, key, EVP_sha256());
    FILE* c = std::fopen(certFile.c_str(), "w");
    PEM_write_X509(c, cert);
    std::fclose(c);
    FILE* k = std::fopen(keyFile.c_str(), "w");
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

// A fresh folder under the system temp folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("mosaic-net-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace nettest
