#include "shell/state.h"

#include <cstdlib>
#include <filesystem>

void ResetShellWindowState();

bool bSwitchOnSounds = false;
std::string SOUNDFILEERROR, SOUNDFILEINFO, SOUNDFILEQUESTION, SOUNDFILEFITDONE, SOUNDFILEHI,
    SOUNDFILEBYE, SOUNDFILEACKNOWLEDGE, SOUNDFILEBEER;

void ResetShellState() {
  bSwitchOnSounds = false;
  SOUNDFILEERROR.clear();
  SOUNDFILEINFO.clear();
  SOUNDFILEQUESTION.clear();
  SOUNDFILEFITDONE.clear();
  SOUNDFILEHI.clear();
  SOUNDFILEBYE.clear();
  SOUNDFILEACKNOWLEDGE.clear();
  SOUNDFILEBEER.clear();
  ResetShellWindowState();
  ResetLoadCommandState();
  TEMPPATH = DefaultTempPath();
}

// ---- Main window, start-up, preferences and painting ----
#include "numeric/nrutil.h"
#include "plot/screen_button.h"

std::string NotesFileName;
void ResetShellStandInState() { NotesFileName.clear(); }

// The temporary folder before InitializeDirectories has run (tests, tools).
std::string DefaultTempPath() {
  const char* home = std::getenv("VELCARO_HOME");
  std::filesystem::path p;
  if (home && *home) {
    p = std::filesystem::path(home) / "temp";
  } else {
    std::error_code ec;
    p = std::filesystem::temp_directory_path(ec);
    if (ec) p = ".";
    p /= "velcaro";
  }
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}


std::string TEMPPATH = DefaultTempPath();
std::string VELCAROPATH, RESULTSFILE2D, GRIDFILE2D, OLDDIRSTORAGEFILE, INIPARAMSFILE,
    INILAMMPREFSFILE, COVARFILE, TEMPFILENAME;
int tempfilenb = 0;

bool bStartupConfigKnown = false;
bool bStartupXPKnown = false;
std::string StartupConfig, StartupXP;
bool bFirstTimeStartUp = false;

float** PrevXMin = nullptr;
float** PrevXMax = nullptr;
float** PrevYMin = nullptr;
float** PrevYMax = nullptr;
bool SelectRange[kZoomSlots + 1] = {};
bool bSelectLim[kZoomSlots + 1] = {};
int PrevRangeIndex[kZoomSlots + 1] = {};

bool bVisualizeFreeComplexMenu = false;
bool bShowConcLinkButtonMenu = false;
bool bVisualizeConcCorrectionMenu = false;
bool bShowHydrodynamicIAIsothermMenu = false;
bool bVisualizeExcludeDataMenus = false;
bool bVisualizeITCSaltDependenceModelMenu = false;
bool bVisualizeITCTemperatureDependenceModelMenu = false;
bool bVisualizeITCBufferPhTemperatureDependenceModelMenu = false;
bool bVisualizeITCBufferDependenceModelMenu = false;
bool bVisualizeFreeComplex = false;
bool bIsoConcCorrectionUsed = false;
bool bMonoChromSimulationMode = false;

bool bWITHMULTITHREAD = false;
int iNUMBEROFTHREADS = 1;
int iNUMBEROFLAMMTHREADS = 1;
bool bSimAnnealMin = false;
bool bMarquardLevenbergMin = false;
bool bAlwaysConcLinkButtonEntry = false;
bool bShowOnly3rdIFPoint = false;
bool bSHOWISOTHERMSINGLEPRETTYCURVE = false;
int NPRETTY = 50;
float PRETTYDIST = 10.0f;
bool bTikhonovRegularization = false, bMaxEntRegularization = false;
bool bXPSimStandardParams = true;

