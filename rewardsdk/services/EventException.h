#pragma once
// The error the event router raises when a handler's argument list does not match its event's.
#include <exception>
#include <stdexcept>
#include <string>

class EventException : public std::runtime_error {
 public:
  explicit EventException(const std::string& message) : std::runtime_error(message) {}
  EventException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), m_inner(std::move(inner)) {}
  const std::exception_ptr& inner() const { return m_inner; }

 private:
  std::exception_ptr m_inner;
};
