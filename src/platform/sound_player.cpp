/*
 * Plays a sound by spawning the first known command-line player that is found and starts. Only an
 * asynchronous player's process id is kept, so that the next Play, Stop or the destructor can end
 * it.
 */
#include "platform/sound_player.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "platform/files.h"
#include "platform/process.h"

extern char** environ;

namespace platform {

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Play(const std::string& path, bool async) {
  Stop();
  if (!FileExists(path)) return;
  static const char* kPlayers[] = {"pw-play", "paplay", "aplay"};
  for (const char* name : kPlayers) {
    std::string exe = FindProgram(name);
    if (exe.empty()) continue;
    std::vector<char*> argv{const_cast<char*>(name)};
    if (std::string(name) == "aplay") argv.push_back(const_cast<char*>("-q"));
    argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) continue;
    if (async) {
      pid_ = pid;
    } else {
      // A synchronous play blocks here until the player exits, so pid_ stays 0.
      int status;
      waitpid(pid, &status, 0);
    }
    return;
  }
}

void SoundPlayer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    // Reaps the child, which would otherwise stay as a zombie.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }
}

}  // namespace platform
