// Program-wide state of the interactive explorers: the piggy-back protocol of the species
// population calculators, the species population plot, and the isotherm exports.
#pragma once
#include <string>
#include <vector>

class CWINPlot;
class CExperiment;
struct PSPPlotStore;  // explorer/psp_plot.h
class CXConcPlaneIsotherm;
class CXConcVolumeIsotherm;
class CXEbelPlotFigure;

struct ExplorerState {
  // ---- Piggy-back protocol of the species population calculators ----
  // Inputs: a caller sets them just before the call and clears the flag just after it.
  bool bPiggyBackForNamesAndPercentOnly = false;  // compute names and fractions only
  int iExternalRelPopInputnmax = 0;               // number of points
  const float* pExternalRelPopInputpAiconc = nullptr;  // molar totals of A, 1-based, caller's
  const float* pExternalRelPopInputpBiconc = nullptr;  // molar totals of B, 1-based, caller's
  const float* pExternalRelPopInputpCiconc = nullptr;  // of C; null: 0 everywhere
  // Results, replaced whole by every piggy-back call: the block of (nspec + 1) × (nvals + 1)
  // floats, zero-filled; row s (1..nspec) starts (s − 1) × (nvals + 1) floats into it and is used
  // at 1..nvals.
  std::vector<float> hMemExtRelPopSpecs;
  // Row index into that block (entry 0 null); empty when there is no result.
  std::vector<float*> ExternRelPopRowIndex;
  // ExternRelPopRowIndex.data() while a result exists, else null.
  float** ppExternRelPopspeciespercentconcmat = nullptr;
  // Species names, 1-based (entry 0 empty).
  std::vector<std::string> ExternRelPopspeciesnamemat;
  int iExternRelPopnamemaxlength = 0;  // length of a name buffer: 100
  int iExternRelPopnspec = 0;          // species rows of the result
  int iExternRelPopnvals = 0;          // points of the result

  // ---- Species population plot ----
  bool bShowPSPPlot = false;       // the plot fills the window (until Escape)
  CWINPlot* pPSPPlot = nullptr;    // the plot, owned by pPSPStore
  int nPSPPlotspec = 0;            // curves (species)
  int nPSPPlotvals = 0;            // points of every curve
  // The plot with its curves and data copies; made by MakePSPPlot, released by DeletePSPPlot.
  PSPPlotStore* pPSPStore = nullptr;

  // ---- Isotherm exports ----
  int countisothermdata3d = 0;  // runs of the three-dimensional map export (numbers its files)
  int countisothermdata2d = 0;  // panels of the two-dimensional export (numbers their files)
  // Path of the two-dimensional plot viewer; empty: VELCAROPATH + "bin/plotiso2d.exe".
  std::string PLOTISOTHERM2DFILE;

  // ---- Concentration planes and the titration plan they share with the generators ----
  bool bAllConcPlanesOn = false;      // command 1018 has switched the per-experiment planes on
  int ConcPlaneSimulateXPNumber = 0;  // plane closed by the hand-back follow-up (0: free one)
  int SimITCtype = 0;                 // titration direction: 1 A into B, 2 B into A (0: none)
  int SimITCnInjections = 25;         // injections of a planned titration
  float SimITCtotinjfraction = 0.25f; // total injected volume / cell volume
  float SimITCInjVols = 0;            // volume of one injection (µl)
  float SimITCsyringconc = 0;         // syringe concentration (M)
  float SimITCcellconc = 0;           // cell concentration (M)
  int iSIMnpoints = 0;                // points of the simulation to be generated
  // The drag of the explorers: press and release point, log10 molar A and B.
  float bPPUserMouseXStart = 0, bPPUserMouseYStart = 0;
  float bPPUserMouseXEnd = 0, bPPUserMouseYEnd = 0;
  float PPUserMouse3MMThresholdMGML = 1;  // mg/ml above which a sample takes 1/4 volume

