// TXLAWindow: the program's one frame window. It has no child windows; plots, texts and on-screen
// controls are drawn into its client area by Paint, and every user action reaches it as a message
// that Dispatch (the response table, shell/command_table.cpp) hands to its handler.
#pragma once
#include <string>

#include "dialogs/flo_dialog.h"
#include "dialogs/global_transfer.h"
#include "dialogs/lamm_transfer.h"
#include "dialogs/mcd_dialog.h"
#include "dialogs/multiwl_dialog.h"
#include "dialogs/prior_dialog.h"
#include "dialogs/xp_transfer.h"
#include "experiment/command_window.h"
#include "experiment/experiment_types.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/metafile.h"
#include "platform/window.h"
#include "shell/state.h"

class CScreenButton;
class CXConcPlaneIsotherm;
class CWINPlot;

// The one open-file block shared by the data-loading commands: the dialog's settings and the
// buffer that receives the chosen names (DataFileNames, 260000 characters at most).
struct OpenFileBlock {
  static constexpr int kFlags = 0x81a00;  // explorer style, multi-select, path and file must exist
  int structSize = 76;
  platform::FileDialogSpec spec;          // title, initial directory, filters, default extension
  int filterIndex = 1;
  int flags = kFlags;
};

class TXLAWindow : public CommandWindow {
 public:
  // The bare window: transfer buffers, menus and the open-file block, without the start-up data
  // (tests and subsystems that only need a window use it).
  TXLAWindow();
  // The program's main window: the bare window, then IniAllData (start-up data loaded).
  TXLAWindow(platform::Window* parent, const char* title);
  ~TXLAWindow() override;

  // ---- Fields ----
  TTransferStruct ParamTransferStruct;
  XTransferStruct XPTransferStruct;
  MCDTransferStruct mcdTransferStruct;
  PriorParamsTransferStruct cPriorParamsTransferStruct;
  MultiWLTransferStruct multiwlTransferStruct;
  MonoChromFloContiDiscTransferStruct mcFloContiDiscTransferStruct;
  LammParamsTransferStruct lammparamsTransferStruct;
  bool F1Pressed = false;      // cleared by the constructor; nothing else uses it
  float WindXExt = 0.0f;       // client width in pixels at the latest paint
  float WindYExt = 0.0f;       // client height in pixels at the latest paint
  platform::DC* HoldDC = nullptr;  // device context held during a right-button drag
  bool RButtonDown = false;    // a right-button drag is under way
  OpenFileBlock OpenFileName;  // the shared open-file block
  void* Printer = nullptr;     // never set: printing is switched off
  bool didbefore = false;      // Paint's repaint latch (a non-erasing request was turned over)

  // ---- Window life ----
  void SetupWindow();
  void Dispatch(const platform::Message& m) override;
  // Runs the response-table entry of a command id; false when the id has no entry.
  bool Find(int commandId) override;
  void ExPaint() override;
  void EvSize();
  // Closing through the frame asks what the exit command asks, then ends the program.
  void EvClose();
  void EraseAdHocPlot();
  void UpdateXPDependentMenu() override;
  // True; it is in no response table and nothing calls it.
  bool EvCanClose() { return true; }
  void ShowParameterInfo() override;
  // Loads menu and accelerators of an edition (0 main, 1 second) and makes them current.
  void LoadEditionMenu(int edition);

  // ---- Start-up (shell/startup.cpp) ----
  void IniAllData();
  // An empty hook, called first by IniAllData.
  void ConfigureVuvodode() {}

