// Program-wide state of the application shell.
//
// The variables are members of one ShellState whose member initialisers are the built-in values a
// run starts with; the program-wide names below are references into the one instance, and
// ResetShellState() restores it (releasing the zoom history it owns).
#pragma once
#include <string>

#include "platform/types.h"

class CScreenButton;
class TXLAWindow;
namespace platform {
class AppWindow;
class Window;
}

// Zoom history: experiment slots 1..30 by levels 1..10.
constexpr int kZoomSlots = 30;
constexpr int kZoomLevels = 10;
// Top of the distribution plot's frame on the window's 0..1000 vertical scale.
constexpr int CONTINFRAMETOP = 630;
// Thinning step when velocity interference plots show only every n-th point.
constexpr int DILUTEDISPLAYEVERYNTH = 4;

// Line colours.
constexpr platform::Color MeniscusColor = platform::Rgb(255, 0, 0);
constexpr platform::Color BottomColor = platform::Rgb(0, 0, 255);
constexpr platform::Color FitLimColor = platform::Rgb(0, 255, 0);
constexpr platform::Color MaxMeniscusColor = platform::Rgb(200, 200, 200);
constexpr platform::Color StretchMeniscusColor = platform::Rgb(255, 220, 220);
constexpr platform::Color StretchBottomColor = platform::Rgb(220, 220, 255);
constexpr platform::Color StretchFitLimColor = platform::Rgb(220, 255, 220);

// The most worker threads the thread preference takes (a larger count is refused at the prompt
// and lowered to this when read from the preference file).
constexpr int kMaxThreads = 256;

struct ShellState {
  // The program's one main window (made by the application object, which owns it); null before
  // it exists and after it is gone.
  platform::AppWindow* pMainWindow = nullptr;

  // ---- Sounds ----
  // The user's sound setting (preference value 2); false until the preferences are read.
  bool bSwitchOnSounds = false;
  // Base files of the event sounds: the program directory, the folder sounds and the file name.
  std::string SOUNDFILEERROR, SOUNDFILEINFO, SOUNDFILEQUESTION, SOUNDFILEFITDONE, SOUNDFILEHI,
      SOUNDFILEBYE, SOUNDFILEACKNOWLEDGE, SOUNDFILEBEER;

  // Path of the notes file of the current data directory; set by the loaders.
  std::string NotesFileName;

  // ---- Paths, built once at start by InitializeDirectories (shell/paths.h); empty before ----
  std::string VELCAROPATH;        // program directory (VELCARO_HOME or the executable's), ends in '/'
  std::string TEMPPATH;           // VELCAROPATH + "temp/" (TempFolder() stands in before)
  std::string RESULTSFILE2D;      // VELCAROPATH + "results.2ddat"
  std::string GRIDFILE2D;         // VELCAROPATH + "grid.2ddat"
  std::string OLDDIRSTORAGEFILE;  // VELCAROPATH + "vuvodode.ini" (last data directory)
  std::string INIPARAMSFILE;      // VELCAROPATH + "velcaroparams.ini" (preference file)
  std::string INILAMMPREFSFILE;   // VELCAROPATH + "velcarolammparams.ini"
  std::string COVARFILE;          // TEMPPATH + "covarmatrix.txt"
  std::string TEMPFILENAME;       // the last name MakeTempName made
  // Counter of MakeTempName; only grows during a run.
  int tempfilenb = 0;
  // The temporary configuration the last Copy Configuration to Clipboard of this run wrote; its
  // files are removed once no longer needed (a later copy, or the quit when the clipboard names
  // another text); "" when none is kept.
  std::string LastClipboardCopy;

  // ---- Start data named on the command line (set by the entry before the window exists) ----
  bool bStartupConfigKnown = false;  // a ".velcaro" argument
  bool bStartupXPKnown = false;      // a ".xp" argument
  std::string StartupConfig;         // the argument as given
  std::string StartupXP;
  // The start file named on the command line was not loaded (another kind of file, or one that
  // could not be read); a run without the desktop then ends with exit code 1.
  bool bStartupFileFailed = false;
  // No preference file existed at start (set by LoadIniParams).
  bool bFirstTimeStartUp = false;

