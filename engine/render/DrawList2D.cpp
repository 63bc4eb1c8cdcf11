/*
 * Holds the one overlay list, created at the first call.
 */
#include "engine/render/DrawList2D.h"

namespace engine {

DrawList2D& OverlayDrawList() {
  static DrawList2D list;
  return list;
}

}  // namespace engine
