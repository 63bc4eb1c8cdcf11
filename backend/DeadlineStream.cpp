/*
 * Reads and writes one socket with each wait bounded by poll. Reads are served from a buffer and
 * wait, up to the deadline, only when it is empty; writes get a fresh time limit on each call. The
 * wake-up descriptor is watched only between requests, so stopping does not cut off a request
 * being read.
 */
#include "backend/DeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

bool DeadlineStream::Wait(short events, Clock::time_point limit, bool wakeable) const {
  for (;;) {
    const auto now = Clock::now();
    if (now >= limit) return false;
    // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once and the loop spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - now).count();
    const bool watchWake = wakeable && m_wakeFd >= 0;
    pollfd fds[2] = {{m_sock, events, 0}, {m_wakeFd, POLLIN, 0}};
    // Long waits go in slices of at most a minute, which fit poll's int; when one runs out the
    // loop checks the limit again.
    const int ready = ::poll(fds, watchWake ? 2 : 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    // The wake-up wins even when data has arrived too.
    if (ready < 0 || (watchWake && fds[1].revents != 0)) return false;
    if (ready > 0) return fds[0].revents != 0;
  }
}

bool DeadlineStream::WaitForRequest(Clock::time_point limit) {
  return m_begin < m_end || Wait(POLLIN, limit, true);
}

bool DeadlineStream::WaitToRead() const {
  if (Wait(POLLIN, m_deadline)) return true;
  // Wait also fails on a poll error, so the clock decides whether the deadline was the cause.
  if (Clock::now() >= m_deadline) m_expired = true;
  return false;
}

bool DeadlineStream::is_readable() const { return m_begin < m_end || WaitToRead(); }

bool DeadlineStream::is_writable() const { return Wait(POLLOUT, Clock::now() + m_writeTimeout); }

ssize_t DeadlineStream::read(char* ptr, size_t size) {
  if (m_begin == m_end) {
    if (!WaitToRead()) return -1;
    ssize_t n = 0;
    do n = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    m_begin = 0;
    m_end = static_cast<size_t>(n);
  }
  const size_t count = std::min(size, m_end - m_begin);
  std::memcpy(ptr, m_buffer.data() + m_begin, count);
  m_begin += count;
  return static_cast<ssize_t>(count);
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  ssize_t n = 0;
  // Without the flag, sending to a closed peer would raise SIGPIPE and could end the process.
  // Fewer than size bytes may go out; the caller gets the count.
  do n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // On failure ip and port stay as the caller set them.
  if (::getpeername(m_sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressOf(address, ip, port);
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(m_sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressOf(address, ip, port);
}