bool bDontRefreshScreen = false;
bool bNoScreenRedraw = false;
bool bPaintData = true;
bool bPaintResiduals = true;
bool bWithDataPoints = true;
bool bPaintFitTight = true;
bool bPaintForPrinter = false;
bool bSetMeniscus = false, bSetBottom = false, bSetFitLeftLim = false, bSetFitRightLim = false;
float TempLim = 0.0f;
bool bShowConcLinkButtons = false;
CScreenButton** ppConcAButtons = nullptr;
CScreenButton** ppConcBButtons = nullptr;
CScreenButton** ppConcCButtons = nullptr;
int ConcLinkAClicked = 0, ConcLinkBClicked = 0, ConcLinkCClicked = 0;
int iConcLinkAClickedX = 0, iConcLinkAClickedY = 0, iConcLinkBClickedX = 0, iConcLinkBClickedY = 0,
    iConcLinkCClickedX = 0, iConcLinkCClickedY = 0;
CScreenButton* pConfirmButton = nullptr;
CScreenButton* pCancelButton = nullptr;

namespace {
void FreeZoom(float**& m) {
  if (m) free_matrix(m, 1, kZoomSlots, 1, kZoomLevels);
  m = nullptr;
}
}  // namespace

// Restores the block above (called by ResetShellState). The button tables belong to the
// commands that make them; only the references are dropped here.
void ResetShellWindowState() {
  NotesFileName.clear();
  VELCAROPATH.clear();
  TEMPPATH.clear();
  RESULTSFILE2D.clear();
  GRIDFILE2D.clear();
  OLDDIRSTORAGEFILE.clear();
  INIPARAMSFILE.clear();
  INILAMMPREFSFILE.clear();
  COVARFILE.clear();
  TEMPFILENAME.clear();
  tempfilenb = 0;
  bStartupConfigKnown = bStartupXPKnown = false;
  StartupConfig.clear();
  StartupXP.clear();
  bFirstTimeStartUp = false;
  FreeZoom(PrevXMin);
  FreeZoom(PrevXMax);
  FreeZoom(PrevYMin);
  FreeZoom(PrevYMax);
  for (int i = 0; i <= kZoomSlots; ++i) {
    SelectRange[i] = bSelectLim[i] = false;
    PrevRangeIndex[i] = 0;
  }
  bVisualizeFreeComplexMenu = bShowConcLinkButtonMenu = bVisualizeConcCorrectionMenu = false;
  bShowHydrodynamicIAIsothermMenu = bVisualizeExcludeDataMenus = false;
  bVisualizeITCSaltDependenceModelMenu = bVisualizeITCTemperatureDependenceModelMenu = false;
  bVisualizeITCBufferPhTemperatureDependenceModelMenu = false;
  bVisualizeITCBufferDependenceModelMenu = false;
  bVisualizeFreeComplex = bIsoConcCorrectionUsed = bMonoChromSimulationMode = false;
  bWITHMULTITHREAD = false;
  iNUMBEROFTHREADS = iNUMBEROFLAMMTHREADS = 1;
  bSimAnnealMin = bMarquardLevenbergMin = false;
  bAlwaysConcLinkButtonEntry = bShowOnly3rdIFPoint = bSHOWISOTHERMSINGLEPRETTYCURVE = false;
  NPRETTY = 50;
  PRETTYDIST = 10.0f;
  bTikhonovRegularization = bMaxEntRegularization = false;
  bXPSimStandardParams = true;
  bDontRefreshScreen = bNoScreenRedraw = false;
  bPaintData = bPaintResiduals = bWithDataPoints = bPaintFitTight = true;
  bPaintForPrinter = false;
  bSetMeniscus = bSetBottom = bSetFitLeftLim = bSetFitRightLim = false;
  TempLim = 0.0f;
  bShowConcLinkButtons = false;
  ppConcAButtons = ppConcBButtons = ppConcCButtons = nullptr;
  ConcLinkAClicked = ConcLinkBClicked = ConcLinkCClicked = 0;
  iConcLinkAClickedX = iConcLinkAClickedY = iConcLinkBClickedX = iConcLinkBClickedY = 0;
  iConcLinkCClickedX = iConcLinkCClickedY = 0;
  pConfirmButton = pCancelButton = nullptr;
}

// ---- Experiment-loading commands and path functions ----
std::string DataFileDirectory;
std::string IniDirectory;
bool bFilePathDropped = false;

void ResetLoadCommandState() {
  DataFileDirectory.clear();
  IniDirectory.clear();
  bFilePathDropped = false;
}
