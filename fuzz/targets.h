// The fuzz targets, one per reader; each takes the bytes of one input.
#pragma once
#include <string_view>

namespace fuzz {

// experiment_targets.cpp
void ScanFile(std::string_view input);
void LoadData(std::string_view input);
void LoadThenPaint(std::string_view input);
void TitrationFiles(std::string_view input);
void TitrationCompanion(std::string_view input);
void LightScatteringFile(std::string_view input);
void Converters(std::string_view input);
void RotorProfiles(std::string_view input);
void ExperimentFile(std::string_view input);
void ConfigurationFile(std::string_view input);
// isotherm_targets.cpp
void IsothermFile(std::string_view input);
// Returns early unless one of two format checks accepts the file; then reads it once per species,
// for at most four species.
void PConcIsothermFile(std::string_view input);
void SurfaceCompetitionFile(std::string_view input);
// numeric_targets.cpp
void NumberListFile(std::string_view input);
// Input starting with the line "3" gives three columns. Without such a line the first byte
// decides: 'a' is 97, 97 % 4 + 1 = 2 columns. Either way the first line is left out of the matrix
// file.
void MatrixFile(std::string_view input);
void CurveFile(std::string_view input);
// series_targets.cpp
void SeriesList(std::string_view input);
void SeriesResults(std::string_view input);
// shell_targets.cpp
void PreferenceFile(std::string_view input);
void LastDirectoryFile(std::string_view input);
void MenuTexts(std::string_view input);
void DialogTemplateText(std::string_view input);
// Lines pass a filter before they run: "command 130" is on the list and stays, "command 999" is
// dropped, and comments and blank lines pass.
void ScriptText(std::string_view input);
// distribution_targets.cpp
void GridFile2d(std::string_view input);
void GridSettings2d(std::string_view input);
void GridFileValues2d(std::string_view input);
void GridDialogs2d(std::string_view input);
void DistributionImport(std::string_view input);
void NormalEquationFiles(std::string_view input);
void PriorFile(std::string_view input);
// dialog_targets.cpp
void DistributionDialogs(std::string_view input);
// fit_targets.cpp
void FitAnswers(std::string_view input);
void ConfigurationSet(std::string_view input);

}  // namespace fuzz
