// Program-wide state of the experiment data model. The values live in one ExperimentState
// whose member initialisers are the built-in defaults; the program-wide names (and the
// class-wide values of CExperiment, which keep their CExperiment:: names) refer into it.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {
struct Font;
}

// ---- Experiment record and time-stamp checks ----
struct ExperimentRecordState {
  // Check the scan files' time stamps after every scan load; set by the time-stamp command and
  // by the preference file (value 10).
  bool bAlwaysCheckFileTimestamp = true;
  // Largest accepted ratio of the file-stamp span to the recorded span of a scan set; set with
  // bAlwaysCheckFileTimestamp.
  double TIMESTAMPTHRESHOLD = 1.005;
  // Full paths of the current experiment's scan files in time order (1-based), made for one
  // time-stamp check and released after it; null outside.
  char** ppLoadFileNamesTable = nullptr;
  // Number of entries of ppLoadFileNamesTable; 0 when there is none.
  int iFileNamesTableSize = 0;

  // Class-wide layout of the experiments' rectangles (1000-unit frame scale).
  bool bShowStacked = true;  // allow two rows of experiments
  int AllXFrameRight = 985;
  int AllXFrameLeft = 50;
  int AllXFrameTop = 25;
  int AllXFrameBottom = 950;
  int AllXFrameHorSpacing = 60;               // gap between neighbouring experiments
  bool bResidualsLinkScaletoDataPlot = true;  // residual plot shares the data plot's x range
  int AllXVerticalDist = 30;                  // gap between data and residual plot
  int AllXVerticalPlotDist = 30;              // gap between the two rows of the stacked layout
  int AllXVerticalDistAlt = -1;               // that gap when the residual plot is linked
  float DataToResRatio = 4.0f;                // height ratio of data to residual plot
  // Font of the parameter texts; made at program start by the parameter display.
  platform::Font* hInfoFont = nullptr;

  // Residual statistics over all experiments, kept by the fit statistics.
  int nglobres = 0;
  int nglobresapp = 0;
  double globredchisq = 0;
  double globssr = 0;

  bool operator==(const ExperimentRecordState&) const = default;
};

// ---- Titration, light-scattering and isotherm data files (itc_file, dls_file, loaders) ----
struct DataFileState {
  // The last titration file read successfully came from the instrument-export reader (true) or
  // from a table reader (false); set by every successful titration reader.
  bool bITCWasBindWorksData = false;
  // The table just read began with marked (excluded) injections; cleared by every titration
  // reader before it reads, set by the table readers.
  bool bLoadedITCWasSIM = false;
  // Row number of the first unmarked row of the table just read; 0 before any table was read,
  // cleared by every titration reader before it reads.
  int iLastLoadedITCGoodDataStart = 0;
  // Injections of the table just read that are marked as excluded after its first unmarked
  // row (1-based, ascending); cleared by every titration reader before it reads.
  std::vector<int> viLastLoadedITCExcludedInjections;
  // Correlation-file writer: false writes 10 to the power of the x values (decimal logarithms
  // of the lag times), true writes the x values as given. Only the instrument converters switch
  // it on, around their own writes.
  bool bDontLog = false;
  // Counts of the partial-concentration isotherm file last recognised by the isotherm loader:
  // components and species curves; 0 at start.
  int PCONCncomp = 0;
  int PCONCnspecies = 0;
  // Each data file a copy of an experiment with its data wrote (absolute path) and the file it
  // was copied from: the source holds the same measured data, and the save dialogs keep it as
  // they keep the copy. Grows with every such copy.
  std::vector<std::pair<std::string, std::string>> CopiedDataFiles;

  bool operator==(const DataFileState&) const = default;
};

struct ExperimentState {
  ExperimentRecordState record;
  DataFileState files;

  bool operator==(const ExperimentState&) const = default;
};

// The folder's values (tests compare them with a fresh ExperimentState).
ExperimentState& TheExperimentState();

extern bool& bAlwaysCheckFileTimestamp;
extern double& TIMESTAMPTHRESHOLD;
extern char**& ppLoadFileNamesTable;
extern int& iFileNamesTableSize;

// Restores every built-in value of ExperimentRecordState (the time-stamp table is released),
// including the class-wide values of CExperiment. The count of live records
// (CExperiment::nExperiments) follows the objects and is not touched.
void ResetExperimentState();

extern bool& bITCWasBindWorksData;
extern bool& bLoadedITCWasSIM;
extern int& iLastLoadedITCGoodDataStart;
extern std::vector<int>& viLastLoadedITCExcludedInjections;
extern bool& bDontLog;
extern int& PCONCncomp;
extern int& PCONCnspecies;
extern std::vector<std::pair<std::string, std::string>>& CopiedDataFiles;

// Restores the built-in values of DataFileState.
void ResetDataFileState();
