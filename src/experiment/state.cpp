/*
 * Holds the one ExperimentState object and binds the program-wide names and the class-wide values
 * of CExperiment to its members as references. A write through such a name and a read through
 * TheExperimentState() therefore meet in the same storage. The two reset functions assign fresh
 * values into the existing members instead of replacing the object, which keeps the references
 * valid.
 */
#include "experiment/state.h"

#include "experiment/experiment.h"
#include "platform/state_init.h"

namespace {
// Must stay above the references: within one source file, initialisation runs from top to bottom,
// and they bind to members of this object.
VELCARO_STATE_INIT ExperimentState gState;
}  // namespace

ExperimentState& TheExperimentState() { return gState; }

// ---- Experiment record and time-stamp checks ----

bool& bAlwaysCheckFileTimestamp = gState.record.bAlwaysCheckFileTimestamp;
double& TIMESTAMPTHRESHOLD = gState.record.TIMESTAMPTHRESHOLD;
char**& ppLoadFileNamesTable = gState.record.ppLoadFileNamesTable;
int& iFileNamesTableSize = gState.record.iFileNamesTableSize;

bool& CExperiment::bShowStacked = gState.record.bShowStacked;
int& CExperiment::AllXFrameRight = gState.record.AllXFrameRight;
int& CExperiment::AllXFrameLeft = gState.record.AllXFrameLeft;
int& CExperiment::AllXFrameTop = gState.record.AllXFrameTop;
int& CExperiment::AllXFrameBottom = gState.record.AllXFrameBottom;
int& CExperiment::AllXFrameHorSpacing = gState.record.AllXFrameHorSpacing;
bool& CExperiment::bResidualsLinkScaletoDataPlot = gState.record.bResidualsLinkScaletoDataPlot;
int& CExperiment::AllXVerticalDist = gState.record.AllXVerticalDist;
int& CExperiment::AllXVerticalPlotDist = gState.record.AllXVerticalPlotDist;
int& CExperiment::AllXVerticalDistAlt = gState.record.AllXVerticalDistAlt;
float& CExperiment::DataToResRatio = gState.record.DataToResRatio;
platform::Font*& CExperiment::hInfoFont = gState.record.hInfoFont;
int& CExperiment::nglobres = gState.record.nglobres;
int& CExperiment::nglobresapp = gState.record.nglobresapp;
double& CExperiment::globredchisq = gState.record.globredchisq;
double& CExperiment::globssr = gState.record.globssr;

void ResetExperimentState() {
  // The table is owned here; a fresh state forgets it.
  CExperiment::DeleteLoadFileNameTable();
  // Comes after the table's release because the assignment sets ppLoadFileNamesTable to null and
  // iFileNamesTableSize to 0; done first, it would lose the pointer to the names. The files part
  // keeps its values.
  gState.record = ExperimentRecordState{};
}

// ---- Titration, light-scattering and isotherm data files (itc_file, dls_file, loaders) ----

bool& bITCWasBindWorksData = gState.files.bITCWasBindWorksData;
bool& bLoadedITCWasSIM = gState.files.bLoadedITCWasSIM;
int& iLastLoadedITCGoodDataStart = gState.files.iLastLoadedITCGoodDataStart;
std::vector<int>& viLastLoadedITCExcludedInjections =
    gState.files.viLastLoadedITCExcludedInjections;
bool& bDontLog = gState.files.bDontLog;
int& PCONCncomp = gState.files.PCONCncomp;
int& PCONCnspecies = gState.files.PCONCnspecies;
std::vector<std::pair<std::string, std::string>>& CopiedDataFiles = gState.files.CopiedDataFiles;

void ResetDataFileState() { gState.files = DataFileState{}; }
