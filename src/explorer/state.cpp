/*
 * Keeps the explorers' program-wide state in one ExplorerState object and publishes many of its
 * fields under global names. Those names are references bound to the fields, so a write through a
 * global and one through TheExplorerState() reach the same storage. A reset assigns defaults into
 * the same object instead of making a new one, which keeps every reference valid.
 */
#include "explorer/state.h"

#include "explorer/ebel_figure.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/psp_plot.h"
#include "platform/state_init.h"

namespace {
// Initialised before any dynamic initialisation, so the references below are valid from the start.
VELCARO_STATE_INIT ExplorerState S;
}  // namespace

ExplorerState& TheExplorerState() { return S; }

namespace {
// A plot still shown when the program ends is released with the rest of its state.
struct ReleasePlotAtExit {
  // Constructed after S and therefore destroyed before it, so the state still exists when the plot
  // is released.
  ~ReleasePlotAtExit() { ReleasePSPPlot(); }
} gReleasePlotAtExit;
}  // namespace

bool& bPiggyBackForNamesAndPercentOnly = S.bPiggyBackForNamesAndPercentOnly;
int& iExternalRelPopInputnmax = S.iExternalRelPopInputnmax;
const float*& pExternalRelPopInputpAiconc = S.pExternalRelPopInputpAiconc;
const float*& pExternalRelPopInputpBiconc = S.pExternalRelPopInputpBiconc;
const float*& pExternalRelPopInputpCiconc = S.pExternalRelPopInputpCiconc;
float**& ppExternRelPopspeciespercentconcmat = S.ppExternRelPopspeciespercentconcmat;
std::vector<std::string>& ExternRelPopspeciesnamemat = S.ExternRelPopspeciesnamemat;
int& iExternRelPopnamemaxlength = S.iExternRelPopnamemaxlength;
int& iExternRelPopnspec = S.iExternRelPopnspec;
int& iExternRelPopnvals = S.iExternRelPopnvals;
bool& bShowPSPPlot = S.bShowPSPPlot;
CWINPlot*& pPSPPlot = S.pPSPPlot;
int& nPSPPlotspec = S.nPSPPlotspec;
int& nPSPPlotvals = S.nPSPPlotvals;
bool& bAllConcPlanesOn = S.bAllConcPlanesOn;
int& ConcPlaneSimulateXPNumber = S.ConcPlaneSimulateXPNumber;
int& SimITCtype = S.SimITCtype;
int& SimITCnInjections = S.SimITCnInjections;
int& iSIMnpoints = S.iSIMnpoints;
float& SimITCtotinjfraction = S.SimITCtotinjfraction;
float& SimITCInjVols = S.SimITCInjVols;
float& SimITCsyringconc = S.SimITCsyringconc;
float& SimITCcellconc = S.SimITCcellconc;
float& bPPUserMouseXStart = S.bPPUserMouseXStart;
float& bPPUserMouseYStart = S.bPPUserMouseYStart;
float& bPPUserMouseXEnd = S.bPPUserMouseXEnd;
float& bPPUserMouseYEnd = S.bPPUserMouseYEnd;
float& PPUserMouse3MMThresholdMGML = S.PPUserMouse3MMThresholdMGML;
CExperiment*& pSIMParameterTemplateXP = S.pSIMParameterTemplateXP;
int& iSIMTemplateXP = S.iSIMTemplateXP;
// Pointers to the fields, so storing through *ppSIMcavecs replaces the vector itself. The reset
// applies delete[] to the stored pointer: it must be exactly what new[] returned, not shifted for
// 1-based use, so 5 points need 6 floats.
float** const ppSIMcavecs = &S.SIMcavec;
float** const ppSIMcbvecs = &S.SIMcbvec;
float** const ppSIMccvecs = &S.SIMccvec;
std::string& SimSavePath = S.SimSavePath;
std::string& SimConfigName = S.SimConfigName;
float& SimITCmixcellratio = S.SimITCmixcellratio;
float& SimITCmixsyringeratio = S.SimITCmixsyringeratio;
bool& bUserDoubleClickPassedThroughToTraj = S.bUserDoubleClickPassedThroughToTraj;
CXConcPlaneIsotherm*& pMainConcPlaneIsotherm = S.pMainConcPlaneIsotherm;
CXConcVolumeIsotherm*& pMainConcVolumeIsotherm = S.pMainConcVolumeIsotherm;
CXEbelPlotFigure*& pCEbelPlot = S.pCEbelPlot;
CXConcPlaneIsotherm**& ppAllConcPlanes = S.ppAllConcPlanes;
bool& bShowPPMovie = S.bShowPPMovie;
CWINPlot*& pPPMoviePlot = S.pPPMoviePlot;

// The releases come before the assignment at the end, which nulls the pointers in S and would
// leave their objects unreachable.
void ResetExplorerState() {
  DeleteEbelFigure();
  ResetPPMovie();
  ResetEPTState();
  ReleasePSPPlot();
  delete[] S.SIMcavec;
  delete[] S.SIMcbvec;
  delete[] S.SIMccvec;
  // Drops the plane, volume and template pointers without deleting their objects, and restores
  // non-zero defaults such as 25 injections.
  S = ExplorerState();
}
