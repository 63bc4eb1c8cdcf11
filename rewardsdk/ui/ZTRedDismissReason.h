#pragma once
// Why a reward box ended without being opened, or was refused, as its observer hears it.
enum class ZTRedDismissReason : int {
  UserClose = 0,       // the player closed the closed-box or the opened-box dialog
  SettleComplete = 1,
  SettleFailed = 2,
  AdErr = 3,
  NetErr = 4,          // a trigger found no amount on offer
  DeveloperClose = 5,  // the pass animation into the floating button ended
  TimeNoYet = 6,       // a trigger came before the gate opened
  ServerNo = 7,
  MaxLimit = 8,
};
