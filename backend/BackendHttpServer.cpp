#include "backend/BackendHttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "backend/DeadlineStream.h"

namespace {

DeadlineStream::Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<DeadlineStream::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

BackendHttpServer::BackendHttpServer(const BackendConfig::Server& settings)
    : m_settings(settings), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  const unsigned threads = settings.threads > 0 ? static_cast<unsigned>(settings.threads)
                                                : std::max(32u, 4 * std::thread::hardware_concurrency());
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  set_socket_options([this](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    m_listenFd = sock;
  });
  set_keep_alive_max_count(static_cast<size_t>(settings.keepAliveRequests));
  set_payload_max_length(1 << 20);
}

BackendHttpServer::~BackendHttpServer() {
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

int BackendHttpServer::Bind(const std::string& host, int port, std::string& error) {
  errno = 0;
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    const int reason = errno;
    error = reason == EADDRINUSE ? "the address is in use (another backend or program listens there)"
                                 : std::string(reason ? std::strerror(reason) : "the address cannot be bound");
    return -1;
  }
  // The library listens with a queue of 5; once it is full, connecting clients wait for TCP's retry, a second.
  if (::listen(m_listenFd, m_settings.backlog) != 0) {
    error = std::string("the listen queue cannot be set: ") + std::strerror(errno);
    return -1;
  }
  return bound;
}

void BackendHttpServer::Shutdown() {
  const std::uint64_t one = 1;
  if (m_wakeFd >= 0 && ::write(m_wakeFd, &one, sizeof one) < 0) {
    // The descriptor only ever counts up; a failed write leaves idle connections to their keep-alive time-out.
  }
  stop();
}

bool BackendHttpServer::process_and_close_socket(socket_t sock) {
  using Clock = DeadlineStream::Clock;
  const int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  const auto head = Seconds(m_settings.headerTimeoutSeconds);
  const auto body = Seconds(m_settings.bodyTimeoutSeconds);
  const auto idle = Seconds(m_settings.keepAliveSeconds);
  DeadlineStream stream(sock, m_wakeFd, std::chrono::seconds(5));
  bool served = false;
  for (int count = 0; count < m_settings.keepAliveRequests && svr_sock_ != INVALID_SOCKET; ++count) {
    // The first request's head is due within its deadline of the connection's start; later ones may idle first.
    const auto accepted = Clock::now();
    if (!stream.WaitForRequest(count == 0 ? accepted + head : accepted + idle)) break;
    stream.SetDeadline(count == 0 ? accepted + head : Clock::now() + head);
    bool closed = false;
    served = process_request(stream, count + 1 == m_settings.keepAliveRequests, closed,
                             [&stream, body](httplib::Request&) { stream.SetDeadline(Clock::now() + body); });
    // A request that ran out of time ends its connection: the client has had its share of a worker.
    if (!served || closed || stream.Expired()) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}
