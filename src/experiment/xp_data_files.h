// Line 3 of the experiment file, the list of the experiment's data files, and the path rules of
// the experiment file: a quoted folder and the quoted, blank-separated names. The in-memory list
// LoadFilenamesString has the same form with the folder as loaded:
//   "<folder>" " <name 1> <name 2> ..."
// Paths are written with "/"; "\" and a leading drive letter ("C:") of older files are read too.
#pragma once

#include <string>
#include <string_view>

namespace xpfile {

// The three forms of line 3 the writer produces.
enum class ListForm {
  kAbsolute,       // the in-memory list unchanged
  kKeptRelative,   // the folder replaced by its last component (a folder beside the file)
  kNewLayout,      // the folder replaced by "_" + the experiment file's name and extension
};

// The data files named by line 3, as the reader resolves them.
struct DataFileList {
  std::string directory;    // folder of the data files, without trailing separator
  std::string names;        // blank-separated file names
  bool besideFile = false;  // the folder began with "_": a folder beside the experiment file
};

// True for a plain file or folder name: not empty, no "/" or "\", not "." or "..".
bool IsPlainName(std::string_view name);

// "\" becomes "/", and a leading drive letter with its colon is dropped.
std::string NormalizePath(std::string path);

// The folder of a path (without trailing separator; "" for a bare name) and its file name.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// Reads line 3 for the experiment file at xpPath. A folder "_<name>" is the folder of that name
// beside the experiment file; another relative folder is taken relative to the experiment file's
// folder. False when the line names a file or folder that could reach outside its folder (a name
// with a separator, "." or "..", or a "_" folder with a separator); *refused then holds it.
bool ParseDataFileList(std::string_view line, const std::string& xpPath, DataFileList* list,
                       std::string* refused);

// Line 3 in the given form from the in-memory list (a list without the quoted form is written
// unchanged in every form).
std::string FormatDataFileList(const char* inMemory, ListForm form, const std::string& xpPath);

// The folder between the first two double quotes of an in-memory list ("" when there is none).
std::string ListFolder(const char* inMemory);

// The data folder of a copy of the experiment file at xpPath: "_" + its name and extension,
// beside it (D:/new/run5.xp -> D:/new/_run5.xp).
std::string CopyFolderOf(const std::string& xpPath);

}  // namespace xpfile
