#pragma once
// Which skins a count takes in.
#include <cstdint>

enum class UnlockStatus : std::int32_t { All = 0, Unlocked = 1, NotUnlock = 2 };
