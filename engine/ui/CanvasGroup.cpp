/*
 * Clamps a group's alpha to 0..1, so 1.5 is stored as 1 and -0.2 as 0.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

void CanvasGroup::SetAlpha(float alpha) { m_alpha = std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace engine
