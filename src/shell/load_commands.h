// The commands that load new data (TXLAWindow::CmLoadExperiment and the ten load commands) and
// the translation of the file dialog's answer into what AddExperiment takes.
#pragma once
#include <string>
#include <vector>

// The chosen files as one directory (absolute, without trailing separator) and their names,
// blank-separated in the order chosen. False with *problem set when the files do not lie in one
// folder, a name holds a blank (the names are blank-separated) or a path names no file.
bool SplitChosenFiles(const std::vector<std::string>& files, std::string* directory,
                      std::string* names, std::string* problem);
