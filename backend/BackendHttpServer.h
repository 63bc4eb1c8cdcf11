#pragma once
// The backend's HTTP server: the library's server with the settings of the config's "server" section, an
// exclusive listening socket (the library asks for SO_REUSEPORT, which lets a second server on the same port
// silently take half of the connections), a listen queue of the configured length, and deadlines for a
// request's head and body, so that a client sending a byte now and then holds a worker for seconds only.
#include <httplib.h>

#include <atomic>
#include <string>

#include "backend/BackendConfig.h"

class BackendHttpServer : public httplib::Server {
 public:
  explicit BackendHttpServer(const BackendConfig::Server& settings);
  ~BackendHttpServer() override;
  BackendHttpServer(const BackendHttpServer&) = delete;
  BackendHttpServer& operator=(const BackendHttpServer&) = delete;

  // Binds `host` and `port` (0: a free one) for this server alone; the port bound, or -1 with the reason in
  // `error` ("in use" when another program listens there).
  int Bind(const std::string& host, int port, std::string& error);
  // Ends the serving loop and closes idle kept-alive connections at once.
  void Shutdown();

 private:
  bool process_and_close_socket(socket_t sock) override;

  BackendConfig::Server m_settings;
  std::atomic<int> m_listenFd{-1};
  int m_wakeFd = -1;
};
