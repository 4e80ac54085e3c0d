// Line 3 of the experiment file and the path rules of the experiment file.
// For safety, names that could lead a copy or a deletion outside the data folder are
// refused by the reader, and a relative folder other than "_<name>" is taken relative to the
// experiment file (not to the working directory of the process).
#include "experiment/xp_data_files.h"


namespace xpfile {

namespace {

// Both kinds of slash count here, so checks on text that has not been through NormalizePath still
// see "\".
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The size test comes first because p[0] and p[1] are read after it.
bool IsDriveLetter(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' &&
         ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// One character is kept, so the root "/" survives, while "/data//" becomes "/data".
std::string TrimTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// Trimming first matters: for "/x/run/" the text after the last separator would otherwise be empty
// instead of "run".
std::string LastComponent(const std::string& folder) {
  const std::string f = TrimTrailingSeparators(folder);
  const size_t sep = f.find_last_of("/\\");
  return sep == std::string::npos ? f : f.substr(sep + 1);
}

bool NamesArePlain(const std::string& names, std::string* refused) {
  size_t p = 0;
  while (p < names.size()) {
    while (p < names.size() && names[p] == ' ') ++p;
    const size_t start = p;
    while (p < names.size() && names[p] != ' ') ++p;
    // Trailing blanks leave an empty piece (p equals start), which IsPlainName would refuse, so it
    // is skipped. A list of no names passes.
    if (p > start && !IsPlainName(std::string_view(names).substr(start, p - start))) {
      *refused = names.substr(start, p - start);
      return false;
    }
  }
  return true;
}

// Resolves a folder read from the file against the experiment file's folder.
bool ResolveFolder(const std::string& raw, const std::string& xpPath, DataFileList* list,
                   std::string* refused) {
  const std::string xpFolder = FolderOf(NormalizePath(xpPath));
  if (!raw.empty() && raw[0] == '_') {
    // The raw text is tested, before any normalization, so a "_" folder containing either slash is
    // refused with the spelling found in the file.
    if (!IsPlainName(raw)) {
      *refused = raw;
      return false;
    }
    list->besideFile = true;
    list->directory = xpFolder.empty() ? raw : xpFolder + "/" + raw;
    return true;
  }
  std::string folder = TrimTrailingSeparators(NormalizePath(raw));
  // After normalization a leading "/" marks an absolute folder, so "C:\data" counts as absolute
  // ("/data"). For /xp/run.xp, "data" becomes "/xp/data".
  if (folder.empty() || folder[0] != '/') folder = xpFolder.empty() ? folder : xpFolder + "/" + folder;
  list->directory = folder;
  return true;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsSeparator(c)) return false;
  return true;
}

std::string NormalizePath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  // Dropping the letter after the slashes are turned makes "C:\a\b" into "/a/b".
  if (IsDriveLetter(path)) path.erase(0, 2);
  return path;
}

std::string FolderOf(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return std::string();
  // A separator at position 0 returns "/", since an empty result would look like a bare name
  // without a folder.
  return sep == 0 ? std::string("/") : path.substr(0, sep);
}

std::string FileNameOf(const std::string& path) {
  const size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool ParseDataFileList(std::string_view line, const std::string& xpPath, DataFileList* list,
                       std::string* refused) {
  *list = DataFileList{};
  refused->clear();
  if (!line.empty() && line[0] == '"') {
    // "<folder>" "<one character><names>"
    const size_t q2 = line.find('"', 1);
    // Without a closing quote the whole rest is the folder and the name list stays empty.
    if (q2 == std::string_view::npos) return ResolveFolder(std::string(line.substr(1)), xpPath, list, refused);
    const std::string folder(line.substr(1, q2 - 1));
    if (!ResolveFolder(folder, xpPath, list, refused)) return false;
    const size_t q3 = line.find('"', q2 + 1);
    // The +2 skips the quote and the one character behind it. In "_run" " a.dat b.dat" the third
    // quote is at 7, so the names start at 9 and end before the last quote. The length test keeps
    // substr from throwing.
    if (q3 != std::string_view::npos && q3 + 2 <= line.size()) {
      const std::string_view rest = line.substr(q3 + 2);
      list->names = std::string(rest.substr(0, rest.find('"')));
    }
    return NamesArePlain(list->names, refused);
  }
  // Older form without quotes: a folder and the names after the first blank, or the path of a
  // single data file.
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    const std::string path = NormalizePath(std::string(line));
    list->names = FileNameOf(path);
    if (!ResolveFolder(FolderOf(path), xpPath, list, refused)) return false;
    return NamesArePlain(list->names, refused);
  }
  if (!ResolveFolder(std::string(line.substr(0, blank)), xpPath, list, refused)) return false;
  list->names = std::string(line.substr(blank + 1));
  return NamesArePlain(list->names, refused);
}

std::string ListFolder(const char* inMemory) {
  const std::string s = inMemory ? inMemory : "";
  if (s.empty() || s[0] != '"') return std::string();
  const size_t q2 = s.find('"', 1);
  return s.substr(1, q2 == std::string::npos ? std::string::npos : q2 - 1);
}

std::string FormatDataFileList(const char* inMemory, ListForm form, const std::string& xpPath) {
  const std::string s = inMemory ? inMemory : "";
  if (form == ListForm::kAbsolute || s.empty() || s[0] != '"') return s;
  const size_t q2 = s.find('"', 1);
  if (q2 == std::string::npos) return s;
  const std::string folder = form == ListForm::kKeptRelative
                                 ? LastComponent(s.substr(1, q2 - 1))
                                 : "_" + FileNameOf(xpPath);
  // Copying from the second quote onward keeps the names exactly as they are: "/d/old" " a.dat"
  // for run5.xp in the new layout becomes "_run5.xp" " a.dat".
  return "\"" + folder + s.substr(q2);
}

std::string CopyFolderOf(const std::string& xpPath) {
  const std::string folder = FolderOf(xpPath);
  const std::string copy = "_" + FileNameOf(xpPath);
  // The root already ends in a separator, so it gets its own case to avoid "//_run5.xp".
  return folder.empty() ? copy : (folder == "/" ? "/" + copy : folder + "/" + copy);
}

}  // namespace xpfile
