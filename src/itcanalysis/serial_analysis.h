// Serial analysis of a titration series: the confidence interval of one parameter per
// configuration (command 582) and its map over the two cell concentrations (commands 582, 583).
#pragma once
#include <string>

namespace platform {
class AppWindow;
}

// Command 582: the serial analysis of the configurations of a titration series.
void SerialAnalysisSimulatedITCConfigsCommand(platform::AppWindow* window);
// Command 583: the map of a results file.
void SerialAnalysisPlotCommand(platform::AppWindow* window);

// Defaults of the search range and step for a parameter's name and best-fit value b: step
// 0.01 b, both limits b; for "log10(K" names step 0.01 and limits b - 2, b + 2.
struct SerialSearchRange {
  float maximum, minimum, step;
};
SerialSearchRange DefaultSerialSearchRange(const std::string& name, float b);

// The lines of the per-configuration file.
std::string SerialConfigurationReport(float best, bool interrupted, bool lowerFound, float lower,
                                      bool upperFound, float upper);

// The map (two-dimensional kind only).
void SetupSerialAnalyisPlot(platform::AppWindow* pTWindow);
void CopyParametersToPlot();
void UpdateSerialAnalysisPlot(platform::AppWindow* pTWindow);
// Command 583's reader: the results file into the table (the first rows up to limit when
// limit > 0); the number of lines read, 0 when none.
int ReadSerialResultsFile(const std::string& path, int limit);
