// Path rules of the configuration files: which entries are relative, where they resolve, the
// names of the companions and of the experiment files a deep save or copy writes.
#pragma once
#include <string>

// Drive and folder of a path, with its trailing separator ("" when it has none).
std::string FolderOf(const std::string& path);
// The last component of a path, splitting on '/' and '\'.
std::string LastComponent(const std::string& path);
// An entry is absolute when it starts with '/' or with a drive letter and ':' (older files).
bool IsAbsoluteEntry(const std::string& entry);
// An absolute entry as written; any other (network paths "\\..." included) is the configuration's
// folder followed by the entry's last component.
std::string ResolveEntry(const std::string& configPath, const std::string& entry);
// New experiment file of slot for the configuration written at configPath, while currentPath is
// the current configuration ("" when none): configPath's folder, then configPath's name and
// "_" + what remains of the file's name after currentPath's name and one "_" are taken off its
// front (or "_xp<slot>" when nothing remains), then the file's extension.
std::string NewExperimentPath(const std::string& configPath, const std::string& currentPath,
                              const std::string& xpFile, int slot);
// The backup of a configuration: its folder, "~" and its name and extension.
std::string BackupPathOf(const std::string& configPath);
// Writes paths with '/' as separator.
std::string ForwardSlashes(std::string path);
