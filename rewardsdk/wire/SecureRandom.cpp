#include "rewardsdk/wire/SecureRandom.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "rewardsdk/wire/Hex.h"

namespace {

void Fill(void* out, size_t size) {
  if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) != 1) {
    // Without a working CSPRNG no identity or key can be made safely; going on would hand out guessable ones.
    engine::log::Error("the system random generator failed; stopping");
    std::abort();
  }
}

}  // namespace

std::string SecureRandom::HexDigits(size_t byteCount) {
  std::string bytes(byteCount, '\0');
  Fill(bytes.data(), bytes.size());
  return Hex::Encode(bytes);
}

std::uint32_t SecureRandom::Below(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Rejection sampling: drop the top slice that would make low values more likely.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  std::uint32_t value = 0;
  do Fill(&value, sizeof value);
  while (value >= limit);
  return value % bound;
}

std::string SecureRandom::Alphanumeric(size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(length, '\0');
  for (char& c : out) c = kAlphabet[Below(sizeof kAlphabet - 1)];
  return out;
}
