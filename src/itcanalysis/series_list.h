// The titration series name list (itc/state.h): the configurations of a simulated series with
// their grid coordinates, its list files in the series folder ("confignamelist.dat",
// "simparam1.dat", "simparam2.dat") and the results table of the serial analysis.
#pragma once
#include <string>

// Sets one series kind (1, 2 or 3 dimensions) and clears the other two.
void SetSeriesKind(int dimension);

// Appends a configuration with its first grid coordinate and, when ndim is 2, its second (with
// ndim 1 the second list is absent).
void AddConfigFileName(const std::string& newconf, int ndim, float p1, float p2);
// Empties the list (count 0, both coordinate lists absent) and the results table.
void DeleteConfigFileNames();
// Writes the list files into the series folder (the parent of the first configuration's
// folder); false for an empty list or, after "could not open %s", a file that cannot be written.
bool WriteConfigNamesToListFile();
// Loads the list from a "confignamelist" file and its "simparam" files beside it: the number of
// configurations, 0 on failure (the list is then empty). Paths are whole lines (LF or CR LF).
int PopulateConfigNames(const std::string& listfile);
// Param1Min/Max (and Param2Min/Max for a two- or three-dimensional kind) from the lists.
void ComputeSeriesExtremes();

// ---- Results table ----
// Empties the table; a non-null name becomes ResultParameterName.
void ResetConfigResults(const char* parametername);
void AddConfigResult(float lowerlim, float upperlim);
// A parameter's display name as a file name: "/" and "\" become "_".
std::string ParameterFileName(const std::string& parametername);
// Writes the results table into the series folder of configfile as "<name>.dat", one line
// "%f\t%f\t\t%f\n" (lower, upper, upper - lower) per row; false after a message when it cannot.
bool WriteResultsToFile(const std::string& configfile, const std::string& parametername);
// The parent folder of the folder of a path, with its trailing separator.
std::string SeriesFolderOf(const std::string& configfile);
