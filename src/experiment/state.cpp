#include "experiment/state.h"

#include "experiment/experiment.h"

// ---- Experiment record and time-stamp checks ----

bool bAlwaysCheckFileTimestamp = true;
double TIMESTAMPTHRESHOLD = 1.005;
char** ppLoadFileNamesTable = nullptr;
int iFileNamesTableSize = 0;

void ResetExperimentState() {
  bAlwaysCheckFileTimestamp = true;
  TIMESTAMPTHRESHOLD = 1.005;
  if (ppLoadFileNamesTable) {
    for (int i = 1; i <= iFileNamesTableSize; ++i) delete[] ppLoadFileNamesTable[i];
    delete[] ppLoadFileNamesTable;
  }
  ppLoadFileNamesTable = nullptr;
  iFileNamesTableSize = 0;

  CExperiment::bShowStacked = true;
  CExperiment::AllXFrameRight = 985;
  CExperiment::AllXFrameLeft = 50;
  CExperiment::AllXFrameTop = 25;
  CExperiment::AllXFrameBottom = 950;
  CExperiment::AllXFrameHorSpacing = 60;
  CExperiment::bResidualsLinkScaletoDataPlot = true;
  CExperiment::AllXVerticalDist = 30;
  CExperiment::AllXVerticalPlotDist = 30;
  CExperiment::AllXVerticalDistAlt = -1;
  CExperiment::DataToResRatio = 4.0f;
  CExperiment::nglobres = 0;
  CExperiment::nglobresapp = 0;
  CExperiment::globredchisq = 0;
  CExperiment::globssr = 0;
}

// ---- Titration, light-scattering and isotherm data files (itc_file, dls_file, loaders) ----

bool bITCWasBindWorksData = false;
bool bLoadedITCWasSIM = false;
int iLastLoadedITCGoodDataStart = 0;
bool bDontLog = false;
int PCONCncomp = 0;
int PCONCnspecies = 0;

void ResetDataFileState() {
  bITCWasBindWorksData = false;
  bLoadedITCWasSIM = false;
  iLastLoadedITCGoodDataStart = 0;
  bDontLog = false;
  PCONCncomp = 0;
  PCONCnspecies = 0;
}
