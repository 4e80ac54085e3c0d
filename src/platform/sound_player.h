// Plays WAV files through a command-line player of the desktop (PipeWire, PulseAudio or ALSA);
// silent where none exists. Used by the desktop backend.
#pragma once
#include <string>

namespace platform {
class SoundPlayer {
 public:
  ~SoundPlayer();
  void Play(const std::string& path, bool async);
  void Stop();

 private:
  int pid_ = 0;
};
}  // namespace platform
