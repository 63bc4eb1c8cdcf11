#pragma once
// The reward box's flags in the persistent store. Flags are stored as 1 and 0; only a stored 1 reads true.
class ZTArchiveManager {
 public:
  static constexpr const char* ARCHIVE_RED_WAIT = "ARCHIVE_RED_WAIT";
  static constexpr const char* ARCHIVE_HAS_VIDEO = "ARCHIVE_HAS_VIDEO";
  static constexpr const char* ARCHIVE_HAS_REWARD = "ARCHIVE_HAS_REWARD";
  static constexpr const char* ARCHIVE_IS_REWARD = "ARCHIVE_IS_REWARD";

  // A box was closed unopened and waits on the floating button.
  static bool WaitRed();
  static void SetWaitRed(bool value);
  static bool HasWatchVideo();
  static void SetHasWatchVideo(bool value);
  static bool HasReward();
  static void SetHasReward(bool value);
  // The cached reward-user decision: -1 undecided, 0 no, 1 yes.
  static int IsReward();
  static void SetIsReward(int value);
};
