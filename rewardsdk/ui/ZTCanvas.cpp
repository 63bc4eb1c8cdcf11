/*
 * Keeps the canvas object alive across scene loads and passes the back key to its topmost subview.
 */
#include "rewardsdk/ui/ZTCanvas.h"

#include "engine/core/Scene.h"

void ZTCanvas::Awake() { gameObject().scene().DontDestroyOnLoad(&gameObject()); }

bool ZTCanvas::OnEscapeClicked() {
  ZTCanvas* canvas = Instance();
  ZTViewBase* top = canvas ? canvas->TopSubview() : nullptr;
  if (!top) return false;
  top->Dismiss();
  return true;
}
