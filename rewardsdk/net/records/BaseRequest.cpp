#include "rewardsdk/net/records/BaseRequest.h"

#include <random>

namespace {

int DrawRandom() {
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, 999998);
  return draw(engine);
}

}  // namespace

BaseRequest::BaseRequest() : random(std::to_string(DrawRandom())) {}