  // ---- Commands of the shell ----
  void CmVODI();
  void CmExxit();
  void CmTest();
  void CmHelpIndex() {}  // command 249: does nothing
  void CmHowHelp();
  void CmHelpShowKeyboardAccels();
  void CmHelpAbout();
  void CmPrint();
  void CmPageSetup();
  // Preferences (shell/preferences.cpp).
  void CmThreadPreferences();
  void CmSound();
  void CmExtraSound();
  void CmSavePreferences();
  void CmSetnCols();
  void CmRegbySecondDeriv();
  void CmRegbyMaxEnt();
  void CmNoReg();
  void CmDisplayOnly3rdIFPoint();
  void CmPrettyCurvesNbPoints();
  void CmPrettyCurvesDistFact();
  void CmPrettyCurvesForce1();
  void CmFStatisticsPreference();
  void CmCriticalChisqure();
  void CmGenerateSimulationDefaults();
  // Command 600 (shell/timestamp_command.cpp; the checks: experiment/timestamps.cpp).
  void CmCheckTimestamps();
  // Titration tools (shell/analysis_commands.cpp over src/itcanalysis/): command 963 "Display
  // Thermodynamic Information" and command 598 "Subtract Reference Titration for ITC".
  void CmDisplayThermoInfo();
  void CmSubtractRefITC();
  // Condition calculators (shell/condition_calculators.cpp): command 599 "MSSV Condition and
  // D-norm Calculator" and command 1032 "MCMC Condition Calculator".
  void CmDNormCalculator();
  void CmCMCMConditionCalculator();
  // Display ranges and view commands (shell/display_commands.cpp, shell/display_toggles.cpp)
  // and the generator of synthetic data files (shell/generate_command.cpp).
  void CmKeyboardRange();
  void CmFullRange();
  void CmUpdateView();
  void CmDisplayResiduals();
  void CmDisplayData();
  void CmNoScreenRedraw();
  void CmShowLastFitInfo();
  void CmExcludeIsothermDataPoints();
  void CmZoomInOneDataSet();
  void CmSetDataMarkSize();
  void CmScanColorTemp();
  void CmGenerate();
  void CmNotes();
  void CmNoSpikes();
  void CmRampOmega();
  void CmRawMinusTIRI();
  void CmRawDataRestoreTIRI();
  // Commands 580 (simulated titration configurations), 582 (serial analysis of a titration
  // series) and 583 (its map from a results file); no menu items (shell/analysis_commands.cpp).
  void CmGenerateITCxpsConfig();
  void CmSerialAnalysisSimulatedITCConfigs();
  void CmSerialAnalysisPlot();

  // ---- Window messages ----
  // Keys of the main window (shell/keyboard.cpp): EvChar closes views and modes with Escape and
  // applies or confirms lines with Enter and Tab; EvKeyDown nudges and steps with the arrows.
  void EvKeyDown(const platform::Message& m);
  void EvChar(const platform::Message& m);
  // The left button (shell/left_button.cpp): a press is offered to the drawn objects in a fixed
  // order (shell/left_click_offers.h), grabs a line or withdraws a pending move; the release
  // ends slider, line and concentration-link drags.
  void EvLButtonDown(const platform::Message& m);
  void EvLButtonUp(const platform::Message& m);
  // The experiment slot whose data plot holds a client pixel point (lowest slot first), 0 when
  // none or when data frames are not painted; whether the point lies in the distribution plot.
  int PointIsInPlotNb(platform::Point p);
  bool PointIsInDistPlot(platform::Point p);
  // Rubber bands of the right-button gesture: the outline of a rectangle and a straight line,
  // inverted on HoldDC (only while RButtonDown), so that drawing one twice restores the screen.
  void DrawMouseRect(platform::Point upperLeft, platform::Point lowerRight);
  void DrawMouseLine(platform::Point upperLeft, platform::Point lowerRight);
  // Ends a pending line move: true applies TempLim to the grabbed line of slot GrabPlotNumber
  // with the neighbouring lines' rules, false withdraws it (shell/line_confirm.cpp).
  void GrabLineConfirmBoxAction(bool confirm);
  // Lets a released line slide on with the pointer's speed (shell/mouse_slide.cpp); command 134
  // toggles the bounce mode.
  void MouseDecelerate();
  void CmMouseSlideToggle();
  // The right button (shell/right_button.cpp): a drag chooses a zoom, an exclusion or a
  // distribution range, or draws an explorer trajectory; the double click steps one zoom back.
  void EvRButtonDown(const platform::Message& m);
  void EvRButtonUp(const platform::Message& m);
  void EvRButtonDblClk(const platform::Message& m);
  // Every pointer move (shell/mouse_move.cpp): rubber bands, dragged lines, the hover cursor.
  void EvMouseMove(const platform::Message& m);
  // The left double click (shell/double_click.cpp): explorers, sliders, a pending line, or a
  // marked value for the keyboard.
  void EvLButtonDblClk(const platform::Message& m);
  // Ends a right drag: the rubber band erased (the line, or the rectangle when eraseRect),
  // capture and context freed, arrow cursor.
  void EndRightDrag(bool eraseLine, bool eraseRect);
  // Distribution range by mouse (shell/distribution_range.cpp): command 940 arms the
  // integration, CmRescaleDist the rescaling; the right drag's release finishes either.
  void CmIntegrate();
  void CmRescaleDist();
  void GetDistRange();
  void FinishIntegrateDist(float from, float to);
  void FinishRescaleDist(float smin, float smax);
  void CmFullScaleDist();
  // Draws the distribution plot and its overlays onto the window as a paint draws them, the
  // test button on top (the test button's click).
  void RedrawDistribution();
  // Command 671: experiments in one row or two.
  void CmToggleShowStacked();
  void EvDropFiles(const platform::Message& m);

