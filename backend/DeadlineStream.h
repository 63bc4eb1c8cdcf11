#pragma once
// One connection of the backend's HTTP server as the library's stream, with a deadline over each read: a
// request that dribbles in a byte at a time still ends at its deadline, where the library's own stream only
// bounds the wait for each byte. Reads are buffered as the library's stream does (its line reader asks for one
// byte at a time). The wait between requests also ends when the server's wake-up descriptor becomes readable.
#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

class DeadlineStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  DeadlineStream(socket_t sock, int wakeFd, Clock::duration writeTimeout)
      : m_sock(sock), m_wakeFd(wakeFd), m_writeTimeout(writeTimeout) {}

  // Reads after `deadline` fail, and so does the request being read.
  void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
  // Whether a read has failed at the deadline.
  bool Expired() const { return m_expired; }
  // Waits for the first byte of the next request until `limit`; false when none came or the server stops.
  bool WaitForRequest(Clock::time_point limit);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return m_sock; }

 private:
  // Polls the socket for `events` until `limit`; false on time-out, error or, when `wakeable`, the server's
  // wake-up.
  bool Wait(short events, Clock::time_point limit, bool wakeable = false) const;

  // Waits for data until the deadline, and notes when the deadline was what ended the wait.
  bool WaitToRead() const;

  socket_t m_sock;
  int m_wakeFd;
  Clock::duration m_writeTimeout;
  Clock::time_point m_deadline = Clock::time_point::max();
  mutable bool m_expired = false;
  std::array<char, 4096> m_buffer{};
  size_t m_begin = 0;
  size_t m_end = 0;
};
