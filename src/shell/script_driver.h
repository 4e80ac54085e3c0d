// The headless script driver: one action a line, run in order against the main window.
//
//   command 200                    a menu command by id
//   command Load Experiment        ... or by its menu text (without "&" and shortcut)
//   answer ok|cancel|yes|no        the answer to the next modal interaction
//   answer text SOME TEXT          the text of the next prompt
//   answer dialog 458=0.75 "472=a b" ok   the next dialog: values by control id (check boxes
//                                  and radio buttons 1 or 0), then ok or cancel
//   answer files F1 "F 2" ...      the files of the next open dialog; each must exist (a path
//                                  with blanks in double quotes)
//   drop F1 "F 2" ...              files dropped onto the window
//   key Ctrl+L | key Escape | key 65   a key press (accelerators apply)
//   click X Y | dblclick X Y       left click or double click at canvas coordinates (1400 x 1000)
//   click Ctrl+L X Y | dblclick R X Y   the same with a button (L, R) and modifiers (Ctrl+,
//                                  Shift+, Alt+)
//   down L|R X Y | up L|R X Y      a button pressed or released (held in between)
//   move X Y                       the pointer moved, carrying the buttons held
//   paint FILE.svg                 the window painted into an SVG file
//   seed N                         the noise generators seeded with N (N > 0): the same noise
//                                  in every run
//   clipboard FILE                 the clipboard's text written into a file (a copied table)
//   close                          the window closed through its frame
//   quit                           ends the script (and the program)
// Answers are queued for the modal interactions that follow, so they stand before the command
// (or key, click, drop) that asks; a save dialog takes "answer text PATH". An answer that the
// action it stands before leaves untaken fails that line ("unused answer: text 1"), and so does
// a command that refuses (platform/command_outcome.h), with the refusal's text. Blank lines and
// lines starting with '#' are skipped. A line that cannot be done ends the script with an error
// that names its line number.
#pragma once
#include <string>

class TXLAWindow;

struct ScriptResult {
  bool ok = true;        // every line was understood and done
  bool quit = false;     // the program ended (quit line, or a quit message from the program)
  int exitCode = 0;
  std::string error;     // the first failure: "line N: ..."
};

// Runs one action and then every message it caused; false (with *error) when it cannot.
bool RunScriptLine(TXLAWindow& window, const std::string& line, std::string* error, bool* quit,
                   int* exitCode);
ScriptResult RunScriptText(TXLAWindow& window, const std::string& text);
// Runs a script file; the exit code (1 when the script fails or cannot be read).
int RunScriptFile(TXLAWindow& window, const std::string& path);
