#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

namespace {
std::int64_t ToNs(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec; }
timespec FromNs(std::int64_t ns) {
  timespec t;
  t.tv_sec = time_t(ns / 1000000000LL);
  t.tv_nsec = long(ns % 1000000000LL);
  if (t.tv_nsec < 0) {
    t.tv_nsec += 1000000000L;
    t.tv_sec -= 1;
  }
  return t;
}
std::atomic<unsigned> g_temp_counter{0};

// Whether name is "<target>.tmp<pid>_<n>": sets *target and *pid.
bool IsTemporaryName(const std::string& name, std::string* target, pid_t* pid) {
  const size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos || tmp == 0) return false;
  const std::string rest = name.substr(tmp + 4);
  const size_t underscore = rest.find('_');
  if (underscore == 0 || underscore == std::string::npos || underscore > 9 ||
      rest.find_first_not_of("0123456789_") != std::string::npos ||
      rest.find('_', underscore + 1) != std::string::npos || underscore + 1 == rest.size())
    return false;
  *target = name.substr(0, tmp);
  *pid = static_cast<pid_t>(std::stol(rest.substr(0, underscore)));
  return true;
}

// Temporary files of path that a save killed before its rename left behind
// ("NAME.tmp<pid>_<n>" of a process that no longer runs) are removed, at the first save of path
// in this process: a killed save leaves them before the program starts. The folder is listed
// once, at its first save (a fit that rewrites its backups, or a writer of many files in one
// folder, listed it once per file otherwise).
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();
  struct Folder {
    std::unordered_set<std::string> saved;  // targets saved once already
    std::vector<std::pair<std::string, std::string>> temporaries;  // (target, file name)
  };
  static std::mutex mutex;
  static std::unordered_map<std::string, Folder> folders;
  std::vector<std::string> candidates;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto [at, fresh] = folders.try_emplace(folder.string());
    Folder& f = at->second;
    if (!f.saved.insert(name).second) return;
    if (fresh) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string(), of;
        pid_t pid = 0;
        if (IsTemporaryName(file, &of, &pid) && pid != getpid())
          f.temporaries.emplace_back(std::move(of), std::move(file));
      }
    }
    for (const auto& [of, file] : f.temporaries)
      if (of == name) candidates.push_back(file);
  }
  for (const std::string& file : candidates) {
    std::string of;
    pid_t pid = 0;
    IsTemporaryName(file, &of, &pid);
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(folder / file, ignored);
  }
}
}  // namespace

bool GetFileTimes(const std::string& path, FileTimes* times) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  times->creation = ToNs(st.st_ctim);
  times->access = ToNs(st.st_atim);
  times->write = ToNs(st.st_mtim);
  return true;
}

bool SetFileTimes(const std::string& path, const FileTimes& times) {
  timespec ts[2] = {FromNs(times.access), FromNs(times.write)};
  return utimensat(AT_FDCWD, path.c_str(), ts, 0) == 0;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  return ReadFileWithTimes(path, bytes, nullptr) == 0;
}

int ReadFileWithTimes(const std::string& path, std::string* bytes, FileTimes* times) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno > 0 ? errno : -1;
  struct stat st;
  const bool sized = fstat(fd, &st) == 0 && st.st_size > 0;
  // Sized by the status; a file that grows meanwhile is read to its end all the same. A file
  // too large for memory is one that cannot be read.
  size_t size = 0;
  bool ok = true;
  try {
    bytes->resize(sized ? size_t(st.st_size) + 1 : size_t(1) << 14);
    while (true) {
      if (size == bytes->size()) bytes->resize(2 * bytes->size());
      const ssize_t got = read(fd, bytes->data() + size, bytes->size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      size += size_t(got);
    }
  } catch (const std::exception&) {
    ok = false;
  }
  bytes->resize(size);
  if (ok && times) {
    ok = fstat(fd, &st) == 0;
    times->creation = ToNs(st.st_ctim);
    times->access = ToNs(st.st_atim);
    times->write = ToNs(st.st_mtim);
  }
  close(fd);
  return ok ? 0 : -1;
}

bool FileExists(const std::string& path) {
  return faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

std::string ProgramHomeFolder() {
  auto set = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  auto withSlash = [](std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
  };
  if (std::string home = set("VELCARO_HOME"); !home.empty()) return withSlash(home);
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory convention asks.
  if (std::string xdg = set("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/')
    return withSlash(xdg) + "velcaro/";
  if (std::string home = set("HOME"); !home.empty()) return withSlash(home) + ".config/velcaro/";
  return "";
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadFileBytes(from, &bytes) && WriteFileAtomically(to, bytes);
}

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  SafeFile f;
  if (!f.Open(path)) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) return false;
  return f.Commit();
}

namespace {
thread_local int t_unsynced = 0;  // UnsyncedSaves alive on this thread
}  // namespace

UnsyncedSaves::UnsyncedSaves() { ++t_unsynced; }
UnsyncedSaves::~UnsyncedSaves() { --t_unsynced; }
bool UnsyncedSaves::Active() { return t_unsynced > 0; }

bool SyncToDisk(const std::vector<std::string>& paths) {
  // All writes started first, so that the disk takes them together and the syncs that follow
  // mostly find them done.
  std::vector<int> fds;
  bool ok = true;
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ok = false;
      continue;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    fds.push_back(fd);
  }
  for (const int fd : fds) {
    if (fsync(fd) != 0 && errno != EINVAL) ok = false;
    close(fd);
  }
  return ok;
}

SafeFile::~SafeFile() { Abort(); }