  // ---- Zoom history per experiment slot ----
  // 1-based float matrices [slot][level], made by IniAllData (null before) and owned here.
  float** PrevXMin = nullptr;
  float** PrevXMax = nullptr;
  float** PrevYMin = nullptr;
  float** PrevYMax = nullptr;
  // Per slot: the selection flag, a line being dragged (also painted), the current level.
  bool SelectRange[kZoomSlots + 1] = {};
  bool bSelectLim[kZoomSlots + 1] = {};
  int PrevRangeIndex[kZoomSlots + 1] = {};
  // Set by every right-drag zoom and by the keyboard range command; never cleared in a run.
  bool MouseDeterminedRanges = false;
  // Slot whose isotherm points the next right drag excludes; 0: the exclusion mode is off.
  int ExcludeIsothermDataPointsInXP = 0;

  // ---- Run-time items of the main menu that UpdateXPDependentMenu has inserted ----
  bool bVisualizeFreeComplexMenu = false;                           // 128 and 129
  bool bShowConcLinkButtonMenu = false;                             // 333
  bool bVisualizeConcCorrectionMenu = false;                        // 165
  bool bShowHydrodynamicIAIsothermMenu = false;                     // 551
  bool bVisualizeExcludeDataMenus = false;                          // 566
  bool bVisualizeITCSaltDependenceModelMenu = false;                // 567
  bool bVisualizeITCTemperatureDependenceModelMenu = false;         // 568
  bool bVisualizeITCBufferPhTemperatureDependenceModelMenu = false;  // 569
  bool bVisualizeITCBufferDependenceModelMenu = false;              // 575
  // Visualisation of extra free or complex species is on; cleared when item 128 is absent.
  bool bVisualizeFreeComplex = false;
  // Some isotherm experiment allows a local concentration correction.
  bool bIsoConcCorrectionUsed = false;
  // Simulation mode of the fluorescence condition calculator; toggled by command 199.
  bool bMonoChromSimulationMode = false;

  // ---- Preferences (the preference file, shell/preferences.h) ----
  bool bWITHMULTITHREAD = false;        // no worker threads
  int iNUMBEROFTHREADS = 1;             // 1 .. kMaxThreads
  int iNUMBEROFLAMMTHREADS = 1;         // copy of iNUMBEROFTHREADS for the Lamm lists
  bool bSimAnnealMin = false;           // optimiser: simulated annealing
  bool bMarquardLevenbergMin = false;   // optimiser: Marquardt-Levenberg (neither: simplex)
  bool bAlwaysConcLinkButtonEntry = false;
  bool bShowOnly3rdIFPoint = false;     // display only every 4th interference scan
  bool bSHOWISOTHERMSINGLEPRETTYCURVE = false;
  int NPRETTY = 50;                     // points of smooth curves, 1..1000
  float PRETTYDIST = 10.0f;             // extrapolation distance factor, whole, >= 1
  // Options that are not saved.
  bool bTikhonovRegularization = false, bMaxEntRegularization = false;
  bool bXPSimStandardParams = true;     // generators use standard simulation parameters
  // A parameter dialog of the hybrid or fluorescence model is open.
  bool bPARAMBOXOPEN = false;

  // ---- Painting switches (read by TXLAWindow::Paint) ----
  bool bDontRefreshScreen = false;  // repaint requests are ignored (parameter dialogs, double clicks)
  bool bNoScreenRedraw = false;     // experiments are not drawn
  bool bPaintData = true;           // data frames and their overlays are drawn
  bool bPaintResiduals = true;      // residual frames are drawn
  bool bWithDataPoints = true;      // the data metafile is played (never changed)
  bool bPaintFitTight = true;       // fitted curves are clipped to the fit range (never changed)
  bool bPaintForPrinter = false;    // the paint's device context is a printer's
  // A line of that kind is being moved (its fixed line is not drawn); data x of a dragged line.
  bool bSetMeniscus = false, bSetBottom = false, bSetFitLeftLim = false, bSetFitRightLim = false;
  float TempLim = 0.0f;
  // Concentration entry and link buttons (1-based tables over the slots, null when absent); the
  // tables belong to the commands that make them, the state only refers to them.
  bool bShowConcLinkButtons = false;
  CScreenButton** ppConcAButtons = nullptr;
  CScreenButton** ppConcBButtons = nullptr;
  CScreenButton** ppConcCButtons = nullptr;
  // The slot whose A, B or C button received the last press of a link drag (0: none), and the
  // client pixel position of that press.
  int ConcLinkAClicked = 0, ConcLinkBClicked = 0, ConcLinkCClicked = 0;
  int iConcLinkAClickedX = 0, iConcLinkAClickedY = 0, iConcLinkBClickedX = 0,
      iConcLinkBClickedY = 0, iConcLinkCClickedX = 0, iConcLinkCClickedY = 0;
  // Confirm and cancel buttons of a pending line move (null when absent).
  CScreenButton* pConfirmButton = nullptr;
  CScreenButton* pCancelButton = nullptr;