  // ---- The experiment generators (explorer/generate.h) ----
  // Template of the generation under way (null: none); it lives in slot iSIMTemplateXP of the
  // experiment set, which owns it, until the finishing empties the slot.
  CExperiment* pSIMParameterTemplateXP = nullptr;
  int iSIMTemplateXP = 0;  // its slot (1-based)
  // Hand-back vectors: 1-based molar totals of A, B, C of the chosen series (iSIMnpoints
  // entries), owned here; the explorer replaces them through ppSIMcavecs and its kin.
  float* SIMcavec = nullptr;
  float* SIMcbvec = nullptr;
  float* SIMccvec = nullptr;
  std::string SimSavePath;    // experiment file to generate (".xp")
  std::string SimConfigName;  // configuration file of the generation (simconfig<n>.velcaro)
  // The folders made for the generation's configuration when it was planned, innermost first
  // (removed again, while empty, when the generation is abandoned); whether the analysis is
  // saved into SimConfigName when the generation finishes (a new folder: yes; an open generated
  // configuration: no).
  std::vector<std::string> SimConfigFoldersMade;
  bool bSimConfigSaveAtFinish = false;
  float SimITCmixcellratio = 0;     // premixed cell: second component / first
  float SimITCmixsyringeratio = 0;  // premixed syringe: the same ratio
  // The volume explorer's drag end comes from a right double click (a zero length is accepted).
  bool bUserDoubleClickPassedThroughToTraj = false;

  // ---- The views the shell's painting and event routing read ----
  // The concentration plane and volume explorers of the command (null: none open), and the
  // Ebel figure (explorer/ebel_figure.h).
  CXConcPlaneIsotherm* pMainConcPlaneIsotherm = nullptr;
  CXConcVolumeIsotherm* pMainConcVolumeIsotherm = nullptr;
  CXEbelPlotFigure* pCEbelPlot = nullptr;
  // Concentration plane shown in the place of experiment slot s (1..iMaxExp); null when absent.
  CXConcPlaneIsotherm** ppAllConcPlanes = nullptr;
  // The co-sedimentation movie is shown, and its plot (explorer/ept_movie_play.h).
  bool bShowPPMovie = false;
  CWINPlot* pPPMoviePlot = nullptr;
};

ExplorerState& TheExplorerState();

extern bool& bPiggyBackForNamesAndPercentOnly;
extern int& iExternalRelPopInputnmax;
extern const float *&pExternalRelPopInputpAiconc, *&pExternalRelPopInputpBiconc,
    *&pExternalRelPopInputpCiconc;
extern float**& ppExternRelPopspeciespercentconcmat;
extern std::vector<std::string>& ExternRelPopspeciesnamemat;
extern int &iExternRelPopnamemaxlength, &iExternRelPopnspec, &iExternRelPopnvals;
extern bool& bShowPSPPlot;
extern CWINPlot*& pPSPPlot;
extern int &nPSPPlotspec, &nPSPPlotvals;
extern bool& bAllConcPlanesOn;
extern int &ConcPlaneSimulateXPNumber, &SimITCtype, &SimITCnInjections, &iSIMnpoints;
extern float &SimITCtotinjfraction, &SimITCInjVols, &SimITCsyringconc, &SimITCcellconc;
extern float &bPPUserMouseXStart, &bPPUserMouseYStart, &bPPUserMouseXEnd, &bPPUserMouseYEnd;
extern float& PPUserMouse3MMThresholdMGML;
extern CExperiment*& pSIMParameterTemplateXP;
extern int& iSIMTemplateXP;
extern float** const ppSIMcavecs;
extern float** const ppSIMcbvecs;
extern float** const ppSIMccvecs;
extern std::string &SimSavePath, &SimConfigName;
extern float &SimITCmixcellratio, &SimITCmixsyringeratio;
extern bool& bUserDoubleClickPassedThroughToTraj;
extern CXConcPlaneIsotherm*& pMainConcPlaneIsotherm;
extern CXConcVolumeIsotherm*& pMainConcVolumeIsotherm;
extern CXEbelPlotFigure*& pCEbelPlot;
extern CXConcPlaneIsotherm**& ppAllConcPlanes;
extern bool& bShowPPMovie;
extern CWINPlot*& pPPMoviePlot;

// Restores every built-in default (a shown plot is released without a repaint; the hand-back
// vectors are freed; a template still in a slot belongs to the experiment set). Also deletes the
// Ebel figure of the command and the movie, and forgets the effective-particle explorer's state
// (ResetEPTState).
void ResetExplorerState();
