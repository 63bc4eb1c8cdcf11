#pragma once
// Checks the screen as it stands against the rules every phone shape must keep, from the interface's own
// rectangles: every button shown (active, interactable, not scrolled out of a masked view) lies whole inside
// the window and its safe area, and no two that a player can press (a press on the centre reaches them, so
// not those under a modal's shade) overlap, nor does the ink of a label with a button not its own (unless a
// canvas above covers the label); with `board`, the board's rims lie whole inside the
// window too, clear of every such button. Script mode's `expect-layout` step runs it.
#include <string>

#include "engine/core/Scene.h"

namespace mosaic {

// Empty when the screen keeps the rules, else one line per fault.
std::string CheckLayout(engine::Scene& scene, bool board);

}  // namespace mosaic
