#pragma once
// An extension point on the tracker for events named by a category of their own; it tracks nothing.
#include <string>

class EventTracker;

class EventTrackerCategory {
 public:
  static void Track(EventTracker* /*eventTracker*/, const std::string& /*eventName*/) {}
};
