// CExperiment: one loaded experiment of one method (scan sets, correlation curves, titrations or
// isotherm curves) with its data, fit, residuals, local parameters, systematic-noise terms,
// per-method settings, solver work storage and its two plots. Every subsystem reads and writes
// the fields directly; the operations are plain member functions spread over several files.
//
// The fields are grouped by what they hold into the plain structs the record derives from, one
// header each with the fields' defaults and the release of what the group owns. A subsystem
// that needs new fields adds them to its own group.
//
// Conventions of the fields: indices are 1-based; a data set is i = 1 .. NFILES, its points
// j = 1 .. NDAT[i]. A per-set array is a 1-based array over the sets; a ragged array
// [set][point] is a table of NFILES + 1 row pointers (slot 0 empty) whose row i is a 1-based
// float array over the points of set i; a grid array runs over k = 1 .. nCommonGrid. "Owned"
// storage is released by the record; a null table or row means the data are absent.
#pragma once

#include <string>

#include "experiment/record_common_grid.h"
#include "experiment/record_conditions.h"
#include "experiment/record_display.h"
#include "experiment/record_fit_limits.h"
#include "experiment/record_fit_statistics.h"
#include "experiment/record_hybrid_distribution.h"
#include "experiment/record_identity.h"
#include "experiment/record_initial_scan.h"
#include "experiment/record_isotherm.h"
#include "experiment/record_light_scattering.h"
#include "experiment/record_local_parameters.h"
#include "experiment/record_noise.h"
#include "experiment/record_normal_equations.h"
#include "experiment/record_reaction_species.h"
#include "experiment/record_scan_data.h"
#include "experiment/record_simulation.h"
#include "experiment/record_titration.h"
#include "platform/types.h"

class CLammIdeal;
namespace platform {
class AppWindow;
}
namespace platform {
class DC;
struct Font;
class Metafile;
}  // namespace platform

