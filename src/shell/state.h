// Program-wide state of the application shell.
#pragma once
#include <string>

// The user's sound setting (preference value 2); false until the preferences are read.
extern bool bSwitchOnSounds;
// Base files of the event sounds: the program directory, the folder sounds and the file name.
extern std::string SOUNDFILEERROR, SOUNDFILEINFO, SOUNDFILEQUESTION, SOUNDFILEFITDONE, SOUNDFILEHI,
    SOUNDFILEBYE, SOUNDFILEACKNOWLEDGE, SOUNDFILEBEER;

// Restores every built-in default of the shell's program-wide state.
void ResetShellState();

// ---- Main window, start-up, preferences and painting ----
#include "shell/main_window.h"

// Path of the notes file of the current data directory; set by the loaders.
extern std::string NotesFileName;
// Thinning step when velocity interference plots show only every n-th point.
constexpr int DILUTEDISPLAYEVERYNTH = 4;
// Restores NotesFileName (kept apart for the experiment tests that call it).
void ResetShellStandInState();

// Paths, built once at start by InitializeDirectories (shell/paths.h); empty before.
extern std::string VELCAROPATH;       // program directory (VELCARO_HOME or the executable's), ends in '/'
extern std::string TEMPPATH;          // VELCAROPATH + "temp/" (DefaultTempPath() before)
// The temporary folder before InitializeDirectories: "temp/" under VELCARO_HOME, else "velcaro/"
// in the system's temp folder.
std::string DefaultTempPath();
extern std::string RESULTSFILE2D;     // VELCAROPATH + "results.2ddat"
extern std::string GRIDFILE2D;        // VELCAROPATH + "grid.2ddat"
extern std::string OLDDIRSTORAGEFILE; // VELCAROPATH + "vuvodode.ini" (last data directory)
extern std::string INIPARAMSFILE;     // VELCAROPATH + "velcaroparams.ini" (preference file)
extern std::string INILAMMPREFSFILE;  // VELCAROPATH + "velcarolammparams.ini"
extern std::string COVARFILE;         // TEMPPATH + "covarmatrix.txt"
extern std::string TEMPFILENAME;      // the last name MakeTempName made
// Counter of MakeTempName; only grows during a run.
extern int tempfilenb;

// Start data named on the command line (set by the entry before the window exists).
extern bool bStartupConfigKnown;  // a ".velcaro" argument
extern bool bStartupXPKnown;      // a ".xp" argument
extern std::string StartupConfig; // the argument as given
extern std::string StartupXP;
// No preference file existed at start (set by LoadIniParams).
extern bool bFirstTimeStartUp;

// Zoom history per experiment slot 1..30 by levels 1..10 (1-based float matrices, made by
// IniAllData; null before), the selection flags and the current level of each slot.
constexpr int kZoomSlots = 30;
constexpr int kZoomLevels = 10;
extern float** PrevXMin;
extern float** PrevXMax;
extern float** PrevYMin;
extern float** PrevYMax;
extern bool SelectRange[kZoomSlots + 1];
extern bool bSelectLim[kZoomSlots + 1];  // per slot: a line is being dragged (also painted)
extern int PrevRangeIndex[kZoomSlots + 1];

// Run-time items of the main menu that UpdateXPDependentMenu has inserted.
extern bool bVisualizeFreeComplexMenu;            // 128 and 129
extern bool bShowConcLinkButtonMenu;              // 333
extern bool bVisualizeConcCorrectionMenu;         // 165
extern bool bShowHydrodynamicIAIsothermMenu;      // 551
extern bool bVisualizeExcludeDataMenus;           // 566
extern bool bVisualizeITCSaltDependenceModelMenu; // 567
extern bool bVisualizeITCTemperatureDependenceModelMenu;        // 568
extern bool bVisualizeITCBufferPhTemperatureDependenceModelMenu; // 569
extern bool bVisualizeITCBufferDependenceModelMenu;             // 575
// Visualisation of extra free or complex species is on; cleared when item 128 is absent.
extern bool bVisualizeFreeComplex;
// Some isotherm experiment allows a local concentration correction.
extern bool bIsoConcCorrectionUsed;
// Simulation mode of the fluorescence condition calculator; toggled by command 199.
extern bool bMonoChromSimulationMode;

