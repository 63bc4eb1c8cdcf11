#pragma once
// The monetisation facade. Only the entry the game calls exists so far: the product analytics it reports
// to is not built yet, so a level start is not reported anywhere.

class ZentilSauce {
 public:
  static void OnGameStarted(int /*level*/) {}
};
