// The program's entry: command line, paths, application object, main window, message loop.
#pragma once
#include <string>
#include <vector>

// velcaro [--headless] [--script FILE] [--help] [--version] [start file]
// The start file (the first argument that is not an option) is a ".velcaro" configuration or a
// ".xp" experiment file; any other start file is not loaded (a message says so), and further
// arguments are ignored (a line on standard error says so). --headless runs with the headless
// backend, whose dialogs write a line each to standard error; --script runs the script's actions
// instead of the message loop. --help and --version print and end the program. Returns the exit
// code: 2 for a command line that cannot be understood; 1 without the desktop when the start file
// was not loaded (the script is not run) or the script fails.
int VelcaroMain(int argc, char** argv);

// The command line, taken apart.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;                   // FILE of --script ("" when not given)
  std::vector<std::string> positional;  // arguments that are not options, in order
  std::string error;                    // what could not be understood ("" when all was)
};
// False (with line->error) for an unknown option or --script without its file.
bool ParseCommandLine(int argc, char** argv, CommandLine* line);
// True when the program runs without the desktop window: --headless or --script given, or only
// the help or the version to print.
bool RunsWithoutDesktop(int argc, char** argv);
// The text of --help.
std::string UsageText();
// The address of the program's help, README.md of the installation: the one beside the
// program or in the folder above it (a build folder inside the source tree), else the one of
// the sources the program was built from; a "file://" address. Without any README.md, the
// folder of the program.
std::string HelpAddress();

// Applies the start file argument (bSuppressLoadingProgress, bStartupConfigKnown/StartupConfig,
// bStartupXPKnown/StartupXP); an argument of another kind is reported ("START FILE") and not
// loaded (bStartupFileFailed).
void ApplyStartupArgument(const char* argument);
