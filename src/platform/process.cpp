/*
 * Launches programs without a shell and measures how much memory and stack this process may use.
 * RunProgram resolves the name through FindProgram first, so a missing program is refused before a
 * child exists. The memory functions read the process limits and the kernel's status text, and
 * ProcessMemoryRoom combines them into the tightest bound.
 */
#include "platform/process.h"

#include <malloc.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::string FindProgram(const std::string& name) {
  // A name with a slash is taken as a path and skips the PATH search, as in a shell.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count: "/bin:" has size 5, and the pass with start = 5 yields
  // ".", the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
    std::string candidate = dir + "/" + name;
    struct stat st;
    // Directories usually carry the execute bit too, so access alone would accept a folder of that
    // name.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                int* exitCode) {
  std::string exe = FindProgram(program);
  if (exe.empty()) return false;
  std::vector<char*> argv;
  // The child sees the name as the caller gave it, not the resolved path. The pointers borrow from
  // program and args, which outlive the spawn call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  if (!wait) {
    // Reap the child in the background so it leaves no zombie.
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child ended by a signal has no exit code and reports -1, while the function still returns
  // true.
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

double PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  // The huge fallback lets any real process limit win the comparison in ProcessMemoryRoom.
  if (pages <= 0 || size <= 0) return 1e18;
  return static_cast<double>(pages) * static_cast<double>(size);
}

namespace {

// A resource limit's soft value in bytes (0: none).
double LimitBytes(int resource) {
  rlimit r{};
  if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<double>(r.rlim_cur);
}

// A "Vm...:" line of /proc/self/status in bytes (0 when it cannot be read).
double StatusBytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kB = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    // The colon test keeps a field from matching a longer name that begins with it.
    if (std::strncmp(line, field, n) != 0 || line[n] != ':') continue;
    unsigned long long v = 0;
    if (std::sscanf(line + n + 1, "%llu", &v) == 1) kB = static_cast<double>(v);
    break;
  }
  std::fclose(f);
  return 1024.0 * kB;
}

}  // namespace

double AddressSpaceLimitBytes() { return LimitBytes(RLIMIT_AS); }

MemoryRoom ProcessMemoryRoom() {
  MemoryRoom room;
  room.limit = room.left = PhysicalMemoryBytes();
  const struct {
    MemoryRoom::Bound bound;
    int resource;
    const char* used;
  } limits[] = {{MemoryRoom::Bound::AddressSpace, RLIMIT_AS, "VmSize"},
                {MemoryRoom::Bound::DataSize, RLIMIT_DATA, "VmData"}};
  for (const auto& l : limits) {
    const double limit = LimitBytes(l.resource);
    if (limit <= 0) continue;
    const double left = std::max(0.0, limit - StatusBytes(l.used));
    // With 16 GB in the machine, an 8 GB address-space limit and 3 GB mapped, 5 GB is left and
    // replaces the machine's bound. A tie keeps the earlier bound.
    if (left >= room.left) continue;
    room.bound = l.bound;
    room.limit = limit;
    room.left = left;
  }
  return room;
}

void CapAllocatorArenas() {
  constexpr double kArenaBytes = 64.0 * 1024 * 1024;  // one arena's reservation, 64-bit glibc
  const double limit = AddressSpaceLimitBytes();
  if (limit <= 0) return;
  // A 4 GB limit gives 4096 / 512 = 8 arenas, which reserve 512 MB together. Below 512 MB the
  // clamp still grants one; its upper end keeps the conversion to int in range.
  mallopt(M_ARENA_MAX, static_cast<int>(std::clamp(limit / (8 * kArenaBytes), 1.0, 1024.0)));
}

double ThreadStackBytes() {
  pthread_attr_t attr;
  size_t size = 0;
  // The attributes are initialised only on success, so they are read and destroyed only here;
  // otherwise size stays 0 and the usual stack is assumed.
  if (pthread_getattr_default_np(&attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  constexpr double kUsualStack = 8.0 * 1024 * 1024;
  return size > 0 ? static_cast<double>(size) : kUsualStack;
}

}  // namespace platform
