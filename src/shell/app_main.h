// The program's entry: command line, paths, application object, main window, message loop.
#pragma once

// velcaro [--headless] [--script FILE] [start file]
// The start file (argument 1 once the options are taken out) is a ".velcaro" configuration or a
// ".xp" experiment file; any other argument, and any further one, is ignored. --headless runs
// with the headless backend; --script runs the script's actions instead of the message loop.
// Returns the exit code.
int VelcaroMain(int argc, char** argv);

// Applies the start file argument (bSuppressLoadingProgress, bStartupConfigKnown/StartupConfig,
// bStartupXPKnown/StartupXP).
void ApplyStartupArgument(const char* argument);
