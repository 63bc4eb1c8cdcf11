#pragma once
// Ad switches of one kind in a game answer.

struct GameAdData {
  bool video = false;
  bool interstitial = false;
  bool natives = false;

  template <class Self, class V>
  static void Members(Self& self, V& v) {
    v.Field("video", self.video);
    v.Field("interstitial", self.interstitial);
    v.Field("natives", self.natives);
  }
};
