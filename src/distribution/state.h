// Program-wide state of the size distributions: the settings of the hybrid continuous/discrete
// model (also used by the multi-wavelength and fluorescence models) and its species list.
#pragma once

#include <string>

// Axes of the distribution plot: one-dimensional mass, s and D distributions, then the pairs of
// the two-dimensional distributions.
enum DISTRIBUTIONPLOTTYPE {
  MASS_DISTRIB = 0,
  S_DISTRIB = 1,
  D_DISTRIB = 2,
  M_FF_2dDISTRIBUTION = 3,
  S_FF_2dDISTRIBUTION = 4,
  S_D_2dDISTRIBUTION = 5,
  s_M_2dDISTRIBUTION = 6,
  Rh_FF_2dDISTRIBUTION = 7,
  M_Rh_2dDISTRIBUTION = 8,
  Rh_M_2dDISTRIBUTION = 9,
  S_Rh_2dDISTRIBUTION = 10
};

// Discrete species of the hybrid model (1-based arrays, index 1..MAXMIXCONTIDISC).
constexpr int MAXMIXCONTIDISC = 10;

struct DistributionState {
  // Three continuous segments: resolution (0 = off), s range (S), 1 = linear in s (else ln s),
  // frictional ratio and whether the optimiser floats it.
  int nMCDspecies1 = 0, nMCDspecies2 = 0, nMCDspecies3 = 0;
  float MCDsmin1 = 0.2f, MCDsmin2 = 17, MCDsmin3 = 17;
  float MCDsmax1 = 4, MCDsmax2 = 60, MCDsmax3 = 60;
  int MCDlinlog1 = 1, MCDlinlog2 = 1, MCDlinlog3 = 1;
  float MCDff01 = 1.5f, MCDff02 = 1.2f, MCDff03 = 1.2f;
  bool MCDfitff01 = true, MCDfitff02 = true, MCDfitff03 = true;
  // Regularisation of the segments, its probability level, densities per unit s.
  bool MCDWithTikhReg = false;
  float MCDWPval = 0.7f;
  bool MCDbNormalize = false;
  // Discrete species i: molar mass (g/mol), on (1), s (S), floating flags of M and s.
  float MCDglobM[MAXMIXCONTIDISC + 1] = {};
  int MCDSpecExistArray[MAXMIXCONTIDISC + 1] = {};
  float MCDglobS[MAXMIXCONTIDISC + 1] = {};
  int MCDfitM[MAXMIXCONTIDISC + 1] = {};
  int MCDfitS[MAXMIXCONTIDISC + 1] = {};
  // Links of M and s: species from..to take the base species' value times their own.
  bool bMCDlinkM = false;
  int nMCDlinkMBase = 1, nMCDlinkMfrom = 2, nMCDlinkMto = 4;
  bool bMCDlinkS = false;
  int nMCDlinkSBase = 1, nMCDlinkSfrom = 2, nMCDlinkSto = 4;
  // Discrete species 1 contributes a negative signal.
  bool bMCDfloatSpec1 = false;
  // The species list built last (MakeGlobalMCDLists): its length and the discrete species on.
  int nMCDlist = 0;
  int MCDnactivedisc = 0;
  // s (S) and molar mass (g/mol) of the discrete species switched on, 1..MCDnactivedisc.
  float MCDactivesdiscS[MAXMIXCONTIDISC + 1] = {};
  float MCDactivesdiscM[MAXMIXCONTIDISC + 1] = {};
  // Grid species of the continuous distributions.
  int nDistribSpecies = 100;
  // Set by the velocity and equilibrium data generators while a continuous distribution is
  // evaluated for synthetic data.
  bool bGenerateContiSed = false;
  // c(s): range of the grid (S), the frictional ratio of every grid point, and the state of the
  // dialog's frictional-ratio box (remembered, read nowhere else).
  float Smin = 1, Smax = 10, PriorFrictionalRatio = 1.2f;
  int iFitPriorFrictionalRatio = 0;
  // F-ratio (probability level) of the regularisation of the continuous distributions.
  float AcceptedVarianceRatio = 0.9f;
  // Two-dimensional distributions: the fine ("focus") grid and the coarse grid around it (s in
  // S, M in Da, R in nm; MngridCoarse2d is a number of points).
  float Smin2dfocus = 3.5f, Smax2dfocus = 5.5f, Sinc2dfocus = 0.2f;
  float ff0min2dfocus = 1.2f, ff0max2dfocus = 1.6f, ff0inc2dfocus = 0.1f;
  float Rmin2dfocus = 8, Rmax2dfocus = 13, Rinc2dfocus = 1;
  float Mmin2dfocus = 30000, Mmax2dfocus = 100000, Minc2dfocus = 10000;
  float SminCoarse2d = 1, SmaxCoarse2d = 10, SincCoarse2d = 0.5f;
  float ff0minCoarse2d = 1, ff0maxCoarse2d = 2, ff0incCoarse2d = 0.2f;
  float RminCoarse2d = 1, RmaxCoarse2d = 50, RincCoarse2d = 5;
  float MminCoarse2d = 1000, MmaxCoarse2d = 1000000, MngridCoarse2d = 10;
  // Embed the fine grid in the coarse one; read the grid from the grid file (GRIDFILE2D); export the normal
  // equations for outside optimisation.
  bool bUse2grids2d = true, bUseGridFromFile = false, bExportNormalEquations = true;
  // Set while a distribution fit computes one unit signal per distribution grid point; the
  // evaluators then write into the distribution kernels instead of the fit.
  bool bSimForDistribution = false;
  // The distribution grid point whose unit signal is being computed (1-based).
  int CurrentMNumber = 0;
  // An optimisation inside the continuous-distribution code runs; the run commands clear it
  // before every evaluation.
  bool bInContiOpt = false;
  // The two-dimensional distribution plot exists (its arrays are allocated), and the size of its
  // colour marks (canvas units; changed by the data mark size command).
  bool bDistributionPlotArraysAllocated = false;
  int SymbolSize2d = 10;