namespace {

// Whether the file open at fd, of status st, holds exactly the n bytes at text.
bool HoldsExactly(int fd, const struct stat& st, const char* text, size_t n) {
  bool same = S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == n;
  char buffer[1 << 14];
  for (size_t done = 0; same && done < n;) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, n - done));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && std::memcmp(buffer, text + done, static_cast<size_t>(got)) == 0;
    if (same) done += static_cast<size_t>(got);
  }
  return same;
}

bool WriteAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    const ssize_t put = write(fd, text, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// The folder of path can take a new file (the test an open of the temporary file would make).
bool FolderWritable(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Puts the regular file at temp in the place of the regular file at path by swapping the two
// names, and removes the old file. A plain rename over an existing file makes the system start
// writing the new one out at once (and wait on the old one's writes), which costs a
// millisecond and more a file on a busy disk; the swap leaves the writing to the system, as an
// unsynced save does anyway. False, with nothing changed, where the swap cannot be done.
bool SwapIntoPlace(const std::string& temp, const std::string& path) {
#ifdef RENAME_EXCHANGE
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) return false;
  unlink(temp.c_str());
  return true;
#else
  (void)temp;
  (void)path;
  return false;
#endif
}

}  // namespace

FILE* SafeFile::Open(const std::string& path) {
  Abort();
  RemoveStaleTemporaries(path);
  path_ = path;
  temp_ = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(g_temp_counter++);
  if (UnsyncedSaves::Active()) {
    // Kept in memory until Commit, which leaves an unchanged file alone.
    if (path.empty() || !FolderWritable(path)) {
      temp_.clear();
      return nullptr;
    }
    file_ = open_memstream(&memory_, &memorySize_);
    inMemory_ = file_ != nullptr;
    if (!file_) temp_.clear();
    return file_;
  }
  file_ = std::fopen(temp_.c_str(), "we");
  return file_;
}

bool SafeFile::Commit(const FileTimes* times) {
  if (!file_) return false;
  const bool unsynced = UnsyncedSaves::Active();
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  const timespec stamps[2] = {FromNs(times ? times->access : 0), FromNs(times ? times->write : 0)};
  // The target as it stands, looked at once: whether it is replaced, and with which permissions.
  bool known = false, replaces = false;
  struct stat st;
  if (inMemory_) {
    // memory_ and memorySize_ hold the text after the flush, and until the stream is closed.
    if (ok) {
      const int old = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (old >= 0) {
        replaces = known = fstat(old, &st) == 0;
      } else {
        known = errno == ENOENT;
      }
      const bool same = replaces && HoldsExactly(old, st, memory_, memorySize_);
      if (old >= 0) close(old);
      if (same) {
        Abort();
        // The file keeps its text; the times asked for are still set (best effort).
        if (times) utimensat(AT_FDCWD, path_.c_str(), stamps, 0);
        return true;
      }
    }
    int fd = ok ? open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    ok = fd >= 0 && WriteAll(fd, memory_, memorySize_);
    if (ok && times) futimens(fd, stamps);  // best effort, as by path
    if (ok && !unsynced) ok = fsync(fd) == 0 || errno == EINVAL;
    if (fd >= 0) ok = close(fd) == 0 && ok;
    std::fclose(file_);
    std::free(memory_);
    memory_ = nullptr;
    memorySize_ = 0;
    inMemory_ = false;
  } else {
    if (ok && times) futimens(fileno(file_), stamps);
    if (!unsynced) ok = (fsync(fileno(file_)) == 0 || errno == EINVAL) && ok;
    ok = std::fclose(file_) == 0 && ok;
  }
  file_ = nullptr;
  if (ok) {
    // Keep the permissions of the file being replaced.
    if (!known) replaces = stat(path_.c_str(), &st) == 0;
    if (replaces) chmod(temp_.c_str(), st.st_mode & 07777);
    ok = (unsynced && replaces && SwapIntoPlace(temp_, path_)) ||
         std::rename(temp_.c_str(), path_.c_str()) == 0;
  }
  if (!ok) std::remove(temp_.c_str());
  temp_.clear();
  return ok;
}

void SafeFile::Abort() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (inMemory_) {
    std::free(memory_);
    memory_ = nullptr;
    memorySize_ = 0;
    inMemory_ = false;
    temp_.clear();  // never created
  }
  if (!temp_.empty()) {
    std::remove(temp_.c_str());
    temp_.clear();
  }
}

namespace {
// The longest wait for another program's lock of a folder.
constexpr std::chrono::seconds kFolderLockWait(20);
// The folders this program holds a lock on, with the number of FolderLocks for each.
std::mutex gFolderLockMutex;
std::unordered_map<std::string, int> gFolderLocks;
}  // namespace

FolderLock::FolderLock(const std::string& folder, bool exclusive) {
  std::error_code ec;
  const std::string key =
      std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec).string();
  if (ec) return;
  {
    std::lock_guard<std::mutex> lock(gFolderLockMutex);
    auto it = gFolderLocks.find(key);
    if (it != gFolderLocks.end()) {
      ++it->second;
      key_ = key;
      return;
    }
  }
  const int fd = open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Waits for another program's lock, but not forever: a read may wait on a question to its
  // user, and a save goes on without the lock rather than hang.
  const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
  while (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      close(fd);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard<std::mutex> lock(gFolderLockMutex);
  fd_ = fd;
  key_ = key;
  gFolderLocks[key] = 1;
}

FolderLock::~FolderLock() {
  if (key_.empty()) return;
  std::lock_guard<std::mutex> lock(gFolderLockMutex);
  if (--gFolderLocks[key_] > 0 && fd_ < 0) return;
  gFolderLocks.erase(key_);
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

}  // namespace platform
