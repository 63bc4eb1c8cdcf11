#pragma once
// The reward SDK's interface content, built in code as an editor would lay it out: the persistent root
// canvas placed in the game's scene, and the view templates registered under "ZTViews/<view name>"
// (ZTToastView, ZTBoxView, ZTWithdrawView, and the rows WithdrawItem and HistoryItem). Objects are named
// after the views' fields, so paths read like "ZTCanvas/ZTBoxView/RedPanel/WaitPanel/WaitOpenBtn".
#include "engine/core/Scene.h"

namespace rewardsdk {

void RegisterZTTemplates();
// The root canvas, above the game's interface; kept across scene loads.
void BuildZTCanvas(engine::Scene& scene);

}  // namespace rewardsdk
