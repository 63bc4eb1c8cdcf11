#pragma once

class ZentilSauce {
 public:
  static void OnGameStarted(int /*level*/) {}
};
