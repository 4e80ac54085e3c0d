/*
 * Builds the paths a configuration needs by splitting and rejoining text, without touching the
 * disk.
 */
#include "config/config_paths.h"

#include "experiment/last_directory.h"

std::string FolderOf(const std::string& path) {
  const PathParts p = SplitPath(path);
  return p.drive + p.dir;
}

std::string LastComponent(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A letter and colon suffice, so "C:a.xp" counts as absolute too.
bool IsAbsoluteEntry(const std::string& entry) {
  if (!entry.empty() && entry[0] == '/') return true;
  const bool letter = entry.size() >= 2 && ((entry[0] >= 'A' && entry[0] <= 'Z') ||
                                            (entry[0] >= 'a' && entry[0] <= 'z'));
  return letter && entry[1] == ':';
}

// Folders in a relative entry are dropped: "sub/a.xp" in /d/c.cfg becomes /d/a.xp.
std::string ResolveEntry(const std::string& configPath, const std::string& entry) {
  if (IsAbsoluteEntry(entry)) return entry;
  return FolderOf(configPath) + LastComponent(entry);
}

// Swaps the old configuration name for the new one. Saving old.cfg as new.cfg turns old_a.xp into
// new_a.xp; old.xp leaves nothing after the prefix, so slot 2 gives new_xp2.xp. The result goes
// into the new configuration's folder.
std::string NewExperimentPath(const std::string& configPath, const std::string& currentPath,
                              const std::string& xpFile, int slot) {
  const PathParts target = SplitPath(configPath);
  const PathParts file = SplitPath(xpFile);
  const std::string current = currentPath.empty() ? std::string() : SplitPath(currentPath).name;
  std::string rest = file.name;
  if (rest.starts_with(current)) rest.erase(0, current.size());
  if (rest.starts_with("_")) rest.erase(0, 1);
  const std::string name =
      rest.empty() ? target.name + "_xp" + std::to_string(slot) : target.name + "_" + rest;
  return target.drive + target.dir + name + file.ext;
}

// Stays in the same folder: /d/c.cfg gives /d/~c.cfg.
std::string BackupPathOf(const std::string& configPath) {
  const PathParts p = SplitPath(configPath);
  return p.drive + p.dir + "~" + p.name + p.ext;
}

std::string ForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
