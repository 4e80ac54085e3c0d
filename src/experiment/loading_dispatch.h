// The loading dispatch (CExperiment::LoadData, in loading_dispatch.cpp) and what the loaders of
// titrations, isotherms and light-scattering curves share: the name list, the paths, the error
// box, the release of the data an experiment held, and the tables of local concentrations.
//
// These loaders read every file before they touch the experiment: a load that fails leaves the
// experiment as it was (its data, kind and flags), after the "LOAD ERROR" box.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CExperiment;
namespace platform {
class AppWindow;
}

namespace experiment_loading {

// Local concentration slots of each data set.
constexpr int kLocalConcentrationSlots = 8;

// The blank-separated names of a list.
std::vector<std::string> SplitNames(const char* list);
// The names loaded: the first of every group of nskipfiles names.
std::vector<std::string> SelectEveryNth(const std::vector<std::string>& names);
// The data directory without a trailing separator.
std::string DirectoryOf(const char* directory);
// The extension of a file name with its dot ("" when there is none).
std::string ExtensionOf(const std::string& name);
// The file name part of a path.
std::string BaseNameOf(const std::string& path);

// The path to read for fullPath: path is set to fullPath, or to the file the user located
// (askUser: TXLAWindow::ValidatePath's question); path's text when that file exists, else null.
const char* ResolvePath(platform::AppWindow* window, const std::string& fullPath, std::string& path,
                        bool askUser);
// The message box of a load that failed: text (the path) under the caption.
void ShowLoadError(platform::AppWindow* window, const std::string& text, const char* caption = "LOAD ERROR");
// The note of a load that goes on without the lines after a damaged one
// (datalines::DataEndNote): one box captioned "LOAD FILES".
void ShowDataNote(platform::AppWindow* window, const std::string& note);
// A load refused for what a file holds (a number beyond single precision): the "LOAD ERROR"
// box, and the refusal reported to the command, so that a script stops at the line that loaded.
void RefuseLoad(platform::AppWindow* window, const std::string& text);
// The box of a file a reader did not take: its refusal, else its note of a damaged line before
// any data line (both refuse the load), else the path alone.
void ShowReadFailure(platform::AppWindow* window, const std::string& refusal,
                     const std::string& note, const std::string& path);
// Appends text to a zero-terminated buffer of the given capacity, as far as it fits.
void Append(char* buffer, std::size_t capacity, const std::string& text);

// Releases the data sets of the experiment, whatever kinds they were (the common grid of the
// kind the data had included), and clears bIsLoaded; Meniscus and Bottom become 0 when it held
// data.
void ReleaseData(CExperiment& x);
// rows x cols float matrix [1..rows][1..cols] filled with value.
float** FilledMatrix(int rows, int cols, float value);
// The loaders' local concentration tables: for the kinds with per-set concentrations
// NFILES x 8 of defaultconc, NFILES x NEXTRACONCS zeros and NFILES molar ratios; otherwise one
// row of NEXTRACONCS zeros. withTitrations: ITC counts among those kinds.
void MakeLocalConcentrationTables(CExperiment& x, bool withTitrations);
// Orders order[1..n] (the set numbers 1..n in any order) by time(set), equal times in the order
// given; times that are not numbers go last. Ends whatever the times are.
void SortTimeOrder(int* order, int n, const std::function<double(int)>& time);
// Text of "error reading confidence limits of isotherm data %s" with the name list.
std::string ConfidenceLimitMessage(const CExperiment& x);

}  // namespace experiment_loading
