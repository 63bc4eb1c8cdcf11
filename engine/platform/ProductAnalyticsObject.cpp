/*
 * Ties the analytics session to a scene object's life: Awake keeps the object across scene loads,
 * pausing flushes, resuming does nothing, and destruction ends the session.
 */
#include "engine/platform/ProductAnalyticsObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/ProductAnalytics.h"

namespace engine {

void ProductAnalyticsObject::Awake() { gameObject().scene().DontDestroyOnLoad(&gameObject()); }

void ProductAnalyticsObject::OnApplicationPause(bool paused) {
  if (paused) ProductAnalytics::Flush();
}

void ProductAnalyticsObject::OnDestroy() { ProductAnalytics::Shutdown(); }

}  // namespace engine