  // ---- Mouse interaction of the main window (shell/left_button.cpp and its neighbours) ----
  // Line moves: which of the eight lines of plot GrabPlotNumber is held or awaits an answer (at
  // most one set; set by a left press on the line, cleared when the move is confirmed or
  // withdrawn).
  bool bGrabMeniscus = false, bGrabBottom = false, bGrabFitLeftLim = false,
       bGrabFitRightLim = false, bGrabMinMeniscus = false, bGrabMaxMeniscus = false,
       bGrabMinBottom = false, bGrabMaxBottom = false;
  // Pixel column of each line of the plot under the pointer: a cache of the last press or move.
  int MeniscusRefpix = 0, BottomRefpix = 0, FitLeftLimRefpix = 0, FitRightLimRefpix = 0,
      MinMeniscusRefpix = 0, MaxMeniscusRefpix = 0, MinBottomRefpix = 0, MaxBottomRefpix = 0;
  // A line is being dragged with the left button (press on a line until the release).
  bool bGrabLine = false;
  // Experiment slot whose line is held or pending; 0 until the first grab, never cleared.
  int GrabPlotNumber = 0;
  // A released line waits for confirm or cancel (the yes/no buttons are on screen).
  bool bGrabLineWaitConfirm = false;
  // Pixel column of the pending line (0: none).
  int TempLimPixx = 0;
  // The slide after a release was ended by a key that already confirmed or withdrew the move.
  bool bMouseSlidingCaught = false;
  // The second question ("move fit limits, too?") is pending for the meniscus or bottom bounds,
  // with the two bounds it proposes (cm).
  bool bGrabAlongMeniscusLimits = false, bGrabAlongBottomLimits = false;
  float TentativeMinMeniscus = 0, TentativeMaxMeniscus = 0;
  // Set only while the second question's buttons are built.
  bool bAltYesNoButton = false;
  // Client pixel position of the last yes/no pair.
  int YesNoButtonPosX = 0, YesNoButtonPosY = 0;
  // A concentration-link drag is under way (left press on a link button until the release).
  bool bMouseCapturedByConcLinkButton = false;
  // Ends of the link drag's rubber band now on the screen (-1: none drawn).
  int ConcLinkMouseOriginX = -1, ConcLinkMouseOriginY = -1, ConcLinkMouseDestX = -1,
      ConcLinkMouseDestY = -1;
  // Right-button gesture: the button is held; a range is being chosen in some experiment plot
  // (any SelectRange slot) or in the distribution plot; anchor and ends of the rubber band.
  bool Capturing = false;
  bool bAnySelectRange = false;
  bool SelectDistRange = false;
  platform::Point BeginPoint{}, EndPoint{}, PrevEndPoint{};
  // The cursor was last set to the arrow by a mouse move (it is not set again while this holds).
  bool bCursorArrow = false;
  // The marked value as written at the top left of the window ("%1.4f    ").
  std::string xmousepostext;
  // Distribution range by mouse: a range is awaited from the right button; it is to be
  // integrated; it is to become the plot's abscissa range.
  bool bGetDistRange = false;
  bool bIntegrateDist = false;
  bool bRescaleDist = false;

  // Mouse buttons a headless script holds down ("down" until "up"; platform Mod:: flags).
  unsigned ScriptHeldButtons = 0;

