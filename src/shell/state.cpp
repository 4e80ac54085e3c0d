/*
 * Holds the single ShellState instance and binds the program-wide names to its members. Because
 * each name is a reference, a write through tempfilenb and a read through
 * TheShellState().tempfilenb meet in the same storage. A reference cannot be rebound, so a reset
 * assigns fresh defaults into the existing object and the names stay valid. A new name needs a
 * member in the struct, an extern declaration in the header and a binding here of the same type.
 */
#include "shell/state.h"

#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/state_init.h"

namespace {
// Initialised before any dynamic initialisation (platform/state_init.h), so the references
// below are valid from the start.
VELCARO_STATE_INIT ShellState g;
}  // namespace

// Hands out the live object, not a snapshot. A caller that copies it also copies the zoom matrix
// pointers without owning them, so the copy must not use them after ResetShellState has freed the
// matrices.
ShellState& TheShellState() { return g; }

// Frees what the state owns, then overwrites it with a default-constructed ShellState. Other
// pointers, such as the main window and the button tables, are only set to null, so their owners
// must release those objects themselves.
void ResetShellState() {
  // The loop walks over copies of the pointers, so g still holds the freed addresses until the
  // assignment below nulls them. Freeing has to come first, because the assignment overwrites
  // those addresses. The bounds 1..30 and 1..10 must match the ones used at allocation.
  for (float** m : {g.PrevXMin, g.PrevXMax, g.PrevYMin, g.PrevYMax})
    if (m) free_matrix(m, 1, kZoomSlots, 1, kZoomLevels);
  g = ShellState{};
}


platform::AppWindow*& pMainWindow = g.pMainWindow;
bool& bSwitchOnSounds = g.bSwitchOnSounds;
std::string& SOUNDFILEERROR = g.SOUNDFILEERROR;
std::string& SOUNDFILEINFO = g.SOUNDFILEINFO;
std::string& SOUNDFILEQUESTION = g.SOUNDFILEQUESTION;
std::string& SOUNDFILEFITDONE = g.SOUNDFILEFITDONE;
std::string& SOUNDFILEHI = g.SOUNDFILEHI;
std::string& SOUNDFILEBYE = g.SOUNDFILEBYE;
std::string& SOUNDFILEACKNOWLEDGE = g.SOUNDFILEACKNOWLEDGE;
std::string& SOUNDFILEBEER = g.SOUNDFILEBEER;
std::string& NotesFileName = g.NotesFileName;

// A reset empties these paths again, so InitializeDirectories has to run before they are next
// used.
std::string& VELCAROPATH = g.VELCAROPATH;
std::string& TEMPPATH = g.TEMPPATH;
std::string& RESULTSFILE2D = g.RESULTSFILE2D;
std::string& GRIDFILE2D = g.GRIDFILE2D;
std::string& OLDDIRSTORAGEFILE = g.OLDDIRSTORAGEFILE;
std::string& INIPARAMSFILE = g.INIPARAMSFILE;
std::string& INILAMMPREFSFILE = g.INILAMMPREFSFILE;
std::string& COVARFILE = g.COVARFILE;
std::string& TEMPFILENAME = g.TEMPFILENAME;
int& tempfilenb = g.tempfilenb;
// A reset forgets this name without deleting the files behind it, so their removal has to come
// first.
std::string& LastClipboardCopy = g.LastClipboardCopy;

// A reset clears the start data as well, so it must not run between reading the command line and
// loading the files named there.
bool& bStartupConfigKnown = g.bStartupConfigKnown;
bool& bStartupXPKnown = g.bStartupXPKnown;
std::string& StartupConfig = g.StartupConfig;
std::string& StartupXP = g.StartupXP;
bool& bStartupFileFailed = g.bStartupFileFailed;
bool& bFirstTimeStartUp = g.bFirstTimeStartUp;

// This refers to the pointer itself, so assigning a new matrix here stores it in g, where
// ResetShellState finds it.
float**& PrevXMin = g.PrevXMin;
float**& PrevXMax = g.PrevXMax;
float**& PrevYMin = g.PrevYMin;
float**& PrevYMax = g.PrevYMax;
// Binding to the array type keeps its length of 31, so slots 1..30 index it directly and element 0
// is spare.
bool (&SelectRange)[kZoomSlots + 1] = g.SelectRange;
bool (&bSelectLim)[kZoomSlots + 1] = g.bSelectLim;
int (&PrevRangeIndex)[kZoomSlots + 1] = g.PrevRangeIndex;
bool& MouseDeterminedRanges = g.MouseDeterminedRanges;
int& ExcludeIsothermDataPointsInXP = g.ExcludeIsothermDataPointsInXP;

