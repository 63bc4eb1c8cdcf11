#pragma once
// Clips everything under its object to its rectangle, for drawing and for pointer hits.
#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