  // ---- Mouse slide of a released line (shell/mouse_slide.cpp) ----
  // The slide is switched off (no command changes it).
  bool bDontMoveMouse = true;
  // Bounce mode: the first limit touched pulls the line back (toggled by command 134).
  bool bMouseunidirbounce = true;
  float MouseDeceleration = -2000;   // px/s^2, turned against the motion
  float MouseGravity = 20000;        // px/s^2, pull towards the first limit touched
  float MouseBounceLoss = 0.3f;      // fraction of the speed lost at a limit
  float MouseSlideUpdateDT = 0.005f; // s, step of the path and of the animation
  // The pointer's recent path, oldest first (slots 1..8), with clock readings in ms.
  platform::Point MousePoints[9] = {};
  long MouseTimes[9] = {};
  int nMouseTimesRecorded = 0;
  float MouseVelocity = 0;  // px/s, the last estimate
  float waitedfor = -1;     // s between the last two samples at the last estimate

  // ---- Experiment-loading commands and path functions ----
  // Directory of the files being loaded, without trailing separator; set by each load.
  std::string DataFileDirectory;
  // Initial directory of the shared open-file block; refreshed from the last-directory file
  // before every dialog of the experiment commands (empty: the dialog's own choice).
  std::string IniDirectory;
  // Set while a dropped file is loaded: CmLoadExperiment takes the path from DataFileNames and
  // shows no dialog.
  bool bFilePathDropped = false;
  // Name buffer of the save dialogs of the experiment commands; keeps its content between
  // commands (the proposal of the next save).
  std::string OutputFileName;
  // Set while CmSaveExperiment runs for the experiment a load has just added.
  bool bSaveWhichOneIsNew = false;

  // ---- Exchange with the external plotting program ----
  // Path of the plotting program, built by the commands that export to it.
  std::string NolbyPath;
  // Molar mass (kDa) last entered for an incompetent species of the equilibrium fits.
  float fIncompetentMwKDa = 0;

  bool operator==(const ShellState&) const = default;
};

// The one instance the program-wide names refer to.
ShellState& TheShellState();

extern platform::AppWindow*& pMainWindow;
extern bool& bSwitchOnSounds;
extern std::string &SOUNDFILEERROR, &SOUNDFILEINFO, &SOUNDFILEQUESTION, &SOUNDFILEFITDONE,
    &SOUNDFILEHI, &SOUNDFILEBYE, &SOUNDFILEACKNOWLEDGE, &SOUNDFILEBEER;
extern std::string& NotesFileName;

extern std::string &VELCAROPATH, &TEMPPATH, &RESULTSFILE2D, &GRIDFILE2D, &OLDDIRSTORAGEFILE,
    &INIPARAMSFILE, &INILAMMPREFSFILE, &COVARFILE, &TEMPFILENAME;
extern int& tempfilenb;
extern std::string& LastClipboardCopy;
// The temporary folder before InitializeDirectories: "temp/" in the program's folder
// (platform::ProgramHomeFolder; relative when there is none). Both in numeric/temp_folder.cpp.
std::string DefaultTempPath();
// TEMPPATH once InitializeDirectories has built it, DefaultTempPath() before.
std::string TempFolder();

extern bool& bStartupConfigKnown;
extern bool& bStartupXPKnown;
extern std::string &StartupConfig, &StartupXP;
extern bool& bStartupFileFailed;
extern bool& bFirstTimeStartUp;

extern float **&PrevXMin, **&PrevXMax, **&PrevYMin, **&PrevYMax;
extern bool (&SelectRange)[kZoomSlots + 1];
extern bool (&bSelectLim)[kZoomSlots + 1];
extern int (&PrevRangeIndex)[kZoomSlots + 1];
extern bool& MouseDeterminedRanges;
extern int& ExcludeIsothermDataPointsInXP;

extern bool& bVisualizeFreeComplexMenu;
extern bool& bShowConcLinkButtonMenu;
extern bool& bVisualizeConcCorrectionMenu;
extern bool& bShowHydrodynamicIAIsothermMenu;
extern bool& bVisualizeExcludeDataMenus;
extern bool& bVisualizeITCSaltDependenceModelMenu;
extern bool& bVisualizeITCTemperatureDependenceModelMenu;
extern bool& bVisualizeITCBufferPhTemperatureDependenceModelMenu;
extern bool& bVisualizeITCBufferDependenceModelMenu;
extern bool& bVisualizeFreeComplex;
extern bool& bIsoConcCorrectionUsed;
extern bool& bMonoChromSimulationMode;