class CExperiment : public ExperimentIdentity,
                    public ExperimentDisplay,
                    public ExperimentScanData,
                    public ExperimentConditions,
                    public ExperimentInitialScan,
                    public ExperimentCommonGrid,
                    public ExperimentFitLimits,
                    public ExperimentLocalParameters,
                    public ExperimentNoise,
                    public ExperimentFitStatistics,
                    public ExperimentNormalEquations,
                    public ExperimentHybridDistribution,
                    public ExperimentTitration,
                    public ExperimentIsotherm,
                    public ExperimentLightScattering,
                    public ExperimentReactionSpecies,
                    public ExperimentSimulation {
 public:
  CExperiment();
  ~CExperiment();
  CExperiment(const CExperiment&) = delete;
  CExperiment& operator=(const CExperiment&) = delete;

  // Class-wide values, kept in the experiment folder's state (experiment/state.h, where they
  // are described and their defaults are).
  static bool& bShowStacked;
  static int& AllXFrameRight;
  static int& AllXFrameLeft;
  static int& AllXFrameTop;
  static int& AllXFrameBottom;
  static int& AllXFrameHorSpacing;
  static bool& bResidualsLinkScaletoDataPlot;
  static int& AllXVerticalDist;
  static int& AllXVerticalPlotDist;
  static int& AllXVerticalDistAlt;
  static float& DataToResRatio;
  static platform::Font*& hInfoFont;
  static int& nglobres;
  static int& nglobresapp;
  static double& globredchisq;
  static double& globssr;

  // Number of experiment records alive; it follows the records, so no reset touches it.
  static int nExperiments;

  // ---- Storage operations (experiment.cpp) ----
  void FreeData();
  void FreeCommonData();
  bool AllocateLammSimData();
  void RemoveLammSimData();
  bool AllocatePartialDerivatives(int ndim);
  bool FreePartialDerivatives();
  bool XPAllocateSedReactSpecTable(int maxsedreact, int maxsedreactcomponents);
  void XPDeAllocateSedReactSpecTable();
  // True for the kinds that have no common radial grid (titrations and isotherms).
  bool HasNoCommonGrid() const;

  // ---- Normal-equation storage, released with the experiment
  // (evaluation/normal_equations_storage.cpp) ----
  void FreeNormalEquationData();
  void FreeContiLammFitData();

  // ---- Normal equations of continuous distributions (evaluation/normal_equations*.cpp) ----
  // Zero-filled unit signals L_m(f, i) of nmws grid species on the common grid; false (no
  // message) when the block cannot be had.
  bool AllocateContiLammFitData(int nmws);
  // The normal matrix, right-hand side, solution and averages for nmws species; on failure
  // "could not allocate normal equation arrays, increase memory or take fewer scans" and false.
  bool AllocateNormalEquationData(int nmws);
  // A c = b of the amplitudes of the unit signals after eliminating nothing, a baseline, TI, RI
  // or both; data and signals are read centred, never changed. A key press (or BKBINTERRUPT)
  // sets BKBINTERRUPT and leaves partial equations.
  void MakeNormalEquations();
  void MakeNormalEquationsWithBaseline();
  void MakeNormalEquationWithTI();
  void PBMakeNormalEquationWithTI();
  void MakeNormalEquationWithRI();
  void MakeNormalEquationWithTIRI();
  // Multiplies Y, b and A by the experiment weight (ExperimentWeight's rule).
  void WeightNormalEquations();
  // The fit, offset and noise from pNormalEquationsSolution and the unit signals.
  void CalculateppAFit();
  void FreeMCDLammFitData();
  void FreePrimaryLammFitDataFlo();
  float GetCurrentVBAR(float s);

  // ---- Curve colours (curve_color.cpp) ----
  platform::Color XPGetCurveColor(int i, int n) const;

  // ---- Fitting limits, grids, extrapolation (fit_limits.cpp, common_grid.cpp,
  // initial_scan_extrapolation.cpp) ----
  void SetFitLeftLimIndices();
  void SetFitRightLimIndices();
  void CalculateStretch();
  // False, and no common grid made, when a new grid would have more than kMaxCommonGridPoints.
  bool MakeCommonData();
  void ExtrapolateIniToMeniscus();
  void ExtrapolateIniToBottom();

  // ---- Loading scan sets (load_scan_set.cpp) ----
  // Reads the scan files named in DataFileNames (blank-separated names in pLoadDataDirectory),
  // every nskipfiles-th one, into this experiment; ExperimentType must be set. False when the
  // list is refused or a file cannot be read (the experiment then holds no data).
  bool LoadXLAData(platform::AppWindow* pTWindow, const char* pLoadDataDirectory, const char* DataFileNames);

  // ---- Loading of titrations, isotherms and light-scattering curves, and the dispatch ----
  // (titration_loading.cpp, isotherm_loading.cpp, dls_loading.cpp, loading_dispatch.cpp)
  bool LoadData(platform::AppWindow* pTWindow, const char* pDataDirectory, const char* pStrDataFileNames,
                EXPERIMENTTYPE xtype);
  bool LoadITCData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames);
  bool LoadIsothermData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames);
  bool LoadDLSData(platform::AppWindow* pTWindow, const char* directory, const char* fileNames);
  void SaveOriginalMolarRatio();
  void ExpandComponentCIsZero();
  float TransposeConcToSignal(int set, float conc);
  void AddBaselineToPrettyFit();
  void ScaleSurfaceConcsA();
  void XpDLSConvertFieldToIntensityAutocorrelation();
  void XpDLSConvertIntensityToFieldAutocorrelation();

  // ---- Experiment plots and frames (experiment_plots.cpp) ----
  void CalculateXFrame();
  void SetDataFrameOnly();
  void SetResFrameOnly();
  void SetBothFrames();
  void RescaleToShowAllExperiments();
  void RescaleToShowThisExperimentOnly();
  void MakePlot();
  void UpdateDataMF(bool rescale);
  void UpdateResMF(bool rescale);
  platform::Metafile* GetDataMetaFile() const;
  platform::Metafile* GetResMetaFile() const;
  void SetDisplayOnlyEveryNthPoint();
  void ResetDisplayOnlyEveryNthPoint();

  // ---- Scan time-stamp checks (timestamps.cpp) ----
  bool CheckIsTimestampBad(platform::AppWindow* pTWindow, float* pcorrfactor);
  bool AllScansTimeStampCorrected(bool* pbInconsistent);
  double CheckElapsedTimesAgainstFileStamp(bool* perrors, double** ppElapsedRecorded,
                                           double** ppElapsedFile);
  void MakeReducedLoadFileNameTable(int excludenb);
  // Releases ppLoadFileNamesTable (program-wide, so also without a record).
  static void DeleteLoadFileNameTable();

  // ---- Local residual sum of squares and Monte-Carlo copies (local_ssr.cpp) ----
  double CalculateLocalSSR();
  double CalculateLocalMonteCarloSSR();
  bool AllocateMonteCarloData();
  bool MakeMonteCarloData();
  bool FreeMonteCarloData();

  // ---- Experiment file (xp_writer.cpp, xp_reader.cpp, xp_copies.cpp) ----
  // Writes the experiment file at path; false (nothing written, name kept) without data files or
  // when the file cannot be written. Unless bInCopyX or bDoNotRenameXps is set, the experiment
  // takes path as its file name once the file is in place (inside a platform::SaveSet: once the
  // set has it; the configuration writer puts the old name back when the set fails).
  bool SaveExperiment(platform::AppWindow* window, const char* path);
  // SaveExperiment under another name while the experiment keeps its own.
  bool CopyExperimentToDisk(platform::AppWindow* window, const char* path);
  // Copies the data files into the folder "_<name>" beside path (optionally without the
  // systematic noise) and writes the experiment file at path; false when the folder exists or a
  // copy fails.
  bool DeepCopyExperimentToDisk(platform::AppWindow* window, const char* path, bool bRemoveNoise);
  // Deletes the experiment file, its data files and their folder; false at the first failure.
  bool ___DeleteAssociatedFiles___();
  // Fills a newly made experiment from the experiment file at path (its data files loaded);
  // false when the file or its data cannot be read.
  bool ReloadExperiment(platform::AppWindow* window, const char* path);

  // ---- Template experiments (template_experiments.cpp) ----
  // Synthetic grids for an experiment without data: nfiles scans (velocity, multi-speed
  // equilibrium) or the sets its kind needs, npts points each; ca, cb, cc optional 1-based
  // concentrations of the isotherm kinds. False (nothing made) for other kinds.
  bool CreateDummyDataStructures(int nfiles, long npts, float* ca, float* cb, float* cc);

  // ---- Auxiliary stores (species_visualisation.cpp, reaction_table_copy.cpp,
  // excluded_points.cpp, titration_axis.cpp) ----
  bool AllocateVisualizeFree();
  void RemoveVisualizeFree();
  // Smallest molar mass and s of the reaction-species table (each on its own).
  void MakeSedReactSmallestSpecies();
  // Copies the table into the program-wide one; false when absent or of other capacities.
  bool CopySedReactSpecTableToGlobal();
  bool XpCanExcludeInvididualDataPoints() const;
  // Adds the points list[1 .. n] of data set 1 to the excluded ones, or with resetall drops all
  // exclusions (when there are any); returns the number excluded.
  int UpdateExcludedIsothermDataPoints(int* newexclusionlist, int nnewpoints, bool resetall);
  void ReNormalizeInjectionHeats(float syringeconc);
  void SetOriginalPlotMolarRatio();
  void RecalculatePlotMolarRatio();

  // ---- Exports (fit_exports.cpp, noise_exports.cpp, intensity_exports.cpp,
  // local_rmsd_report.cpp) ----
  // Writes the fit (Gaussian noise of sd noise added first when noise > 0) in the type's own
  // format; false for types without a writer and when a file could not be written
  // (evaluation/fit_saving.cpp, above the writers of isotherms and titrations).
  bool SaveFit(platform::AppWindow* pTWindow, const char* pSaveFileName, float noise);
  // Scan exports within the fitting limits; true when every file was written.
  bool SaveFits(const char* filename, bool bconvtoabs);
  bool SaveRawDataFilesLim(const char* filename, bool bconvtoabs);
  bool SaveResiduals(const char* filename);
  bool SaveRawDataFiles(const char* filename);
  bool SaveNewInterferenceData(const char* filename);
  bool SaveTimeIndependentNoise(const char* filename);
  bool SaveRadialIndependentNoise(const char* filename);
  void SaveIntensityAsAbsorbance();
  void SaveIntensityAsPseudoAbsorbance();
  bool SaveAverageDLSData(const char* outfilename);
  bool MakeLocalRMSDFile(platform::AppWindow* pTWindow, const char* filename);
  // Writes the fit of a titration as an integrated-heat table (src/itc/titration_export.cpp);
  // false when the file could not be written. keepExclusions: the heats go into the DH column
  // too, and the injections the fit leaves out are marked as excluded.
  bool SaveITC(const char* path, bool keepExclusions = false);
  // A simulated titration data file with this experiment as the template (src/itcanalysis/
  // simulated_titration.cpp): ninject injections of Useinjvol µL under the current model; noise is
  // not used (the template's ExperimentalNoise is). filename becomes the data file's path.
  bool GenerateITC(platform::AppWindow* pTWindow, std::string& filename, float noise, int ninject,
                   float Useinjvol);

  // ---- Raw-data corrections (noise_transfer.cpp, noise_corrected_files.cpp,
  // interference_corrections.cpp, initial_scan.cpp) ----
  void SubtractTIRIfromRawData();
  void RestoreTIRIToRawData();
  void SubtractOffsetAndTINoiseFromFile(platform::AppWindow* pTWindow, const char* infilename,
                                        const char* outfilename, float offset);
  void SubtractTINoiseFromEq(platform::AppWindow* pTWindow, const char* infilename, const char* outfilename);
  void SubtractBlankScan(const char* filename);
  void SortInterferenceOffset(float offset, float radius);
  void RemoveFringeJumps();
  void EliminateJitter(float xmin, float xmax);
  bool LoadIniData(platform::AppWindow* pTWindow, const char* filename);
  void FreeIniData();
  float GetTemperature(int ordernb);
  double GetTime(int ordernb);

  // ---- Synthetic data (synthetic_scans.cpp, synthetic_correlation.cpp) ----
  void GenerateSedVelData(platform::AppWindow* pTWindow, bool forgivendata, float dens, float ome, float no,
                          float ti, float toffset, int nfil, float omaccel,
                          const char* OutputFileName);
  void GenerateSedEqData(platform::AppWindow* pTWindow, bool forgivendata, float dens, float ome, float no,
                         const char* OutputFileName);
  void GenerateDLSData(platform::AppWindow* pTWindow, bool forgivendata, float no,
                       const char* OutputFileName);

  // ---- Parameter texts (dialogs/): built into the display lines, drawn on the screen or printed
  void MakeDisplayStringsGlobal();
  void MakeDisplayStringsLocal();
  void DisplayGlobBestParams(platform::AppWindow* pWind);
  void DisplayLocBestParams(platform::AppWindow* pWind);
  void PrintDisplayGlobBestParams(platform::AppWindow* pWind, platform::DC& dc, int xoffset, int yoffset);
  void PrintDisplayLocBestParams(platform::AppWindow* pWind, platform::DC& dc, int xoffset, int yoffset);

  // ---- Isotherm writers of spectroscopy and anisotropy fits (isotherm/isotherm_writers.cpp) ----
  // Write data set 1 as a plain isotherm file (µM, value = fit + Gaussian noise of sd noise);
  // false, nothing written, under a model without such a writer or when the file cannot be
  // written.
  bool SaveSpectroscopyIsotherm(const char* path, float noise);
  bool SaveAnisotropyIsotherm(const char* path, float noise);

  // ---- Hydrodynamic conversions at this experiment's conditions (hydro_conversions.cpp) ----
  float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density, float vbar20);
  float Mbuoy20ToMbuoyapp(float mb20, float vbar, float density);
  float Mbuoy20ToMbuoyapp(float mb20, float s20);
  float MbuoyappToMbuoy20(float mbapp, float vbar, float density, float vbar20);
  double S20ToSapp(double s20, float viscosity, float density, float vbar);
  double S20ToSapp(double s20);
  double SappToS20(double sapp, float viscosity, float density, float vbar);
  double D20ToDapp(double d20, float viscosity, float temperature);
  double D20ToDapp(double d20);
  double DappToD20(double dapp, float viscosity, float temperature);
  // Buoyancy term (1 - vbar density) of this experiment, with the H/D exchange correction
  // k (1 - (vbar / k) density) where it applies.
  float BuoyancyTerm(float vbar, float density);

  // ---- Noise algebra: linear parameters solved after each evaluation (src/evaluation/) ----
  // Common-grid averages, component scaling and the fit projection (averages.cpp,
  // component_scaling.cpp, fit_projection.cpp). nc, cindx: the component map; newconcs: the
  // amplitudes by map position.
  void MakeCommonDataAvgs();
  void MakeScanAverages(int nc, int* cindx);
  void SubtractScanAverages(int nc, int* cindx);
  void AddScanAverages(int nc, int* cindx);
  void MakeLammFitAvgs(int nc, int* cindx);
  void MakeTotalLammAvgs(int nc, int* cindx);
  void NormalizeLammFits(int nc, int* cindx);
  void RescaleLammFits(int nc, int* cindx, float* newconcs);
  void MakeConcsToC1Fractions();
  void AverageResLocToTIBaseline(int nc, int* cindx, float* newconcs);
  void AverageResLocToRIBaseline();
  float AveragePpARes();
  void AddBaseline();
  void ProjectToMakeNewPpAFit();
  // Single-speed eliminations and the velocity choice (single_speed.cpp, velocity_baseline.cpp).
  void VelocityBaselineStuff();
  void OptimizeBaseline();
  void OptimizeConcs();
  void OptimizeBaselineAndConcs();
  void OptimizeRINoise();
  void OptimizeRIDNoiseAndConcs();
  void OptimizeTimeIDNoise();
  void OptimizeTimeIDNoiseAndConcs();
  void OptimizeTimeIDRIDNoise();
  void OptimizeTimeIDRIDNoiseAndConcs();
  // Partial-boundary TI and RI (partial_boundary.cpp); the steps return the rms residual.
  void PBOptimizeTimeIDNoise();
  void PBOptimizeTimeIDNoiseAndConcs();
  void PBOptimizeTimeIDRIDNoise();
  void PBIterOptimizeTimeIDRIDNoiseandConcs();
  float PBIterOptimTIforGivenRI();
  float PBIterOptimRIforGivenTI();
  float PBIterOptimTIandConcsforGivenRI();
  float PBIterOptimRIandConcsforGivenTI();
  float PBIterCalculateSSR();
  float PBIterCalculateSSRConc();
  // Multi-speed equilibrium (multi_speed.cpp) and rotor stretch (stretch_frame.cpp); newconcs:
  // amplitudes [scan][map position].
  void MultiEqNormalizeLammFits(int nc, int* cindx);
  void MultiEqRescaleLammFits(int nc, int* cindx, float** newconcs);
  void MultiEqMakeConcsToC1Fractions();
  void MultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs);
  void MultiEqAddBaseline();
  void MultiEqOptimizeBaseline();
  void MultiEqOptimizeConcs();
  void MultiEqOptimizeBaselineAndConcs();
  void MultiEQOptimizeRIDNoise();
  void MultiEqOptimizeRIDNoiseAndConcs();
  void MultiEQOptimizeTimeIDNoise();
  void MultiEQOptimizeTimeIDRIDNoise();
  void MultiEQOptimizeTimeIDNoiseAndConcs();
  void MultiEQOptimizeTimeIDRIDNoiseAndConcs();
  void StretchMakeCommonDataAvgs();
  void StretchSubtractScanAverages(int nc, int* cindx);
  void StretchMultiEqAverageResLocToTIBaseline(int nc, int* cindx, float** newconcs);
  void StretchAverageResLocToRIBaseline();
  void StretchProjectToMakeNewPpAFit();
  void StretchOptimizeTimeIDNoise();
  void MultiEQStretchOptimizeTimeIDNoise();
  void MultiEQStretchOptimizeTimeIDRIDNoise();
  void MultiEQStretchOptimizeTimeIDNoiseAndConcs();
  void MultiEQStretchOptimizeTimeIDRIDNoiseAndConcs();

  // ---- Evaluation of the current model for this experiment (src/evaluation/) ----
  // The model signal into the fit arrays, then the elimination of noise, baseline and
  // amplitudes (run_sedimentation.cpp and the files of the steps).
  void RunSedimentation(platform::AppWindow* pTWindow);
  // Isotherm data under the two- and three-component models (isotherm_cells.cpp).
  void RunISOTHERM(platform::AppWindow* pTWindow);
  // Preconditions (run_preconditions.cpp).
  void MakeMeniscusBottomRunSedimentationAdjustments(platform::AppWindow* pTWindow);
  void AdjustSpectroscopyData();
  void GetGlobalLINKToLocalXPExtinctionData();
  bool CheckRotorSpeedsCompatible(platform::AppWindow* pTWindow);
  bool CheckMeniscusBottomSet(platform::AppWindow* pTWindow);
  // Lamm solver runs (lamm_runs.cpp): s (S) and d (cm²/s) at the experiment's conditions, conc
  // the signal amplitude, compo the component 1 .. 4 the run writes.
  void SetCLammSimStandardParameters(double s, double d, double conc, int compo,
                                     CLammIdeal* solver, platform::AppWindow* pTWindow, bool add);
  void RunCLammSimStandard(double s, double d, double conc, int compo, CLammIdeal* solver,
                           platform::AppWindow* pTWindow);
  // Clears BKBINTERRUPT, DiscretizationError and TriDiagError.
  static void ResetCLammErrors();
  // Code 2 sets DiscretizationError, code 3 TriDiagError; true for every code above 0.
  static bool TranslateCLammErrors(int code);
  // Empirical boundary and the global-state solvers' per-step output (velocity_boundary.cpp,
  // solver_progress.cpp).
  void RunVelBoundSlope();
  void EachIterationOutput(double relinc);
  void DisplaySimEvolutionInfo(float relinc);
  void ContiCopyCurve(int t, double* G, double* F, int n);
  void MCDCopyCurve(int t, double* G, double* F, int n);

  // ---- Boundary region of the empirical boundary model (vel_bound_indices.cpp) ----
  void CalculateVelBoundIndices();

  // ---- Threaded velocity simulation of reacting systems (src/kinetics/) ----
  // -1 when not simulated, 0 on success, else the failing solver's code.
  int RunSVKinetixSedimentationInThread(platform::AppWindow* pTWindow);
  // Code 2 sets xpDiscretizationError, code 3 xpTriDiagError; true for every code above 0.
  bool XPTranslateCLammErrors(int code);
  void XPSimulationErrorCheck(platform::AppWindow* pTWindow);
};
