// Files: time stamps, copying, and saving through a temporary name so that a crash or a full
// disk never leaves a half-written file where a good one was.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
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
// A relative path joined to the working folder (lexically normal); an absolute one unchanged.
std::string AbsolutePath(const std::string& path);
// Whether a and b name one file, whatever form the paths take (relative to the working folder,
// through a link, "." and ".." parts): the same file where both exist, else the same absolute
// path in any letter case (on a disk that ignores case the two would be one file).
bool NameOneFile(const std::string& a, const std::string& b);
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

// Writes all of text to path through a temporary file and a rename. With stamped, a file of a
// SaveSet carries the set's stamp on its first line (SafeFile::StampInSet).
bool WriteFileAtomically(const std::string& path, const std::string& text, bool stamped = false);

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
  // Inside a SaveSet, Commit hands the file to the set, which puts it in place with the others.
  bool Commit(const FileTimes* times = nullptr);
  void Abort();
  // Inside a SaveSet (call before writing): the file's first line gets the set's stamp
  // (SaveStampLabel) when the set is put in place. Outside a set nothing changes.
  void StampInSet();

 private:
  FILE* file_ = nullptr;
  std::string path_;
  std::string temp_;
  // The text written so far, when opened under UnsyncedSaves.
  bool inMemory_ = false;
  char* memory_ = nullptr;
  size_t memorySize_ = 0;
  bool stamped_ = false;  // the text goes to the SaveSet with its stamp still to come
};

// The files of one save that belong together (a configuration with its companions and
// experiment files), written as one: while a SaveSet lives on a thread, the SafeFile saves of
// that thread write their text beside the target, and Commit puts every file in place only when
// all were written, taking back the ones already placed when a later one cannot be; a new file
// no other file of the set needs is placed at once (later writes of the save may read it) and
// removed again when the set fails. A set that is not committed leaves every target as it was.
// A SaveSet made while one lives joins it: the outer one puts the files in place.
// Files marked StampInSet get " (save <id>)" at the end of their first line, id a hash of the
// texts of the set's stamped files, so that a reader can tell files of two saves apart, and a
// save of the same texts writes the same bytes.
class SaveSet {
 public:
  SaveSet();
  ~SaveSet();
  SaveSet(const SaveSet&) = delete;
  SaveSet& operator=(const SaveSet&) = delete;

  // True when every file of the set was written and put in place. False leaves every target as
  // before the set; FailedFile() names the file that could not be written or placed.
  bool Commit();
  const std::string& FailedFile() const;
  static bool Active();

  struct State;

 private:
  State* state_ = nullptr;  // of the outermost set on this thread
  bool outer_ = false;      // this object began the set
  bool committed_ = false;
};

// The save stamp that a file of a SaveSet carries at the end of its first line ("" when none).
std::string SaveStampOf(std::string_view firstLine);
// The label written for a stamp: " (save <id>)".
std::string SaveStampLabel(const std::string& id);

// Test seam of the file layer: called when a SafeFile's text is finished (kWrite, before it is
// forced to disk) and before a file is put in place (kPlace); true makes that step fail as a
// full disk would. An empty function (the default) fails nothing.
enum class FileStep { kWrite, kPlace };
void SetFileFaultForTesting(std::function<bool(FileStep, const std::string& path)> fault);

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
// (up to 20 s, then the work goes on without it, with a message; later locks of that folder are
// then tried once, not waited for, until one is had that tells the other program let go: an
// exclusive one, or a shared one where an exclusive one could have been had). A wait longer than
// a second is named in a message when the lock is let go.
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
  std::string waitedFor_;  // the wait for another program's lock, when longer than a second
};

// Test seam: the wait named once it ends (1 s) and the longest wait (20 s), and a function
// called when a lock is first found held by another program (on the waiting thread, before its
// first pause); forgets which folders were found held past the limit.
void SetFolderLockTimesForTesting(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                                  std::function<void()> onWait = {});

// Forces to disk the files and folders at paths, as saved (under UnsyncedSaves) so far: one
// pass at the end of a group of unsynced saves before they count as saved. False when any
// could not be opened or synced.
bool SyncToDisk(const std::vector<std::string>& paths);

}  // namespace platform
