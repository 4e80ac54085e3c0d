#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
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

#include "platform/services.h"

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

std::string AbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const fs::path folder = fs::current_path(ec);
  return ec ? path : (folder / path).lexically_normal().string();
}

bool NameOneFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const bool both = fs::exists(a, ec) && fs::exists(b, ec);
  if (both) return fs::equivalent(a, b, ec) && !ec;
  const std::string x = fs::path(AbsolutePath(a)).lexically_normal().string();
  const std::string y = fs::path(AbsolutePath(b)).lexically_normal().string();
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [](unsigned char p, unsigned char q) {
           return std::tolower(p) == std::tolower(q);
         });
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

bool WriteFileAtomically(const std::string& path, const std::string& text, bool stamped) {
  SafeFile f;
  if (!f.Open(path)) return false;
  if (stamped) f.StampInSet();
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

std::string NewTemporaryName(const std::string& path) {
  return path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(g_temp_counter++);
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

namespace {

// The test seam (SetFileFaultForTesting).
std::mutex gFaultMutex;
std::function<bool(FileStep, const std::string&)> gFault;
std::atomic<bool> gFaultSet{false};

bool Faulted(FileStep step, const std::string& path) {
  if (!gFaultSet.load(std::memory_order_acquire)) return false;
  std::function<bool(FileStep, const std::string&)> fault;
  {
    std::lock_guard<std::mutex> lock(gFaultMutex);
    fault = gFault;
  }
  return fault && fault(step, path);
}

// The target of a save as it stands, looked at once: whether it is a file to replace (with its
// status in *st), and whether the look told anything.
struct Target {
  bool known = false, replaces = false;
  struct stat st {};
};

// Whether the regular file at path holds exactly the n bytes at text (*target: what was seen).
bool TargetHolds(const std::string& path, const char* text, size_t n, Target* target) {
  const int old = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0) {
    target->known = errno == ENOENT;
    return false;
  }
  target->replaces = target->known = fstat(old, &target->st) == 0;
  const bool same = target->replaces && HoldsExactly(old, target->st, text, n);
  close(old);
  return same;
}

// Writes the n bytes at text to a new file at temp (with the access and write times of stamps,
// best effort; forced to disk unless sync is false).
bool WriteNewFile(const std::string& temp, const char* text, size_t n, const timespec* stamps,
                  bool sync) {
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && WriteAll(fd, text, n);
  if (ok && stamps) futimens(fd, stamps);  // best effort, as by path
  if (ok && sync) ok = fsync(fd) == 0 || errno == EINVAL;
  if (fd >= 0) ok = close(fd) == 0 && ok;
  return ok;
}

// Whether path names something that is not a regular file, nor a link to one (a save cannot
// replace it).
bool HeldByOther(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

struct SaveSet::State {
  struct Entry {
    std::string path;
    // The new text beside the target until it is placed; after an exchange, the old text.
    std::string temp;
    bool stamped = false;
    std::string text;  // of a stamped file, its stamp still to come
    bool hasTimes = false;
    FileTimes times;
    enum class Placed { kNot, kUnchanged, kCreated, kExchanged, kBackedUp, kRenamed };
    Placed placed = Placed::kNot;
    std::string backup;  // a second name of the old file while the set is placed
  };
  std::vector<Entry> entries;
  bool failed = false;
  std::string failedFile;

  void Fail(const std::string& path) {
    if (!failed) failedFile = path;
    failed = true;
  }
  bool Place();
  void TakeBack();
};

namespace {
thread_local SaveSet::State* t_set = nullptr;  // the set begun on this thread, if any
}  // namespace

FILE* SafeFile::Open(const std::string& path) {
  Abort();
  RemoveStaleTemporaries(path);
  path_ = path;
  temp_ = NewTemporaryName(path);
  if (UnsyncedSaves::Active()) {
    // Kept in memory until Commit, which leaves an unchanged file alone.
    if (path.empty() || !FolderWritable(path)) {
      temp_.clear();
      if (t_set) t_set->Fail(path);
      return nullptr;
    }
    file_ = open_memstream(&memory_, &memorySize_);
    inMemory_ = file_ != nullptr;
    if (!file_) temp_.clear();
    return file_;
  }
  file_ = std::fopen(temp_.c_str(), "we");
  if (!file_ && t_set) t_set->Fail(path);
  return file_;
}

bool SafeFile::Commit(const FileTimes* times) {
  SaveSet::State* set = t_set;
  if (!file_) {
    if (set) set->Fail(path_);
    return false;
  }
  const bool unsynced = UnsyncedSaves::Active();
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && !Faulted(FileStep::kWrite, path_);
  const timespec stamps[2] = {FromNs(times ? times->access : 0), FromNs(times ? times->write : 0)};
  if (set && stamped_ && inMemory_) {
    // The set writes it once its stamp is known.
    ok = ok && !HeldByOther(path_);
    if (ok) {
      SaveSet::State::Entry e;
      e.path = path_;
      e.stamped = true;
      e.text.assign(memory_, memorySize_);
      e.hasTimes = times != nullptr;
      if (times) e.times = *times;
      set->entries.push_back(std::move(e));
    } else {
      set->Fail(path_);
    }
    Abort();
    return ok;
  }
  Target target;
  if (inMemory_) {
    // memory_ and memorySize_ hold the text after the flush, and until the stream is closed.
    if (ok && TargetHolds(path_, memory_, memorySize_, &target)) {
      Abort();
      // The file keeps its text; the times asked for are still set (best effort).
      if (times) utimensat(AT_FDCWD, path_.c_str(), stamps, 0);
      return true;
    }
    ok = ok && WriteNewFile(temp_, memory_, memorySize_, times ? stamps : nullptr, !unsynced);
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
    if (!target.known) target.replaces = stat(path_.c_str(), &target.st) == 0;
    if (target.replaces) chmod(temp_.c_str(), target.st.st_mode & 07777);
    if (set && target.replaces) {
      // Placed with the rest of the set.
      ok = !HeldByOther(path_);
      if (ok) {
        SaveSet::State::Entry e;
        e.path = path_;
        e.temp = temp_;
        set->entries.push_back(std::move(e));
        temp_.clear();
        return true;
      }
    } else {
      ok = !Faulted(FileStep::kPlace, path_) &&
           ((unsynced && target.replaces && SwapIntoPlace(temp_, path_)) ||
            std::rename(temp_.c_str(), path_.c_str()) == 0);
      if (ok && set) {
        SaveSet::State::Entry e;
        e.path = path_;
        e.placed = SaveSet::State::Entry::Placed::kCreated;
        set->entries.push_back(std::move(e));
      }
    }
  }
  if (!ok) {
    std::remove(temp_.c_str());
    if (set) set->Fail(path_);
  }
  temp_.clear();
  return ok;
}

void SafeFile::StampInSet() {
  if (!t_set || stamped_ || !file_) return;
  if (!inMemory_) {
    // The text goes to memory (nothing is written yet): the set writes it with its stamp.
    std::fclose(file_);
    file_ = open_memstream(&memory_, &memorySize_);
    if (!file_) {
      file_ = std::fopen(temp_.c_str(), "we");  // written as it is, without a stamp
      return;
    }
    std::remove(temp_.c_str());
    temp_.clear();
    inMemory_ = true;
  }
  stamped_ = true;
}

void SafeFile::Abort() {
  stamped_ = false;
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

// ---- Sets of files saved as one ----

void SetFileFaultForTesting(std::function<bool(FileStep, const std::string& path)> fault) {
  std::lock_guard<std::mutex> lock(gFaultMutex);
  gFault = std::move(fault);
  gFaultSet.store(static_cast<bool>(gFault), std::memory_order_release);
}

std::string SaveStampLabel(const std::string& id) { return " (save " + id + ")"; }

std::string SaveStampOf(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  const size_t at = line.rfind("(save ");
  if (at == std::string_view::npos || line.back() != ')' || line.size() < at + 8) return "";
  const std::string_view id = line.substr(at + 6, line.size() - at - 7);
  if (id.empty() || id.find_first_not_of("0123456789abcdef") != std::string_view::npos) return "";
  return std::string(id);
}

namespace {

// The stamp of a set: a hash (64-bit FNV-1a) of the texts of its stamped files in their order.
std::string StampOfTexts(const std::vector<SaveSet::State::Entry>& entries) {
  std::uint64_t h = 14695981039346656037ULL;
  auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ULL;
  };
  for (const SaveSet::State::Entry& e : entries) {
    if (!e.stamped) continue;
    for (char c : e.text) add(static_cast<unsigned char>(c));
    add(0);
  }
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(h));
  return id;
}

// The text with the label at the end of its first line (before a CR LF or LF line end).
void AppendToFirstLine(std::string& text, const std::string& label) {
  size_t at = text.find('\n');
  if (at == std::string::npos) at = text.size();
  if (at > 0 && text[at - 1] == '\r') --at;
  text.insert(at, label);
}

bool Exchange(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  return false;
#endif
}

}  // namespace

bool SaveSet::State::Place() {
  using Placed = Entry::Placed;
  if (failed) {
    TakeBack();
    return false;
  }
  const bool unsynced = UnsyncedSaves::Active();
  // The stamped files written beside their targets.
  const std::string label = SaveStampLabel(StampOfTexts(entries));
  for (Entry& e : entries) {
    if (!e.stamped) continue;
    AppendToFirstLine(e.text, label);
    Target target;
    if (unsynced && TargetHolds(e.path, e.text.data(), e.text.size(), &target)) {
      e.placed = Placed::kUnchanged;
      continue;
    }
    const timespec stamps[2] = {FromNs(e.times.access), FromNs(e.times.write)};
    e.temp = NewTemporaryName(e.path);
    if (!WriteNewFile(e.temp, e.text.data(), e.text.size(), e.hasTimes ? stamps : nullptr,
                      !unsynced)) {
      Fail(e.path);
      TakeBack();
      return false;
    }
    if (!target.known) target.replaces = stat(e.path.c_str(), &target.st) == 0;
    if (target.replaces) chmod(e.temp.c_str(), target.st.st_mode & 07777);
  }
  // Every file in place, in the order they were saved; the old text kept under a second name
  // until all are.
  for (Entry& e : entries) {
    if (e.placed != Placed::kNot || e.temp.empty()) continue;
    bool ok = !Faulted(FileStep::kPlace, e.path);
    struct stat st;
    const bool exists = ok && stat(e.path.c_str(), &st) == 0;
    if (!ok || (exists && !S_ISREG(st.st_mode))) {
      ok = false;
    } else if (!exists) {
      ok = std::rename(e.temp.c_str(), e.path.c_str()) == 0;
      if (ok) e.placed = Placed::kCreated;
    } else if (Exchange(e.temp, e.path)) {
      e.placed = Placed::kExchanged;  // temp holds the old text now
    } else {
      e.backup = e.temp + "o";
      const bool backed = link(e.path.c_str(), e.backup.c_str()) == 0;
      if (!backed) e.backup.clear();
      ok = std::rename(e.temp.c_str(), e.path.c_str()) == 0;
      if (ok) {
        e.placed = backed ? Placed::kBackedUp : Placed::kRenamed;
      } else if (backed) {
        unlink(e.backup.c_str());
        e.backup.clear();
      }
    }
    if (!ok) {
      Fail(e.path);
      TakeBack();
      return false;
    }
  }
  for (Entry& e : entries) {
    if (e.placed == Placed::kExchanged) unlink(e.temp.c_str());
    if (e.placed == Placed::kBackedUp) unlink(e.backup.c_str());
  }
  entries.clear();
  return true;
}

void SaveSet::State::TakeBack() {
  using Placed = Entry::Placed;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    switch (e->placed) {
      case Placed::kExchanged:
        if (Exchange(e->temp, e->path)) unlink(e->temp.c_str());
        break;
      case Placed::kBackedUp:
        std::rename(e->backup.c_str(), e->path.c_str());
        break;
      case Placed::kCreated:
        unlink(e->path.c_str());
        break;
      case Placed::kNot:
        if (!e->temp.empty()) unlink(e->temp.c_str());
        break;
      case Placed::kUnchanged:
      case Placed::kRenamed:  // no second name was possible: it stays
        break;
    }
  }
  entries.clear();
}

SaveSet::SaveSet() {
  if (t_set) {
    state_ = t_set;
    return;
  }
  state_ = t_set = new State;
  outer_ = true;
}

SaveSet::~SaveSet() {
  if (!committed_) {
    if (outer_) {
      state_->TakeBack();
    } else {
      state_->Fail(state_->failedFile);
    }
  }
  if (outer_) {
    t_set = nullptr;
    delete state_;
  }
}

bool SaveSet::Commit() {
  committed_ = true;
  if (!outer_) return !state_->failed;
  return state_->Place();
}

const std::string& SaveSet::FailedFile() const { return state_->failedFile; }

bool SaveSet::Active() { return t_set != nullptr; }

namespace {
// How long another program's lock of a folder is waited for before the wait is named once it
// ends, and the longest wait, after which the work goes on without the lock.
std::chrono::milliseconds gFolderLockQuiet(1000);
std::chrono::milliseconds gFolderLockLimit(20000);
// The folders this program holds a lock on, with the number of FolderLocks for each.
std::mutex gFolderLockMutex;
std::unordered_map<std::string, int> gFolderLocks;
// The folders whose lock another program kept past the longest wait: their later locks are
// tried once, not waited for, until one is had again.
std::unordered_set<std::string> gFolderLocksHeldElsewhere;
// Test seam: called on the waiting thread when a lock is first found held by another program.
std::function<void()> gFolderLockWaitHook;

std::string Seconds(std::chrono::steady_clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
  return text;
}
}  // namespace

void SetFolderLockTimesForTesting(std::chrono::milliseconds quiet,
                                  std::chrono::milliseconds limit,
                                  std::function<void()> onWait) {
  std::lock_guard<std::mutex> lock(gFolderLockMutex);
  gFolderLockQuiet = quiet;
  gFolderLockLimit = limit;
  gFolderLockWaitHook = std::move(onWait);
  gFolderLocksHeldElsewhere.clear();
}

FolderLock::FolderLock(const std::string& folder, bool exclusive) {
  std::error_code ec;
  const std::string key =
      std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec).string();
  if (ec) return;
  bool heldElsewhere;
  std::chrono::milliseconds quiet, limit;
  std::function<void()> onWait;
  {
    std::lock_guard<std::mutex> lock(gFolderLockMutex);
    auto it = gFolderLocks.find(key);
    if (it != gFolderLocks.end()) {
      ++it->second;
      key_ = key;
      return;
    }
    heldElsewhere = gFolderLocksHeldElsewhere.count(key) > 0;
    quiet = gFolderLockQuiet;
    limit = gFolderLockLimit;
    onWait = gFolderLockWaitHook;
  }
  const int fd = open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Waits for another program's lock, but not forever: a read may wait on a question to its
  // user, and a save goes on without the lock rather than hang. A lock known to be kept past
  // the limit is tried once only.
  // Another program's shared lock does not keep this one from a shared lock of its own: that
  // lock had says nothing of whether the other let go. Only a lock that could be had exclusively
  // says so; until then the folder stays known as held (one wait while the other keeps it).
  bool letGo = exclusive;
  if (!exclusive && heldElsewhere && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    letGo = true;
    heldElsewhere = false;
  }
  const auto start = std::chrono::steady_clock::now();
  bool foundHeld = false;
  while (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    const auto waited = std::chrono::steady_clock::now() - start;
    if ((err != EWOULDBLOCK && err != EINTR) || heldElsewhere || waited > limit) {
      close(fd);
      if (err != EWOULDBLOCK || heldElsewhere) return;
      {
        std::lock_guard<std::mutex> lock(gFolderLockMutex);
        gFolderLocksHeldElsewhere.insert(key);
      }
      MessageBox("another program has held the lock of the folder " + key + " for " +
                     Seconds(waited) +
                     " (it saves or reads files there): this program went on without it; "
                     "while that program holds it, the saves and reads of this program in the "
                     "folder do not wait for it",
                 "ATTENTION", Buttons::Ok, Icon::Warning);
      return;
    }
    if (!foundHeld && onWait) onWait();
    foundHeld = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  if (foundHeld && waited > quiet) waitedFor_ = Seconds(waited);
  std::lock_guard<std::mutex> lock(gFolderLockMutex);
  if (letGo || foundHeld) gFolderLocksHeldElsewhere.erase(key);
  fd_ = fd;
  key_ = key;
  gFolderLocks[key] = 1;
}

FolderLock::~FolderLock() {
  if (key_.empty()) return;
  {
    std::lock_guard<std::mutex> lock(gFolderLockMutex);
    if (--gFolderLocks[key_] > 0 && fd_ < 0) return;
    gFolderLocks.erase(key_);
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  // A long wait is named once the work is done and the lock let go, so that the box does not
  // keep the other program waiting in turn.
  if (!waitedFor_.empty())
    MessageBox("waited " + waitedFor_ + " for another program's lock of the folder " + key_ +
                   " (it saved or read files there)",
               "ATTENTION", Buttons::Ok, Icon::Information);
}

}  // namespace platform
