/*
 * Keeps the settings, run flags and last results of the size distributions in one object and gives
 * each member a program-wide name that is a reference into it. Code that uses the plain names and
 * code that takes the whole state through TheDistributionState therefore read and write the same
 * storage. The reset assigns a default object over it, then releases or clears the plots, priors,
 * grid, work space, lists and hooks, which are held elsewhere.
 */
#include "distribution/state.h"

#include "distribution/conti_plot.h"
#include "distribution/grid.h"
#include "distribution/max_entropy.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_metafiles.h"
#include "distribution/mcd_plot.h"
#include "distribution/prior.h"
#include "distribution/run.h"
#include "distribution/test_button.h"
#include "distribution/work_space.h"
#include "platform/state_init.h"

namespace {
// Must stay one object for the whole program: the references below are bound to its members and
// cannot be bound again. New values have to be assigned into it.
VELCARO_STATE_INIT DistributionState g;
}  // namespace

// Returns the object itself, so a caller that wants a snapshot must copy it. The copy holds the
// addresses of the segment and prior arrays, not their contents, and does not keep those arrays
// alive.
DistributionState& TheDistributionState() { return g; }

void ResetDistributionState() {
  // Gives every member the initialiser written in state.h, so a member added there needs no line
  // here. Raw pointers become null without a delete. The release calls below run with the defaults
  // already in place, so the flags that say something is allocated read false by then.
  g = DistributionState{};
  FreeContiPlot();
  ReleaseMadeMCDPlot();
  pMCDPlot = nullptr;
  pTestButton = nullptr;
  // The names from here on are not members of g, so the assignment above does not reach them and
  // each must be reset by hand.
  bShowSappDiffBroadeing = false;
  MCDPlotSmin = 0;
  MCDPlotSmax = 1;
  MCDRequestHook = nullptr;
  ResetPriors();
  ReleaseDistributionGrid();
  ForgetDistributionWorkSpace();
  ReleaseMCDLists();
  pAfterUnitSignalsHook = nullptr;
  pWeightSearchStepHook = nullptr;
}