  // ---- Global continuous distributions: the run ----
  // Molar mass (Da) of the grid point whose unit signal is being computed.
  float CurrentM = 0;
  // Active experiments of the current run (ppMappedExperiments[1..iMappedMaxExp]).
  int iMappedMaxExp = 0;
  // The run's work space exists (distribution/work_space.h).
  bool bDistributionWorkSpaceAllocated = false;
  // Set by the optimiser's objective around each evaluation of a continuous model: solve
  // without a regularisation search.
  bool bInContiSimplexSim = false;

  // ---- Regularisation and the non-negative solvers of the continuous distributions ----
  // Settings: tolerance of the reached probability level of the weight search; the standard
  // tolerance and the step limit of one Marquardt-Levenberg solve; the part of the way to the
  // constraint a step goes when it does not stop there. (The solvers' per-run state lives in
  // the run's work space, distribution/work_space.h.)
  double ProbabilityPrecision = 0.02;
  double mrqstandardtolerance = 1e-9;
  int MaxEntmaxiter = 100;
  double mrqapproachconstraintfact = 0.9;
  // Results of the last run, copied out when it ends: the maximum-entropy weight lambda (the
  // next run starts from it, so that unregularised evaluations inside fits still weigh the
  // entropy with it) and the cycles of its weight search.
  double MaxEntLambda = 0;
  int adiabrootiter = 0;
  // Points of a two-dimensional grid along its first and second axis (the second runs fastest
  // in the species list).
  float grid2dnx = 0, grid2dny = 0;
  // Results of the last run's solve, copied out when it ends: the unregularised global sum of
  // squares (sosq0) and the sum of squares (without penalty) of the distribution it ended with.
  double LastRunSosq0 = 0, LastRunSosq = 0;
  // Two-dimensional grid description (results and grid files): the columns (1-based: M, s, D,
  // Rh, f/f0, c) of the first and second axis, and the species outside the regular grid (0 for
  // computed grids, carried over from a grid file).
  float grid2dxcol = 0, grid2dycol = 0, grid2dnongridspecs = 0;
  // Export for outside optimisation: the index, amplitudes and concentrations files of the
  // last export (empty before the first).
  std::string EXTERNALCOMMFILE, EXTERNALAMPSFILE, EXTERNALCONCSFILE;

  // ---- Priors and the segment arrays of the hybrid model ----
  // The prior list of segment 1 (2, 3) is applied (distribution/prior.h).
  bool bWithPriorProb1 = false, bWithPriorProb2 = false, bWithPriorProb3 = false;
  // The prior lists were emptied (IniMaxEntPriorLists ran).
  bool bPriorListsEmpty = false;
  // The continuous segments of the hybrid model: s (S) and M (Da) per grid point
  // 1..nMCDspecies1 (2, 3).
  float *MCDcont1S = nullptr, *MCDcont2S = nullptr, *MCDcont3S = nullptr;
  float *MCDcont1M = nullptr, *MCDcont2M = nullptr, *MCDcont3M = nullptr;
  // The prior of each segment per grid point, and the prior maps of the multi-signal models by
  // segment, then signal (MapPriorProbMWLSeg23P: segment 2, signal 3).
  double *PriorProb1P = nullptr, *PriorProb2P = nullptr, *PriorProb3P = nullptr;
  double *MapPriorProbMWLSeg11P = nullptr, *MapPriorProbMWLSeg12P = nullptr,
         *MapPriorProbMWLSeg13P = nullptr, *MapPriorProbMWLSeg21P = nullptr,
         *MapPriorProbMWLSeg22P = nullptr, *MapPriorProbMWLSeg23P = nullptr,
         *MapPriorProbMWLSeg31P = nullptr, *MapPriorProbMWLSeg32P = nullptr,
         *MapPriorProbMWLSeg33P = nullptr;