  // ---- Painting (shell/painting.cpp, shell/experiment_frames.cpp) ----
  void Paint(platform::DC& dc, bool erase, const platform::Rect& rect);
  void DisplayConcLinkButtons() override;
  // Pixel lines over the data frame of experiment `slot` (copy mode, dotted, inverted).
  void DrawVertLine(int x, platform::Color colour, int slot);
  void DrawDottedVertLine(int x, platform::Color colour, int slot);
  void InvertVertLine(int x, bool eraseLast, int slot);
  // Paints the whole window into an SVG document of the client size.
  std::string PaintToSvg();

  // ---- Global parameter files (shell/param_file.cpp, shell/param_file_commands.cpp) ----
  bool SaveGlobalParams(const char* filename);
  bool ReadGlobalParams(const char* filename, bool withwarning) override;
  bool ReadDefaultGlobalParams();
  void WriteDefaultGlobalParamsFile();
  void CmSaveGlobalParamsAsDefault();
  void CmSaveGlobalParams();
  void CmReadGlobalParams();
  void CmReadDefaultGlobalParams();
  // ---- Configuration files and commands (shell/config_writer.cpp, shell/config_commands.cpp,
  // shell/startup_config.cpp; reading and writing the files: src/config/) ----
  // Writes the configuration (and its "_PAR" and "_PRIOR" companions) at path as the writer's
  // switches ask; false, after a message, when it could not be written (the old file stays).
  bool SaveConfigToFile(const char* path);
  bool DeepSaveConfig(const char* path) override;
  bool DeepCopyConfig(const char* path) override;
  bool SaveConfigToFileWithXpAbsolute(const char* path);
  // Reads a configuration (following a "CALL " line); true when it was read and applied. A file
  // that cannot be read changes nothing.
  bool ReadConfigFromFile(const char* path) override;
  // Both read a configuration and give the reader's result (true: a configuration was read).
  bool SetDefaultConfig();
  bool LoadStartupConfig(const char* path);
  void RedirectDefaultConfig(const std::string& path);
  // The remembered configuration folder (OLDCONFIGDIRSTORAGEFILE).
  void LoadOldConfigDirFile(std::string& buffer);
  void SaveOldConfigDirFile(const std::string& folder);
  // Path, caption and folder of the current configuration.
  void MakeConfigCurrent(const std::string& path) override;
  // Marks the configuration as changed since last saved or read.
  void ConfigUnknown() override;
  // Commands 802 to 805, 819, 928, 964, 965.
  void CmSetDefaultConfig();
  void CmSaveConfig();
  void CmReadConfig();
  void CmResetDefaultConfig();
  void CmUpdateConfig() override;
  void CmDeepCopyConfig();
  void CmCopyConfigToClpb();
  void CmPasteConfigFromClpb();
  // At quit: removes the files of this run's last clipboard copy once the clipboard names
  // another text (and the analysis does not read from it).
  void RemoveUnneededClipboardCopy();
  // ---- Model selection (shell/model_selection.cpp; the model commands:
  // shell/model_command_handlers.cpp over model/model_commands.cpp) ----
  // Selects the model of a key (0: the key of the start-up model file); false for an unknown key
  // or an unreadable file, the model then unchanged.
  bool SetDefaultModel(int key) override;
  void CmSetDefaultModel();
  // Clears every model flag and the options that belong to a model.
  void UnCheckAllSystems();
  void CmSpeciesAnalysis();
  void CmVelBoundSlope();
  void CmSpeciesMassBalance();
  void CmNonidealSedimentation();
  void CmIASingleSpec();
  void CmConfChangeKin();
  void CmMonoDimer();
  void CmMonoTrimer();
  void CmMonoNmer();
  void CmMonoDimerTetramer();
  void CmMonoTetraOctamer();
  void CmMonoMmerNmer();
  void CmIsodesmic();
  void CmHetABC();
  void CmHetABC2Site();
  void CmHetABC2SiteIndep();
  void CmHetABTrimer();
  void CmHetAABC2Site();
  void CmHetAABBCC2Site();
  void CmHetAABBCCHomoHetero();
  void CmHetABCTripleComp();
  void CmHetABCTriple();
  void CmHetABC2SiteComp();
  void CmHetABC2SiteCompMACRO();
  void CmHetABC2SiteComp2();
  void CmHetABBCTriple();
  void CmHetABBCCTriple();
  void CmHetABCGlobalITCSalt();
  void CmHetABCGlobalITCTemp();
  void CmHetABCGlobalITCTempPHBuffer();
  void CmHetABCGlobalITCBuffer();
  // Distribution models (shell/model_command_handlers.cpp) and the axes of the distribution plot
  // (shell/distribution_commands.cpp).
  void CmDiscreteDistribution();
  void CmContinuousSDistribution();
  void Cm2dDistSFF();
  void Cm2dDistMFF();
  void Cm2dDistSR();
  void Cm2dLoadPreviousData();
  void CmMixContiDisc();
  void CmGlobalMixContiDisc();
  void CmMultiWLContiDisc();
  void CmMonoChromFloMultiContiDisc();
  void Cm2dPlotMff();
  void Cm2dPlotSff();
  void Cm2dPlotRff();
  void Cm2dPlotSD();
  void Cm2dPlotSM();
  void Cm2dPlotRM();
  void Cm2dPlotMR();
  void Cm2dPlotSR();
  void UncheckAll2dDists();
  void CmMultiWLAssign();
  // Model menus (shell/model_menus.cpp).
  void UnCheckModelMenu();
  void CheckModelMenu();
  void UpdateModelDependentMenu();
  // Every check mark of the menu shown from the state it stands for (the model, the optimiser,
  // the regularisation, the 2d plot axes, the switches of display, loading and preferences),
  // with the model's run-time items: at start and after each edition switch.
  void SyncCheckMarks();
  void CmVisualizeSpecies() override;
  // Partial specific volume, compressibility, mass and s (shell/vbar_options.cpp).
  void CmEnterVBar();
  void CmFitVBar();
  void CmCompressibility();
  void CmFitMandS();
  // ---- Fit analyses, constraints, runs and fits, parameter and explorer commands ----
  // Command 596 "Groups"; forming groups by picks; one experiment per group
  // (shell/analysis_commands.cpp over fit/experiment_groups.cpp).
  void CmGroupExperiments();
  void CmGMMMGroupExperiments() override;
  void CmGMMMUngroupExperiments() override;
  // VODI analyses 584, 585, 595, 597 (shell/analysis_commands.cpp over fit/vodi_*.cpp).
  void CmGMMMInformationMat();
  void CmGMMMConsistencyMat();
  void CmGMMMAdjustWeights();
  void CmVODIExamineRange();
  // Command 548: every experiment file saved (shell/experiment_commands.cpp).
  void CmSaveAll();
  // Backup copy of the current configuration during fits, beside it with a leading "~" (or the
  // temporary folder's tmpconfig.velcaro when none is current). It says nothing of a model whose
  // global parameters have no file (the user's own saves say so). (shell/config_commands.cpp)
  void TmpUpateConfig() override;
  bool savingBackup = false;  // a backup copy is being written
  // Constraint commands 587, 588, 590 (shell/constraint_commands.cpp).
  void CmConstraints();
  void CmListConstraints();
  void CmConstraintsReset() override;
  // Command 589: the entry sequence of new constraints (shell/constraint_entry.cpp).
  void CmConstraintsNew();
  // Run and fit commands (shell/run_commands.cpp, shell/fit_commands.cpp) and the optimiser
  // switches (shell/method_switches.cpp).
  void CmSimulate() override;
  void CmLocalSimulate();
  void CmImportDistribution();
  void CmRecalculateInternal();
  void CmFitStart();
  void CmLocalOptimize();
  void CmMLFit();
  void CmSimAnnealFit();
  void CmSimplexFit();
  void CmSaveFitTrajectory();
  void CmCovarMat();
  // Command 212, the global parameters of the current model (shell/fit_params.cpp over the
  // dialogs of src/dialogs/).
  void CmFitParams() override;
  // The automatic confidence-interval search (shell/confidence_command.cpp).
  void CmAutoConfidenceInterval();
  // Commands 577 and 578: error-surface projections over one and two parameters
  // (shell/analysis_commands.cpp).
  void CmAutoTraceErrorProjection1Param();
  void CmAutoTraceErrorProjection2Param();
  // Commands 515, 713, 551 and 165: loading concentrations, concentrations of the
  // non-participating species, hydrodynamic non-ideality in isotherms, isotherm concentration
  // corrections (shell/param_dialog_commands.cpp).
  void CmInitializeParams();
  void CmLocalConcNonParti();
  void CmNonidealSedCoeffInIsotherm();
  void CmIsoConcCorrection();
  // The dialogs of the hybrid, multi-wavelength and fluorescence models that the global
  // parameter command calls (shell/mcd_parameters.cpp, shell/multiwl_parameters.cpp,
  // shell/flo_parameters.cpp).
  void GetMixContiDiscParameters();
  void GetMultiWLContiDiscParameters();
  void GetMonoChromFloMultiContiDiscParameters();
  // The interaction calculators (shell/explorer_commands.cpp over src/explorer/): command 955,
  // the mass-action calculator;
  // command 550, the species population plot (also called by the global parameter command
  // while the plot is shown, and by the concentration explorers in piggy-back mode), and its
  // three-component sister (piggy-back mode only). Commands 350 and 499 (no menu item): the
  // isotherm map for a three-dimensional view and the isotherm panels for the plot viewer.
  void CmMassActionLaw();
  void CmSpeciesRelPopPlot();
  void CmSpeciesRelPopPlot3();
  void CmDisplaySurfCompIsoxp();  // command 1018: the concentration planes of all experiments
  // Commands 334, 335, 336: the effective-particle explorer on quantity 1, 2 or 3.
  void CmPPPredictS();
  void CmPPPredictC();
  void CmPPPredictA();
  void CmEbelPlot();  // command 1020: the Ebel plot at its defaults (explorer/ebel_figure.h)
  void CmPlotIsotherm3D();
  void CmPlotIsotherm2D();
  // The Generate menu (579, 581, 1012 to 1017): simulated experiments (explorer/generate.h).
  void CmGenerateITCxp();
  void CmGenerateSExp();
  void CmGenerateSVxp();
  void CmGenerateSVIsoxp();
  void CmGenerateAnisoIsoxp();
  void CmGenerateSpectroscopyIsoxp();
  void CmGenerateSurfBindIsoxp();
  void CmGenerateSurfCompIsoxp();
  // Command 525 and the per-experiment dialog of experiment x (a loaded slot)
  // (shell/xp_command.cpp).
  void CmModifyExperiments();
  void CmModifyExperiment(int x) override;
  // Command 711: the Lamm equation options (shell/lamm_options.cpp), and their preference file
  // (shell/lamm_preferences.cpp; true when written / when the settings were taken from the file).
  void CmSetLammOptions();
  void GetLammEqParameters();
  bool SaveLammEqParameterPreferences();
  bool ReadLammEqParameterPreferences();
  // The concentration entry and link buttons (shell/concentration_buttons.cpp): command 333
  // shows or removes them; a press on a
  // button starts a link drag (EvLClick), a release completes it (EvLAction, on experiment xp at
  // client pixel x, y) or ConcLinkCancelEv ends it.
  void CmShowConcLinkButtons() override;
  void ConcLinkAEvLClick(int xp, int x, int y);
  void ConcLinkBEvLClick(int xp, int x, int y);
  void ConcLinkCEvLClick(int xp, int x, int y);
  void ConcLinkAEvLAction(int xp, int x, int y);
  void ConcLinkBEvLAction(int xp, int x, int y);
  void ConcLinkCEvLAction(int xp, int x, int y);
  void ConcLinkCancelEv() override;
  void AskLoadingConcentrations(int xp) override;
  // The buttons themselves (shell/concentration_buttons.cpp): built below each sedimentation
  // experiment, removed (only while shown), and the rubber band of a link drag to (x, y).
  void SetupConcLinkButtons();
  void ConcLinkButtonsKill() override;
  void ConcLinkMove(int x, int y, bool draw);

