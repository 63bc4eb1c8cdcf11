#pragma once
// Skin rarity; the shop has one page per type it knows.
#include <cstdint>

enum class SkinType : std::int32_t { Common = 0, Rare = 1, Legendary = 2, Blank = 100 };