// Preferences (the preference file, shell/preferences.h) with their built-in values.
extern bool bWITHMULTITHREAD;          // false: no worker threads
extern int iNUMBEROFTHREADS;           // 1
extern int iNUMBEROFLAMMTHREADS;       // copy of iNUMBEROFTHREADS for the Lamm lists
extern bool bSimAnnealMin;             // optimiser: simulated annealing
extern bool bMarquardLevenbergMin;     // optimiser: Marquardt-Levenberg (neither: simplex)
extern bool bAlwaysConcLinkButtonEntry;
extern bool bShowOnly3rdIFPoint;       // display only every 4th interference scan
extern bool bSHOWISOTHERMSINGLEPRETTYCURVE;
extern int NPRETTY;                    // points of smooth curves, 1..1000 (50)
extern float PRETTYDIST;               // extrapolation distance factor, whole, >= 1 (10)
// Options that are not saved.
extern bool bTikhonovRegularization, bMaxEntRegularization;
extern bool bXPSimStandardParams;      // generators use standard simulation parameters (true)

// Painting switches (read by TXLAWindow::Paint).
extern bool bDontRefreshScreen;   // repaint requests are ignored (parameter dialogs, double clicks)
extern bool bNoScreenRedraw;      // experiments are not drawn
extern bool bPaintData;           // data frames and their overlays are drawn (set)
extern bool bPaintResiduals;      // residual frames are drawn (set)
extern bool bWithDataPoints;      // the data metafile is played (set, never changed)
extern bool bPaintFitTight;       // fitted curves are clipped to the fit range (set, never changed)
extern bool bPaintForPrinter;     // the paint's device context is a printer's
// A line of that kind is being moved (its fixed line is not drawn); data x of a dragged line.
extern bool bSetMeniscus, bSetBottom, bSetFitLeftLim, bSetFitRightLim;
extern float TempLim;
// Concentration entry and link buttons (1-based tables over the slots, null when absent).
extern bool bShowConcLinkButtons;
extern CScreenButton** ppConcAButtons;
extern CScreenButton** ppConcBButtons;
extern CScreenButton** ppConcCButtons;
// The slot whose A, B or C button received the last press of a link drag (0: none), and the
// client pixel position of that press.
extern int ConcLinkAClicked, ConcLinkBClicked, ConcLinkCClicked;
extern int iConcLinkAClickedX, iConcLinkAClickedY, iConcLinkBClickedX, iConcLinkBClickedY,
    iConcLinkCClickedX, iConcLinkCClickedY;
// Confirm and cancel buttons of a pending line move (null when absent).
extern CScreenButton* pConfirmButton;
extern CScreenButton* pCancelButton;

// Line colours.
constexpr platform::Color MeniscusColor = platform::Rgb(255, 0, 0);
constexpr platform::Color BottomColor = platform::Rgb(0, 0, 255);
constexpr platform::Color FitLimColor = platform::Rgb(0, 255, 0);
constexpr platform::Color MaxMeniscusColor = platform::Rgb(200, 200, 200);
constexpr platform::Color StretchMeniscusColor = platform::Rgb(255, 220, 220);
constexpr platform::Color StretchBottomColor = platform::Rgb(220, 220, 255);
constexpr platform::Color StretchFitLimColor = platform::Rgb(220, 255, 220);

// ---- Experiment-loading commands and path functions (shell/load_commands.cpp,
// shell/path_functions.cpp) ----
// Directory of the files being loaded, without trailing separator; set by each load.
extern std::string DataFileDirectory;
// Initial directory of the shared open-file block; refreshed from the last-directory file before
// every dialog of the experiment commands (empty: the dialog's own choice).
extern std::string IniDirectory;
// Set while a dropped file is loaded: CmLoadExperiment takes the path from DataFileNames and
// shows no dialog.
extern bool bFilePathDropped;
// Restores the block above (called by ResetShellState).
void ResetLoadCommandState();