  bool operator==(const DistributionState&) const = default;
};

// The one instance the program-wide names refer to.
DistributionState& TheDistributionState();

extern int &nMCDspecies1, &nMCDspecies2, &nMCDspecies3;
extern bool& bGenerateContiSed;
extern float &MCDsmin1, &MCDsmin2, &MCDsmin3, &MCDsmax1, &MCDsmax2, &MCDsmax3;
extern int &MCDlinlog1, &MCDlinlog2, &MCDlinlog3;
extern float &MCDff01, &MCDff02, &MCDff03;
extern bool &MCDfitff01, &MCDfitff02, &MCDfitff03;
extern bool& MCDWithTikhReg;
extern float& MCDWPval;
extern bool& MCDbNormalize;
extern float (&MCDglobM)[MAXMIXCONTIDISC + 1];
extern int (&MCDSpecExistArray)[MAXMIXCONTIDISC + 1];
extern float (&MCDglobS)[MAXMIXCONTIDISC + 1];
extern int (&MCDfitM)[MAXMIXCONTIDISC + 1];
extern int (&MCDfitS)[MAXMIXCONTIDISC + 1];
extern bool& bMCDlinkM;
extern int &nMCDlinkMBase, &nMCDlinkMfrom, &nMCDlinkMto;
extern bool& bMCDlinkS;
extern int &nMCDlinkSBase, &nMCDlinkSfrom, &nMCDlinkSto;
extern bool& bMCDfloatSpec1;
extern int &nMCDlist, &MCDnactivedisc;
extern float (&MCDactivesdiscS)[MAXMIXCONTIDISC + 1];
extern float (&MCDactivesdiscM)[MAXMIXCONTIDISC + 1];
extern int& nDistribSpecies;
extern float &Smin, &Smax, &PriorFrictionalRatio;
extern int& iFitPriorFrictionalRatio;
extern float& AcceptedVarianceRatio;
extern float &Smin2dfocus, &Smax2dfocus, &Sinc2dfocus, &ff0min2dfocus, &ff0max2dfocus,
    &ff0inc2dfocus, &Rmin2dfocus, &Rmax2dfocus, &Rinc2dfocus, &Mmin2dfocus, &Mmax2dfocus,
    &Minc2dfocus;
extern float &SminCoarse2d, &SmaxCoarse2d, &SincCoarse2d, &ff0minCoarse2d, &ff0maxCoarse2d,
    &ff0incCoarse2d, &RminCoarse2d, &RmaxCoarse2d, &RincCoarse2d, &MminCoarse2d, &MmaxCoarse2d,
    &MngridCoarse2d;
extern bool &bUse2grids2d, &bUseGridFromFile, &bExportNormalEquations;
extern bool& bSimForDistribution;
extern int& CurrentMNumber;
extern bool& bInContiOpt;
extern bool& bDistributionPlotArraysAllocated;
extern int& SymbolSize2d;
extern float& CurrentM;
extern int& iMappedMaxExp;
extern bool &bDistributionWorkSpaceAllocated, &bInContiSimplexSim;
extern double &ProbabilityPrecision, &mrqstandardtolerance, &mrqapproachconstraintfact,
    &MaxEntLambda;
extern int &MaxEntmaxiter, &adiabrootiter;
extern float &grid2dnx, &grid2dny;
extern double &LastRunSosq0, &LastRunSosq;
extern float &grid2dxcol, &grid2dycol, &grid2dnongridspecs;
extern std::string &EXTERNALCOMMFILE, &EXTERNALAMPSFILE, &EXTERNALCONCSFILE;
extern bool &bWithPriorProb1, &bWithPriorProb2, &bWithPriorProb3;
extern bool& bPriorListsEmpty;
extern float *&MCDcont1S, *&MCDcont2S, *&MCDcont3S, *&MCDcont1M, *&MCDcont2M, *&MCDcont3M;
extern double *&PriorProb1P, *&PriorProb2P, *&PriorProb3P;
extern double *&MapPriorProbMWLSeg11P, *&MapPriorProbMWLSeg12P, *&MapPriorProbMWLSeg13P,
    *&MapPriorProbMWLSeg21P, *&MapPriorProbMWLSeg22P, *&MapPriorProbMWLSeg23P,
    *&MapPriorProbMWLSeg31P, *&MapPriorProbMWLSeg32P, *&MapPriorProbMWLSeg33P;

// Restores every built-in default of this subsystem's program-wide state and releases what the
// subsystem made: the plots, the priors, the grid, the run's work space and the species lists
// (a plot, button or grid arrays a test lent are only forgotten).
void ResetDistributionState();
