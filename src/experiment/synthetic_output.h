// What the generators of synthetic data share about the files they write: the folder chosen, the
// refusal to write over data files of loaded experiments, and the record of the files written.
#pragma once

#include <string>
#include <vector>

class CExperiment;
namespace platform {
class AppWindow;
}

namespace synthetic_output {

// The folder (drive and directory, ending in a separator) of the file name the user chose.
std::string OutputFolder(const char* outputFileName);

// False, after a message box, when one of the paths is the data file of a loaded experiment
// (of the experiment set or x itself): generated data never replace measured ones.
bool MayWrite(const CExperiment& x, const std::vector<std::string>& paths, platform::AppWindow* window);

// After the files were written: the experiment names them (data folder and the in-memory
// data-file list) and is "not saved", so that saving it never replaces the experiment file of
// its template.
void RecordWrittenFiles(CExperiment& x, const std::string& folder,
                        const std::vector<std::string>& names);

// Draws the status text at (10, 50) of the window's client area (nothing without a window).
void DrawStatus(platform::AppWindow* window, const std::string& text);

}  // namespace synthetic_output