  // ---- Commands that load new data (shell/load_commands.cpp) ----
  // The one loader of the ten load commands: open dialog with the type's filters (none for a
  // dropped file), the experiment added through AddExperiment, menu and window refreshed.
  void CmLoadExperiment(EXPERIMENTTYPE type);
  void CmLoadVelocityExperiment();
  void CmLoadEquilibriumyExperiment();
  void CmLoadMultiEQExperiment();
  void CmLoadDLSExperiment();
  void CmLoadIsothermExperiment();
  void CmLoadITCExperiment();
  void CmLoadSurfBindExperiment();
  void CmLoadSurfBindCompExperiment();
  void CmLoadAnisotropyExperiment();
  void CmLoadSpectroscopyExperiment();

  // ---- Experiment commands (shell/experiment_commands.cpp, shell/save_commands.cpp) ----
  void CmLoadCompleteExperiment();
  // Offers the save dialog of an experiment file: for the experiment a load has just added
  // (bSaveWhichOneIsNew) or the only one, else for the experiments the user names in turn.
  void CmSaveExperiment();
  void CmRemoveExperiment();
  void CmSwitchXp();
  void CmEditDataFiles();
  void CmSaveFit();
  void CmSaveTINoise();
  void CmMonteCarloNonlinearRegression();