// A new setting needs three matching entries: the member with its default, the extern reference in
// state.h and the definition here. Writing through the name changes the member at once; nothing is
// copied back later.
int& nMCDspecies1 = g.nMCDspecies1;
int& nMCDspecies2 = g.nMCDspecies2;
int& nMCDspecies3 = g.nMCDspecies3;
float& MCDsmin1 = g.MCDsmin1;
float& MCDsmin2 = g.MCDsmin2;
float& MCDsmin3 = g.MCDsmin3;
float& MCDsmax1 = g.MCDsmax1;
float& MCDsmax2 = g.MCDsmax2;
float& MCDsmax3 = g.MCDsmax3;
int& MCDlinlog1 = g.MCDlinlog1;
int& MCDlinlog2 = g.MCDlinlog2;
int& MCDlinlog3 = g.MCDlinlog3;
float& MCDff01 = g.MCDff01;
float& MCDff02 = g.MCDff02;
float& MCDff03 = g.MCDff03;
bool& MCDfitff01 = g.MCDfitff01;
bool& MCDfitff02 = g.MCDfitff02;
bool& MCDfitff03 = g.MCDfitff03;
bool& MCDWithTikhReg = g.MCDWithTikhReg;
float& MCDWPval = g.MCDWPval;
bool& MCDbNormalize = g.MCDbNormalize;
// A reference to an array keeps its length in the type, so sizeof and range loops see all 11
// elements. Such a loop also visits element 0, which is no species.
float (&MCDglobM)[MAXMIXCONTIDISC + 1] = g.MCDglobM;
int (&MCDSpecExistArray)[MAXMIXCONTIDISC + 1] = g.MCDSpecExistArray;
float (&MCDglobS)[MAXMIXCONTIDISC + 1] = g.MCDglobS;
int (&MCDfitM)[MAXMIXCONTIDISC + 1] = g.MCDfitM;
int (&MCDfitS)[MAXMIXCONTIDISC + 1] = g.MCDfitS;
bool& bMCDlinkM = g.bMCDlinkM;
int& nMCDlinkMBase = g.nMCDlinkMBase;
int& nMCDlinkMfrom = g.nMCDlinkMfrom;
int& nMCDlinkMto = g.nMCDlinkMto;
bool& bMCDlinkS = g.bMCDlinkS;
int& nMCDlinkSBase = g.nMCDlinkSBase;
int& nMCDlinkSfrom = g.nMCDlinkSfrom;
int& nMCDlinkSto = g.nMCDlinkSto;
bool& bMCDfloatSpec1 = g.bMCDfloatSpec1;
int& nMCDlist = g.nMCDlist;
int& MCDnactivedisc = g.MCDnactivedisc;
int& nDistribSpecies = g.nDistribSpecies;
float& Smin = g.Smin;
float& Smax = g.Smax;
float& PriorFrictionalRatio = g.PriorFrictionalRatio;
float& AcceptedVarianceRatio = g.AcceptedVarianceRatio;
// The default fine grid covers 3.5 to 5.5 S, a span of ten steps of 0.2.
float& Smin2dfocus = g.Smin2dfocus;
float& Smax2dfocus = g.Smax2dfocus;
float& Sinc2dfocus = g.Sinc2dfocus;
float& ff0min2dfocus = g.ff0min2dfocus;
float& ff0max2dfocus = g.ff0max2dfocus;
float& ff0inc2dfocus = g.ff0inc2dfocus;
float& Rmin2dfocus = g.Rmin2dfocus;
float& Rmax2dfocus = g.Rmax2dfocus;
float& Rinc2dfocus = g.Rinc2dfocus;
float& Mmin2dfocus = g.Mmin2dfocus;
float& Mmax2dfocus = g.Mmax2dfocus;
float& Minc2dfocus = g.Minc2dfocus;
float& SminCoarse2d = g.SminCoarse2d;
float& SmaxCoarse2d = g.SmaxCoarse2d;
float& SincCoarse2d = g.SincCoarse2d;
float& ff0minCoarse2d = g.ff0minCoarse2d;
float& ff0maxCoarse2d = g.ff0maxCoarse2d;
float& ff0incCoarse2d = g.ff0incCoarse2d;
float& RminCoarse2d = g.RminCoarse2d;
float& RmaxCoarse2d = g.RmaxCoarse2d;
float& RincCoarse2d = g.RincCoarse2d;
float& MminCoarse2d = g.MminCoarse2d;
float& MmaxCoarse2d = g.MmaxCoarse2d;
float& MngridCoarse2d = g.MngridCoarse2d;
int& iFitPriorFrictionalRatio = g.iFitPriorFrictionalRatio;
bool& bUse2grids2d = g.bUse2grids2d;
bool& bUseGridFromFile = g.bUseGridFromFile;
bool& bGenerateContiSed = g.bGenerateContiSed;
bool& bExportNormalEquations = g.bExportNormalEquations;
// Describes a computation in progress, as bInContiOpt and bInContiSimplexSim do. A reset in the
// middle of a run would clear it, and unit signals would then go to the fit instead of the
// kernels.
bool& bSimForDistribution = g.bSimForDistribution;
int& CurrentMNumber = g.CurrentMNumber;
bool& bInContiOpt = g.bInContiOpt;
bool& bDistributionPlotArraysAllocated = g.bDistributionPlotArraysAllocated;
int& SymbolSize2d = g.SymbolSize2d;
float (&MCDactivesdiscS)[MAXMIXCONTIDISC + 1] = g.MCDactivesdiscS;
float (&MCDactivesdiscM)[MAXMIXCONTIDISC + 1] = g.MCDactivesdiscM;
float& CurrentM = g.CurrentM;
int& iMappedMaxExp = g.iMappedMaxExp;
bool& bDistributionWorkSpaceAllocated = g.bDistributionWorkSpaceAllocated;
bool& bInContiSimplexSim = g.bInContiSimplexSim;
double& ProbabilityPrecision = g.ProbabilityPrecision;
// Carried from one run to the next as the starting weight, so a reset makes the next run start
// from 0 again.
double& MaxEntLambda = g.MaxEntLambda;
double& mrqstandardtolerance = g.mrqstandardtolerance;
double& mrqapproachconstraintfact = g.mrqapproachconstraintfact;
int& MaxEntmaxiter = g.MaxEntmaxiter;
int& adiabrootiter = g.adiabrootiter;
// A count held as a float, which is exact for whole numbers up to 16777216.
float& grid2dnx = g.grid2dnx;
float& grid2dny = g.grid2dny;
double& LastRunSosq0 = g.LastRunSosq0;
double& LastRunSosq = g.LastRunSosq;
float& grid2dxcol = g.grid2dxcol;
float& grid2dycol = g.grid2dycol;
float& grid2dnongridspecs = g.grid2dnongridspecs;
std::string& EXTERNALCOMMFILE = g.EXTERNALCOMMFILE;
std::string& EXTERNALAMPSFILE = g.EXTERNALAMPSFILE;
std::string& EXTERNALCONCSFILE = g.EXTERNALCONCSFILE;
bool& bWithPriorProb1 = g.bWithPriorProb1;
bool& bWithPriorProb2 = g.bWithPriorProb2;
bool& bWithPriorProb3 = g.bWithPriorProb3;
bool& bPriorListsEmpty = g.bPriorListsEmpty;
// A reference to the pointer itself, so assigning a new array to the name also changes the member
// in g. Comparing two states compares these addresses, so equal contents in different arrays count
// as different.
float*& MCDcont1S = g.MCDcont1S;
float*& MCDcont2S = g.MCDcont2S;
float*& MCDcont3S = g.MCDcont3S;
float*& MCDcont1M = g.MCDcont1M;
float*& MCDcont2M = g.MCDcont2M;
float*& MCDcont3M = g.MCDcont3M;
double*& PriorProb1P = g.PriorProb1P;
double*& PriorProb2P = g.PriorProb2P;
double*& PriorProb3P = g.PriorProb3P;
double*& MapPriorProbMWLSeg11P = g.MapPriorProbMWLSeg11P;
double*& MapPriorProbMWLSeg12P = g.MapPriorProbMWLSeg12P;
double*& MapPriorProbMWLSeg13P = g.MapPriorProbMWLSeg13P;
double*& MapPriorProbMWLSeg21P = g.MapPriorProbMWLSeg21P;
double*& MapPriorProbMWLSeg22P = g.MapPriorProbMWLSeg22P;
double*& MapPriorProbMWLSeg23P = g.MapPriorProbMWLSeg23P;
double*& MapPriorProbMWLSeg31P = g.MapPriorProbMWLSeg31P;
double*& MapPriorProbMWLSeg32P = g.MapPriorProbMWLSeg32P;
double*& MapPriorProbMWLSeg33P = g.MapPriorProbMWLSeg33P;
