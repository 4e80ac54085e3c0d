#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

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

// Temporary files of path that a save killed before its rename left behind
// ("NAME.tmp<pid>_<n>" of a process that no longer runs) are removed.
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp";
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t underscore = rest.find('_');
    if (underscore == 0 || underscore == std::string::npos || underscore > 9 ||
        rest.find_first_not_of("0123456789_") != std::string::npos ||
        rest.find('_', underscore + 1) != std::string::npos || underscore + 1 == rest.size())
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, underscore)));
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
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
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  char buffer[1 << 15];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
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
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  SafeFile out;
  if (!out.Open(to)) {
    std::fclose(in);
    return false;
  }
  char buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    if (std::fwrite(buf, 1, n, out.get()) != n) {
      ok = false;
      break;
    }
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (!ok) return false;
  return out.Commit();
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

SafeFile::~SafeFile() { Abort(); }

FILE* SafeFile::Open(const std::string& path) {
  Abort();
  RemoveStaleTemporaries(path);
  path_ = path;
  temp_ = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(g_temp_counter++);
  file_ = std::fopen(temp_.c_str(), "w");
  return file_;
}

bool SafeFile::Commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!UnsyncedSaves::Active()) ok = (fsync(fileno(file_)) == 0 || errno == EINVAL) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok) {
    // Keep the permissions of the file being replaced.
    struct stat st;
    if (stat(path_.c_str(), &st) == 0) chmod(temp_.c_str(), st.st_mode & 07777);
    ok = std::rename(temp_.c_str(), path_.c_str()) == 0;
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
  if (!temp_.empty()) {
    std::remove(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace platform
