/*
 * Names the tower shapes, with fixed numbers for each one.
 */
#pragma once
#include <cstdint>

enum class CubeTowerType : std::int32_t { Rectangle = 0, Cylinder = 1, Wall = 2 };
