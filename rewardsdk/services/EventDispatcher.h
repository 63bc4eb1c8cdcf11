/*
 * Lets components add, remove and trigger handlers without holding a router themselves. A listener
 * is not tied to its owner's lifetime: it stays until it is removed or Cleanup drops its event.
 */
#pragma once
// The process-wide event router: static operations forwarding to one EventController, made on first use
// and never reset.
#include "rewardsdk/services/EventController.h"

class EventDispatcher {
 public:
  template <class... Args>
  static void AddEventListener(int eventType, const EventCallback<Args...>& handler) {
    Controller().AddEventListener(eventType, handler);
  }
  template <class... Args>
  static void RemoveEventListener(int eventType, const EventCallback<Args...>& handler) {
    Controller().RemoveEventListener(eventType, handler);
  }
  template <class... Args>
  static void TriggerEvent(int eventType, std::type_identity_t<Args>... args) {
    // Args must be named by the caller, since type_identity_t blocks their deduction, and must
    // match the added handlers' argument types exactly.
    Controller().TriggerEvent<Args...>(eventType, args...);
  }
  static void MarkAsPermanent(int eventType) { Controller().MarkAsPermanent(eventType); }
  static void Cleanup() { Controller().Cleanup(); }

 private:
  static EventController& Controller() {
    static EventController m_eventController;
    return m_eventController;
  }
};
