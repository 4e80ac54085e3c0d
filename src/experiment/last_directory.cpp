// The last-directory file and the path splitter and joiner of the experiment commands.
//
// The whole first line of the file is read, however long, so a long directory is never cut
// into another one.
#include "experiment/last_directory.h"

#include <cstdio>
#include <fstream>

#include "numeric/text_chars.h"
#include "platform/files.h"
#include "shell/state.h"

PathParts SplitPath(const std::string& path) {
  PathParts p;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    p.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  const size_t slash = rest.find_last_of("/\\");
  std::string file = rest;
  if (slash != std::string::npos) {
    p.dir = rest.substr(0, slash + 1);
    file = rest.substr(slash + 1);
  }
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    p.name = file;
  } else {
    p.name = file.substr(0, dot);
    p.ext = file.substr(dot);
  }
  return p;
}

std::string JoinPath(const std::string& drive, const std::string& dir, const std::string& name,
                     const std::string& ext) {
  std::string path = drive + dir;
  if (!dir.empty() && !IsPathSeparator(dir.back())) path += '/';
  path += name;
  if (!ext.empty()) path += (ext[0] == '.' ? "" : ".") + ext;
  return path;
}

void SaveOldDirFile(const std::string& path, int mode) {
  PathParts p = SplitPath(path);
  // A directory given without trailing separator: its last component is part of the directory.
  if (mode == kOldDirIsDirectory) p.dir = JoinPath("", p.dir, p.name, p.ext);
  const std::string line = JoinPath(p.drive, p.dir, "", "");
  if (OLDDIRSTORAGEFILE.empty()) return;
  platform::SafeFile f(OLDDIRSTORAGEFILE);
  if (!f) return;
  std::fputs(line.c_str(), f.get());
  f.Commit();
}

void LoadOldDirFile(std::string& target) {
  if (OLDDIRSTORAGEFILE.empty()) return;
  std::ifstream in(OLDDIRSTORAGEFILE, std::ios::binary);
  if (!in) return;
  std::string line;
  std::getline(in, line);
  StripLineEnd(line);
  const PathParts p = SplitPath(line);
  target = p.drive + p.dir;
}
