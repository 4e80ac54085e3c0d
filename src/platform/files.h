// Files: time stamps, copying, and saving through a temporary name so that a crash or a full
// disk never leaves a half-written file where a good one was.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Time stamps in nanoseconds since 1970-01-01 UTC. Linux keeps no settable creation time:
// `creation` reads as the status-change time and is ignored when setting.
struct FileTimes {
  std::int64_t creation = 0;
  std::int64_t access = 0;
  std::int64_t write = 0;
};

bool GetFileTimes(const std::string& path, FileTimes* times);
bool SetFileTimes(const std::string& path, const FileTimes& times);
bool CopyFile(const std::string& from, const std::string& to);
// Whether the file at path can be opened for reading.
bool FileExists(const std::string& path);
// The bytes of a file as they stand; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string* bytes);
// As ReadFileBytes, through one open of the file, and with its times (as GetFileTimes reads them
// after the read) where times is not null. 0 when read; else the errno of a failed open, or -1
// when the file could not be read to its end (or its times not read).
int ReadFileWithTimes(const std::string& path, std::string* bytes, FileTimes* times);

// Folders and deletion: each true when done. CreateFolder fails when the folder exists already;
// RemoveFolder removes only an empty folder.
bool CreateFolder(const std::string& path);
bool RemoveFolder(const std::string& path);
bool RemoveFile(const std::string& path);
// The program's folder of preferences, defaults and temporary files, ending in '/': the folder
// the environment variable VELCARO_HOME names, else $XDG_CONFIG_HOME/velcaro/, else
// $HOME/.config/velcaro/ ("" when neither HOME nor XDG_CONFIG_HOME is set). Not created here.
std::string ProgramHomeFolder();

// Writes all of text to path through a temporary file and a rename.
bool WriteFileAtomically(const std::string& path, const std::string& text);

// A FILE* for writing that replaces the target only on Commit. Destroying it without Commit
// removes the temporary file and leaves the target as it was. Opening removes the temporary
// files of the same target that a killed process left behind (once per target and process).
class SafeFile {
 public:
  SafeFile() = default;
  explicit SafeFile(const std::string& path) { Open(path); }
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Opens the temporary file (text mode "w"); null when it cannot be created. Under
  // UnsyncedSaves the text goes to memory, and null means that the target's folder takes no
  // new file.
  FILE* Open(const std::string& path);
  FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  // Flushes, forces to disk (not under UnsyncedSaves), closes and renames into place; false when
  // any write or the rename failed. Under UnsyncedSaves a target that holds the text already is
  // left as it is, and a changed text is written in one piece. With times, the file gets their
  // access and write times (best effort, as SetFileTimes; set before the rename, so that no
  // other look up of the path is needed).
  bool Commit(const FileTimes* times = nullptr);
  void Abort();

 private:
  FILE* file_ = nullptr;
  std::string path_;
  std::string temp_;
  // The text written so far, when opened under UnsyncedSaves.
  bool inMemory_ = false;
  char* memory_ = nullptr;
  size_t memorySize_ = 0;
};

// While one lives on a thread, the SafeFile saves of that thread are for the files a fit
// rewrites as it goes (the backup configuration with its companions and experiment copies, the
// curvature file): each is still written whole and renamed into place, so that a crash of the
// program never leaves it half-written, but the wait for the disk is left to the system, and a
// file whose text has not changed since the last save is not written again.
class UnsyncedSaves {
 public:
  UnsyncedSaves();
  ~UnsyncedSaves();
  UnsyncedSaves(const UnsyncedSaves&) = delete;
  UnsyncedSaves& operator=(const UnsyncedSaves&) = delete;
  static bool Active();
};

// An advisory lock on a folder, held while it lives, that programs sharing the folder honour
// for a set of files that belong together (a configuration with its companions): exclusive while
// such a set is written, shared while it is read; the lock another program holds is waited for
// (up to 20 s, then the work goes on without it).
// Within one program a folder already locked is not locked again (a read that saves, a save
// inside a save). Where the folder cannot be opened nothing is locked.
class FolderLock {
 public:
  FolderLock(const std::string& folder, bool exclusive);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::string key_;  // the folder's canonical path; empty when this lock holds nothing
  int fd_ = -1;
};

// Forces to disk the files and folders at paths, as saved (under UnsyncedSaves) so far: one
// pass at the end of a group of unsynced saves before they count as saved. False when any
// could not be opened or synced.
bool SyncToDisk(const std::vector<std::string>& paths);

}  // namespace platform