extern bool& bWITHMULTITHREAD;
extern int& iNUMBEROFTHREADS;
extern int& iNUMBEROFLAMMTHREADS;
extern bool& bSimAnnealMin;
extern bool& bMarquardLevenbergMin;
extern bool& bAlwaysConcLinkButtonEntry;
extern bool& bShowOnly3rdIFPoint;
extern bool& bSHOWISOTHERMSINGLEPRETTYCURVE;
extern int& NPRETTY;
extern float& PRETTYDIST;
extern bool &bTikhonovRegularization, &bMaxEntRegularization;
extern bool& bXPSimStandardParams;
extern bool& bPARAMBOXOPEN;

extern bool& bDontRefreshScreen;
extern bool& bNoScreenRedraw;
extern bool& bPaintData;
extern bool& bPaintResiduals;
extern bool& bWithDataPoints;
extern bool& bPaintFitTight;
extern bool& bPaintForPrinter;
extern bool &bSetMeniscus, &bSetBottom, &bSetFitLeftLim, &bSetFitRightLim;
extern float& TempLim;
extern bool& bShowConcLinkButtons;
extern CScreenButton**& ppConcAButtons;
extern CScreenButton**& ppConcBButtons;
extern CScreenButton**& ppConcCButtons;
extern int &ConcLinkAClicked, &ConcLinkBClicked, &ConcLinkCClicked;
extern int &iConcLinkAClickedX, &iConcLinkAClickedY, &iConcLinkBClickedX, &iConcLinkBClickedY,
    &iConcLinkCClickedX, &iConcLinkCClickedY;
extern CScreenButton*& pConfirmButton;
extern CScreenButton*& pCancelButton;

extern bool &bGrabMeniscus, &bGrabBottom, &bGrabFitLeftLim, &bGrabFitRightLim, &bGrabMinMeniscus,
    &bGrabMaxMeniscus, &bGrabMinBottom, &bGrabMaxBottom;
extern int &MeniscusRefpix, &BottomRefpix, &FitLeftLimRefpix, &FitRightLimRefpix,
    &MinMeniscusRefpix, &MaxMeniscusRefpix, &MinBottomRefpix, &MaxBottomRefpix;
// Grab tolerance in pixels: a line is hit at most one pixel beside it (an integer despite its
// prefix).
constexpr int bGrabPixPrecision = 2;
extern bool& bGrabLine;
extern int& GrabPlotNumber;
extern bool& bGrabLineWaitConfirm;
extern int& TempLimPixx;
extern bool& bMouseSlidingCaught;
extern bool &bGrabAlongMeniscusLimits, &bGrabAlongBottomLimits;
extern float &TentativeMinMeniscus, &TentativeMaxMeniscus;
extern bool& bAltYesNoButton;
extern int &YesNoButtonPosX, &YesNoButtonPosY;
extern bool& bMouseCapturedByConcLinkButton;
extern int &ConcLinkMouseOriginX, &ConcLinkMouseOriginY, &ConcLinkMouseDestX, &ConcLinkMouseDestY;
extern bool& Capturing;
extern bool& bAnySelectRange;
extern bool& SelectDistRange;
extern platform::Point &BeginPoint, &EndPoint, &PrevEndPoint;
extern bool& bCursorArrow;
extern std::string& xmousepostext;
extern bool &bGetDistRange, &bIntegrateDist, &bRescaleDist;

extern unsigned& ScriptHeldButtons;

extern bool& bDontMoveMouse;
extern bool& bMouseunidirbounce;
extern float &MouseDeceleration, &MouseGravity, &MouseBounceLoss, &MouseSlideUpdateDT;
extern platform::Point (&MousePoints)[9];
extern long (&MouseTimes)[9];
extern int& nMouseTimesRecorded;
extern float& MouseVelocity;
extern float& waitedfor;

extern std::string& DataFileDirectory;
extern std::string& IniDirectory;
extern bool& bFilePathDropped;
extern std::string& OutputFileName;
extern bool& bSaveWhichOneIsNew;
extern std::string& NolbyPath;
extern float& fIncompetentMwKDa;

// Restores every built-in default of the shell's program-wide state.
void ResetShellState();

