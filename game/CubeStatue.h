#pragma once
#include <cstdint>

// The life of a cube within a level.
enum class CubeStatue : std::int32_t { Normal = 0, Filling = 1, Filled = 2 };
