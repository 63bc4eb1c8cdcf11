#pragma once
// The global volume every source is multiplied by (0..1).
namespace engine {

class AudioListener {
 public:
  static void SetVolume(float volume);
  static float volume();
};

}  // namespace engine
