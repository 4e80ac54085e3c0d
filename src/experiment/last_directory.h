// The last-directory file (OLDDIRSTORAGEFILE, "vuvodode.ini" in the program directory): one line,
// the directory data were last loaded from, ending in a separator. The open dialogs of the
// experiment commands start there. Also the path splitter and joiner these commands share.
#pragma once
#include <string>

// A path in four parts: drive ("C:" of older files, else empty), directory (with its leading and
// trailing separator, empty when the path has none), name, and extension (from the last dot of
// the file name on, dot included). Both '/' and '\' separate.
struct PathParts {
  std::string drive;
  std::string dir;
  std::string name;
  std::string ext;
};

PathParts SplitPath(const std::string& path);
// drive, then dir followed by '/' when it does not end in a separator, then name, then ext with
// a dot put in front when it has none.
std::string JoinPath(const std::string& drive, const std::string& dir, const std::string& name,
                     const std::string& ext);

// Modes of SaveOldDirFile.
constexpr int kOldDirOfFile = 0;       // path names a file: its drive and directory are stored
constexpr int kOldDirIsDirectory = 1;  // path is a directory given without trailing separator

// Stores a directory in the last-directory file (rewritten whole through a temporary file). A
// file that cannot be written is skipped silently.
void SaveOldDirFile(const std::string& path, int mode);
// target = the drive and directory of the file's first line; unchanged when the file cannot be
// read.
void LoadOldDirFile(std::string& target);