// These flags mirror what is in the menu. A reset clears them without touching a menu, so a menu
// that still holds the items would no longer agree with them.
bool& bVisualizeFreeComplexMenu = g.bVisualizeFreeComplexMenu;
bool& bShowConcLinkButtonMenu = g.bShowConcLinkButtonMenu;
bool& bVisualizeConcCorrectionMenu = g.bVisualizeConcCorrectionMenu;
bool& bShowHydrodynamicIAIsothermMenu = g.bShowHydrodynamicIAIsothermMenu;
bool& bVisualizeExcludeDataMenus = g.bVisualizeExcludeDataMenus;
bool& bVisualizeITCSaltDependenceModelMenu = g.bVisualizeITCSaltDependenceModelMenu;
bool& bVisualizeITCTemperatureDependenceModelMenu = g.bVisualizeITCTemperatureDependenceModelMenu;
bool& bVisualizeITCBufferPhTemperatureDependenceModelMenu =
    g.bVisualizeITCBufferPhTemperatureDependenceModelMenu;
bool& bVisualizeITCBufferDependenceModelMenu = g.bVisualizeITCBufferDependenceModelMenu;
bool& bVisualizeFreeComplex = g.bVisualizeFreeComplex;
bool& bIsoConcCorrectionUsed = g.bIsoConcCorrectionUsed;
bool& bMonoChromSimulationMode = g.bMonoChromSimulationMode;

bool& bWITHMULTITHREAD = g.bWITHMULTITHREAD;
int& iNUMBEROFTHREADS = g.iNUMBEROFTHREADS;
// Separate storage from iNUMBEROFTHREADS: setting one leaves the other unchanged, so a change of
// the thread count has to write both.
int& iNUMBEROFLAMMTHREADS = g.iNUMBEROFLAMMTHREADS;
bool& bSimAnnealMin = g.bSimAnnealMin;
bool& bMarquardLevenbergMin = g.bMarquardLevenbergMin;
bool& bAlwaysConcLinkButtonEntry = g.bAlwaysConcLinkButtonEntry;
bool& bShowOnly3rdIFPoint = g.bShowOnly3rdIFPoint;
bool& bSHOWISOTHERMSINGLEPRETTYCURVE = g.bSHOWISOTHERMSINGLEPRETTYCURVE;
int& NPRETTY = g.NPRETTY;
float& PRETTYDIST = g.PRETTYDIST;
bool& bTikhonovRegularization = g.bTikhonovRegularization;
bool& bMaxEntRegularization = g.bMaxEntRegularization;
bool& bXPSimStandardParams = g.bXPSimStandardParams;

bool& bPARAMBOXOPEN = g.bPARAMBOXOPEN;
bool& bDontRefreshScreen = g.bDontRefreshScreen;
bool& bNoScreenRedraw = g.bNoScreenRedraw;
bool& bPaintData = g.bPaintData;
bool& bPaintResiduals = g.bPaintResiduals;
bool& bWithDataPoints = g.bWithDataPoints;
bool& bPaintFitTight = g.bPaintFitTight;
bool& bPaintForPrinter = g.bPaintForPrinter;
bool& bSetMeniscus = g.bSetMeniscus;
bool& bSetBottom = g.bSetBottom;
bool& bSetFitLeftLim = g.bSetFitLeftLim;
bool& bSetFitRightLim = g.bSetFitRightLim;
float& TempLim = g.TempLim;
bool& bShowConcLinkButtons = g.bShowConcLinkButtons;
CScreenButton**& ppConcAButtons = g.ppConcAButtons;
CScreenButton**& ppConcBButtons = g.ppConcBButtons;
CScreenButton**& ppConcCButtons = g.ppConcCButtons;
int& ConcLinkAClicked = g.ConcLinkAClicked;
int& ConcLinkBClicked = g.ConcLinkBClicked;
int& ConcLinkCClicked = g.ConcLinkCClicked;
int& iConcLinkAClickedX = g.iConcLinkAClickedX;
int& iConcLinkAClickedY = g.iConcLinkAClickedY;
int& iConcLinkBClickedX = g.iConcLinkBClickedX;
int& iConcLinkBClickedY = g.iConcLinkBClickedY;
int& iConcLinkCClickedX = g.iConcLinkCClickedX;
int& iConcLinkCClickedY = g.iConcLinkCClickedY;
CScreenButton*& pConfirmButton = g.pConfirmButton;
CScreenButton*& pCancelButton = g.pCancelButton;

