// Fixture of the shell tests: a fresh program directory and helpers to start the main window.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/window_test.h"

class ShellTest : public testing_support::WindowTest {};

// Another program at work in a folder: it holds the folder's lock (as platform::FolderLock takes
// it, through a descriptor of its own, so that this program's locks wait for it), does `work`
// after `delay` on a thread of its own and then lets the lock go. Joined when it goes.
class OtherProgramInFolder {
 public:
  OtherProgramInFolder(const std::string& folder, std::chrono::milliseconds delay,
                       std::function<void()> work)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    locked_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
    thread_ = std::thread([this, delay, work = std::move(work)] {
      std::this_thread::sleep_for(delay);
      work();
      if (fd_ >= 0) close(fd_);  // closing lets the lock go
    });
  }
  ~OtherProgramInFolder() { thread_.join(); }
  OtherProgramInFolder(const OtherProgramInFolder&) = delete;
  OtherProgramInFolder& operator=(const OtherProgramInFolder&) = delete;
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
  std::thread thread_;
};
