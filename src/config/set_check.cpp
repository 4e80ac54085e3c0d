#include "config/set_check.h"

#include <algorithm>
#include <cstdio>

#include "config/config_reader.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "platform/files.h"
#include "platform/services.h"

namespace {

constexpr std::string_view kSavedRows = " (experiment files saved with it:";
constexpr size_t kFirstLineMax = 1 << 16;  // characters of a first line looked at

// The first line of the file at path ("" when it cannot be read).
std::string FirstLineOf(const std::string& path) {
  std::string line;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return line;
  for (int c; line.size() < kFirstLineMax && (c = std::fgetc(f)) != EOF && c != '\n';)
    line.push_back(char(c));
  std::fclose(f);
  return line;
}

// The question whether to read a set whose files do not belong together, with the reasons.
bool AskReadAnyway(platform::AppWindow* window, const std::string& path,
                   const std::vector<std::string>& reasons) {
  std::string text = "configuration " + path + ":";
  for (const std::string& r : reasons) text += "\n" + r;
  text += "\nread the configuration anyway? (No: nothing is read and nothing changes)";
  return platform::MessageBox(text, "Attention", platform::Buttons::YesNo,
                              platform::Icon::Question, window) == platform::Answer::Yes;
}

// A configuration saved before stamps names no save of its own, and its experiment files may
// have been saved alone since; but its "_PAR" and "_PRIOR" are written together by every save:
// stamped by two different saves, they are not one set.
bool CheckUnstampedSet(platform::AppWindow* window, const std::string& path,
                       const ParsedConfig& c) {
  if (!c.hasPrior || !platform::FileExists(c.parameterFile) ||
      !platform::FileExists(c.priorFile))
    return true;
  const std::string par = platform::SaveStampOf(FirstLineOf(c.parameterFile));
  const std::string prior = platform::SaveStampOf(FirstLineOf(c.priorFile));
  if (par.empty() || prior.empty() || par == prior) return true;
  return AskReadAnyway(window, path,
                       {"it carries no save stamp, and its companions come from two saves:",
                        c.parameterFile + " belongs to one save", c.priorFile +
                                                                      " to another (their save "
                                                                      "stamps differ)"});
}

}  // namespace

std::string SavedRowsLabel(const std::vector<int>& slots) {
  if (slots.empty()) return "";
  std::string label(kSavedRows);
  for (int s : slots) label += " " + std::to_string(s);
  return label + ")";
}

std::vector<int> SavedRowsOf(std::string_view line) {
  std::vector<int> slots;
  const size_t at = line.find(kSavedRows);
  if (at == std::string_view::npos) return slots;
  line.remove_prefix(at + kSavedRows.size());
  line = line.substr(0, line.find(')'));
  while (!line.empty()) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const size_t end = std::min(line.find(' '), line.size());
    double v = 0;
    // Slot numbers: a word that is not one names no row.
    if (WholeDecimal(line.substr(0, end), &v) && v >= 1 && v <= iMaxExp) slots.push_back(int(v));
    line.remove_prefix(end);
  }
  return slots;
}

bool CheckConfigSet(platform::AppWindow* window, const std::string& path,
                    std::string_view firstLine, const ParsedConfig& c) {
  const std::string stamp = platform::SaveStampOf(firstLine);
  if (stamp.empty()) return CheckUnstampedSet(window, path, c);
  std::vector<std::string> files{c.parameterFile};
  if (c.hasPrior) files.push_back(c.priorFile);
  const std::vector<int> saved = SavedRowsOf(firstLine);
  for (const ParsedExperimentRow& row : c.experiments)
    if (std::find(saved.begin(), saved.end(), row.slot) != saved.end()) files.push_back(row.path);
  // Each companion of another save, or without a stamp (missing, malformed, or an empty file),
  // is named; a file that is not there is left to the reader, which says so itself.
  std::vector<std::string> named, reasons;
  for (const std::string& file : files) {
    if (!platform::FileExists(file) ||
        std::find(named.begin(), named.end(), file) != named.end())
      continue;
    const std::string other = platform::SaveStampOf(FirstLineOf(file));
    if (other == stamp) continue;
    named.push_back(file);
    reasons.push_back(other.empty()
                          ? file + " carries no save stamp, though the configuration does (it "
                                   "may come from another save)"
                          : file + " belongs to another save than the configuration (its save "
                                   "stamp differs)");
  }
  if (named.empty()) return true;
  return AskReadAnyway(window, path, reasons);
}
