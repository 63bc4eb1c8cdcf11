#pragma once
// Where the backend's chance decisions come from (the amount of a reward box): a number uniform in
// [0, bound). The system's secure source by default; a program that must repeat its runs exactly passes a
// seeded one. Called from the server's worker threads.
#include <cstdint>
#include <functional>

#include "rewardsdk/wire/SecureRandom.h"

using BackendDraw = std::function<std::uint32_t(std::uint32_t bound)>;

inline std::uint32_t SecureDraw(std::uint32_t bound) { return SecureRandom::Below(bound); }
