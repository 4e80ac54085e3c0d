// Targets of the program's own files and texts: the preference file (read, then each line
// rewritten), the last-directory file, the menu, accelerator and dialog-template parsers, and
// the script driver with the commands that prompt for numbers.
#include <cstdio>
#include <string>
#include <string_view>

#include "harness.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "targets.h"

namespace fuzz {

namespace {

// Commands a fuzzed script may give: those that ask for numbers and settings. Other commands
// could start fits and simulations that run for as long as they like.
constexpr int kScriptCommands[] = {130, 131, 265, 343, 496, 497, 498, 591, 600, 882};

// A verb followed by a blank or a tab.
bool StartsWithVerb(std::string_view line, std::string_view verb) {
  return line.starts_with(verb) && line.size() > verb.size() &&
         (line[verb.size()] == ' ' || line[verb.size()] == '\t');
}

bool ScriptLineAllowed(std::string_view line) {
  if (line.starts_with("#")) return true;
  for (const char* verb : {"answer", "click", "dblclick"})
    if (StartsWithVerb(line, verb)) return true;
  if (!StartsWithVerb(line, "command")) return line.find_first_not_of(" \t\r") == std::string::npos;
  const std::string_view id = line.substr(8);
  for (int c : kScriptCommands)
    if (id == std::to_string(c)) return true;
  return false;
}

// The program's own files live in the program folder under their own names.
bool WriteProgramFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

void PreferenceFile(std::string_view input) {
  if (!WriteProgramFile(INIPARAMSFILE, input)) return;
  LoadIniParams();
  for (int line = 1; line < kPreferenceLines; ++line)
    ChangeIniParams(line, PreferenceLineValue(line));
}

void LastDirectoryFile(std::string_view input) {
  if (!WriteProgramFile(OLDDIRSTORAGEFILE, input)) return;
  std::string dir;
  LoadOldDirFile(dir);
  const PathParts parts = SplitPath(dir);
  SaveOldDirFile(JoinPath(parts.drive, parts.dir, parts.name, parts.ext), kOldDirOfFile);
}

void MenuTexts(std::string_view input) {
  const std::string text(input);
  platform::Menu menu;
  menu.Parse(text);
  platform::AcceleratorTable accelerators;
  accelerators.Parse(text);
}

void DialogTemplateText(std::string_view input) {
  platform::DialogTemplate t;
  t.Parse(std::string(input));
}

void ScriptText(std::string_view input) {
  // A byte-order mark at the start reaches the driver before the first line allowed.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string script;
  std::string_view rest = input;
  if (rest.starts_with(kByteOrderMark)) {
    script.append(kByteOrderMark);
    rest.remove_prefix(kByteOrderMark.size());
  }
  while (!rest.empty()) {
    std::string_view line;
    SplitFirstLine(rest, &line, &rest);
    if (ScriptLineAllowed(line)) script.append(line).push_back('\n');
  }
  RunScriptInWindow(script);
  EndInput();
}

}  // namespace fuzz