std::string& DataFileDirectory = g.DataFileDirectory;
std::string& IniDirectory = g.IniDirectory;
bool& bFilePathDropped = g.bFilePathDropped;
std::string& OutputFileName = g.OutputFileName;
bool& bSaveWhichOneIsNew = g.bSaveWhichOneIsNew;
std::string& NolbyPath = g.NolbyPath;
float& fIncompetentMwKDa = g.fIncompetentMwKDa;

// Eight independent flags: their storage does not enforce that at most one is set, so code that
// grabs a line must keep to that.
bool& bGrabMeniscus = g.bGrabMeniscus;
bool& bGrabBottom = g.bGrabBottom;
bool& bGrabFitLeftLim = g.bGrabFitLeftLim;
bool& bGrabFitRightLim = g.bGrabFitRightLim;
bool& bGrabMinMeniscus = g.bGrabMinMeniscus;
bool& bGrabMaxMeniscus = g.bGrabMaxMeniscus;
bool& bGrabMinBottom = g.bGrabMinBottom;
bool& bGrabMaxBottom = g.bGrabMaxBottom;
int& MeniscusRefpix = g.MeniscusRefpix;
int& BottomRefpix = g.BottomRefpix;
int& FitLeftLimRefpix = g.FitLeftLimRefpix;
int& FitRightLimRefpix = g.FitRightLimRefpix;
int& MinMeniscusRefpix = g.MinMeniscusRefpix;
int& MaxMeniscusRefpix = g.MaxMeniscusRefpix;
int& MinBottomRefpix = g.MinBottomRefpix;
int& MaxBottomRefpix = g.MaxBottomRefpix;
bool& bGrabLine = g.bGrabLine;
int& GrabPlotNumber = g.GrabPlotNumber;
bool& bGrabLineWaitConfirm = g.bGrabLineWaitConfirm;
int& TempLimPixx = g.TempLimPixx;
bool& bMouseSlidingCaught = g.bMouseSlidingCaught;
bool& bGrabAlongMeniscusLimits = g.bGrabAlongMeniscusLimits;
bool& bGrabAlongBottomLimits = g.bGrabAlongBottomLimits;
float& TentativeMinMeniscus = g.TentativeMinMeniscus;
float& TentativeMaxMeniscus = g.TentativeMaxMeniscus;
bool& bAltYesNoButton = g.bAltYesNoButton;
int& YesNoButtonPosX = g.YesNoButtonPosX;
int& YesNoButtonPosY = g.YesNoButtonPosY;
bool& bMouseCapturedByConcLinkButton = g.bMouseCapturedByConcLinkButton;
// The link drag uses -1 for "none drawn" because 0 is a valid client pixel; TempLimPixx above uses
// 0 for "none", so the two tests must not be mixed up.
int& ConcLinkMouseOriginX = g.ConcLinkMouseOriginX;
int& ConcLinkMouseOriginY = g.ConcLinkMouseOriginY;
int& ConcLinkMouseDestX = g.ConcLinkMouseDestX;
int& ConcLinkMouseDestY = g.ConcLinkMouseDestY;
bool& Capturing = g.Capturing;
bool& bAnySelectRange = g.bAnySelectRange;
bool& SelectDistRange = g.SelectDistRange;
bool& bCursorArrow = g.bCursorArrow;
std::string& xmousepostext = g.xmousepostext;
bool& bGetDistRange = g.bGetDistRange;
bool& bIntegrateDist = g.bIntegrateDist;
bool& bRescaleDist = g.bRescaleDist;
platform::Point& BeginPoint = g.BeginPoint;
platform::Point& EndPoint = g.EndPoint;
platform::Point& PrevEndPoint = g.PrevEndPoint;

unsigned& ScriptHeldButtons = g.ScriptHeldButtons;

bool& bDontMoveMouse = g.bDontMoveMouse;
bool& bMouseunidirbounce = g.bMouseunidirbounce;
// The default is negative because it works against the motion: at -2000 px/s^2 a speed of 1000
// px/s is used up in 0.5 s, over 250 px.
float& MouseDeceleration = g.MouseDeceleration;
float& MouseGravity = g.MouseGravity;
float& MouseBounceLoss = g.MouseBounceLoss;
float& MouseSlideUpdateDT = g.MouseSlideUpdateDT;
// MousePoints and MouseTimes run in parallel: the same index gives a position and its clock
// reading, so samples must be shifted or added in both together.
platform::Point (&MousePoints)[9] = g.MousePoints;
long (&MouseTimes)[9] = g.MouseTimes;
int& nMouseTimesRecorded = g.nMouseTimesRecorded;
float& MouseVelocity = g.MouseVelocity;
float& waitedfor = g.waitedfor;