  // ---- Clipboard tables (shell/clipboard_commands.cpp) ----
  void CmCopyDataTable();
  void CmCopyFitTable();
  void CmCopyResTable();
  void CmCopyTITable();
  void CmCopyRITable();
  void CmCopyDistribTable();
  void CmCopyPriorTable();
  void CmCopyVisualizeSpecies();
  void CmLocalRmsd();

  // ---- Exchange with the plotting and titration-integration programs (shell/nolby_commands.cpp,
  // shell/kestin.cpp, shell/incompetent_fraction.cpp) ----
  void CmNolbyAll();
  void CmNolbydfr();
  void CmNolbydist();
  // Starts the titration-integration program on a raw titration file.
  void CallKESTIN(const char* filename);
  // Adds an incompetent species to the fits of multi-speed equilibrium experiments (no command
  // reaches it).
  void CmSimulateIncompFracSE();

  // ---- Path functions other subsystems call on the window (shell/path_functions.cpp) ----
  // Makes IniDirectory the shared block's initial directory again.
  void ResetIniDirectory();
  // True when path names a file that can be opened for reading.
  bool DoesFileExist(const char* path);
  // Open dialog for one existing file; on OK the path is copied into buffer (size characters
  // with the terminating zero) and the result is true. Leaves the any-file filter in the block.
  bool GetAPath(char* buffer, int size, const char* title);
  // The same into a string, for a path of any length.
  bool GetAPath(std::string& path, const char* title) override;
  // The same with a save dialog and a default extension.
  bool GetASavePath(char* buffer, int size, const char* title,
                    const char* defaultExtension) override;
  // Save dialog of its own that opens in the directory of path with path proposed; on OK the
  // choice replaces path. Its caption is title ("select files" when there is none).
  bool SuggestASavePath(char* path, int size, const char* title,
                        const char* defaultExtension) override;
  // path when the file exists; otherwise null, or with askUser the user may locate it.
  char* ValidatePath(char* path, int size, bool askUser);
  // The same on a string: true when path names an existing file (the one the user located,
  // which then replaces path).
  bool ValidatePath(std::string& path, bool askUser) override;
  // Command 517: fits the display range of every experiment to its data and pushes it on the
  // zoom history (shell/data_range.cpp).
  void CmDataRange() override;
  // Completes command 566 on its experiment: the points between xmin and xmax are excluded, or
  // with 0, 0 every exclusion is dropped (shell/display_commands.cpp).
  void FinishExcludeIsothermDataPoints(float xmin, float xmax);

  // ---- Services other subsystems call on the window ----
  // Rewrites one line of the preference file (ChangeIniParams); 1 when done, 0 otherwise. The
  // request is remembered in lastIniIndex and lastIniValue.
  int ChangeIniParams(int index, int value);
  int lastIniIndex = -1;
  int lastIniValue = 0;
  void CheckMenuItem(int id, bool checked) override;
  bool IsMenuItemChecked(int id) const;

 private:
  // The device context of the paint under way (pixel lines go onto it), null outside Paint.
  platform::DC* paintDC_ = nullptr;
  int lastInvertedColumn_ = 0;  // column InvertVertLine remembers (0: none)
  // Plays a metafile on the paint's context and restores the canvas mapping afterwards.
  void PlayMeta(platform::DC& dc, const platform::Metafile* mf);
  // Plays a metafile recorded for this paint and deletes it.
  void PlayAndDelete(platform::DC& dc, platform::MetafileHandle mf);
  void SetCanvasMapping(platform::DC& dc);
  void PaintButton(platform::DC& dc, const CScreenButton* b);
  // A concentration plane's read-outs, at their client pixels.
  void PaintPlaneReadOuts(platform::DC& dc, const CXConcPlaneIsotherm& plane);
  void PaintViews(platform::DC& dc);
  bool PaintExclusiveView(platform::DC& dc);
  void PaintAdHocStep(platform::DC& dc);
  void PaintExperimentsView(platform::DC& dc);
  void PaintConcLinkButtons(platform::DC& dc);
  void PaintSlot(platform::DC& dc, int slot);
  void PaintExperiment(platform::DC& dc, int slot);
  void PaintLines(platform::DC& dc, int slot);
  void PaintFitCurves(platform::DC& dc, int slot);
  void PaintSpeciesCurves(platform::DC& dc, int slot);
  void PaintVelBoundLines(platform::DC& dc, int slot);
  void PaintTIBaseline(platform::DC& dc, int slot);
  void PaintDistributions(platform::DC& dc, bool printer);
  void PaintPrinterPass(platform::DC& dc);
  void PaintSlotForPrinter(platform::DC& dc, int slot);
  void PaintGroupFrames(platform::DC& dc);
  // Pixel column of data x on experiment slot's data plot (0 when not positive).
  int PixelColumn(int slot, float x) const;
  // Runs fn with a context in client pixels: the paint's own when painting, else a client DC.
  template <class Fn>
  void WithPixelDC(Fn fn);
};

// The application: creates the main window and runs the message loop.
class TXLAApp {
 public:
  explicit TXLAApp(const char* name) : name_(name) {}
  ~TXLAApp();
  void InitMainWindow();
  // Creates the window (SetupWindow) and runs the message loop until quit; the exit code.
  int Run();
  TXLAWindow* MainWindow() const { return window_; }

 private:
  std::string name_;
  TXLAWindow* window_ = nullptr;
};

// The running main window (null before it is made and after it is destroyed).
