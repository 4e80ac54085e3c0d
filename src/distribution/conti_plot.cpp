/*
 * Builds, replaces and deletes the single plot of the distribution grid, which the file-level
 * pointers share with the rest of the program. Both builders check that a grid exists, let NewPlot
 * discard the old plot, then point the new vectors at the grid arrays and hang one curve on them.
 * Since the vectors are views, FreeContiPlot has to run before the grid arrays are released.
 */
#include "distribution/conti_plot.h"

#include <cmath>

#include "distribution/grid.h"
#include "distribution/state.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/winplot.h"
#include "shell/state.h"

CWINPlot* pContiMPlot = nullptr;
// These hold the x and y values of whatever is plotted: in the one-dimensional plot pMasses views
// s, not masses.
CVector *pMasses = nullptr, *pWeights = nullptr;
CCurve* pDistribution = nullptr;

namespace {

struct Kind {
  DISTRIBUTIONPLOTTYPE kind;
  // Address of the global array pointer, not its value: the grid arrays are reallocated between
  // runs, so the pointer is read only when a plot is built.
  float** x;
  float** y;
  const char* xlabel;
  const char* ylabel;
};

const Kind kKinds[] = {
    {M_FF_2dDISTRIBUTION, &pMArray, &pFF0Array, "molar mass [Da]", "frictional ratio"},
    {S_FF_2dDISTRIBUTION, &pSArray, &pFF0Array, "sed coefficient [S]", "frictional ratio"},
    {S_D_2dDISTRIBUTION, &pSArray, &pDArray, "sed coefficient [S]",
     "diffusion coefficient [m^2/sec]"},
    {s_M_2dDISTRIBUTION, &pSArray, &pMArray, "sed coefficient [S]", "molar mass [Da]"},
    {Rh_FF_2dDISTRIBUTION, &pRhArray, &pFF0Array, "Rh (m)", "frictional ratio"},
    {M_Rh_2dDISTRIBUTION, &pMArray, &pRhArray, "molar mass [Da]", "Rh (m)"},
    {Rh_M_2dDISTRIBUTION, &pRhArray, &pMArray, "Rh (m)", "molar mass [Da]"},
    {S_Rh_2dDISTRIBUTION, &pSArray, &pRhArray, "sed coefficient [S]", "Rh [m]"},
};

const Kind* KindOf(DISTRIBUTIONPLOTTYPE k) {
  for (const Kind& kind : kKinds)
    if (kind.kind == k) return &kind;
  // S_DISTRIB, for example, has no row here, so callers must test for null.
  return nullptr;
}

bool GridExists() { return pSArray && pDistributionArray && DistributionGridPoints() > 0; }

// A new plot in the distribution frame, the experiment plots shrunk beside it.
void NewPlot() {
  // The pointers are overwritten below, so the old objects must go first.
  FreeContiPlot();
  pContiMPlot = new CWINPlot();
  ShrinkExperimentPlotsForDistribution();
  pContiMPlot->SetFrame(CONTINFRAMETOP, CONTINFRAMELEFT, CONTINFRAMEBOTTOM, CONTINFRAMERIGHT);
  pMasses = new CVector();
  pWeights = new CVector();
}

}  // namespace

void AllocateContiPlot() {
  if (!GridExists()) return;
  NewPlot();
  DistributionPlotType = S_DISTRIB;
  const unsigned n = unsigned(DistributionGridPoints());
  pMasses->UseNRCArray(pSArray, n, 1);
  pWeights->UseNRCArray(pDistributionArray, n, 1);
  pDistribution = new CCurve(pMasses, pWeights);
  pContiMPlot->AddCurve(pDistribution);
  pContiMPlot->SetXLabel("sed coefficient [S]");
  pContiMPlot->SetYLabel("c(s)");
  pContiMPlot->AbszissaFromZero = 1;
  pContiMPlot->WITHLINE = 1;
  // Discrete grid points are separate species, so no line joins them.
  if (bDiscreteDistribution) {
    pContiMPlot->SetSymbol(0, CIRCLEDROP);
    pContiMPlot->NoLine();
  }
}

bool Allocate2dPlot() {
  if (!GridExists()) return false;
  NewPlot();
  const int n = DistributionGridPoints();
  if (const Kind* k = KindOf(DistributionPlotType); k && *k->x && *k->y) {
    pMasses->UseNRCArray(*k->x, unsigned(n), 1);
    pWeights->UseNRCArray(*k->y, unsigned(n), 1);
    pContiMPlot->SetXLabel(k->xlabel);
    pContiMPlot->SetYLabel(k->ylabel);
  }
  pDistribution = new CCurve(pMasses, pWeights);
  pContiMPlot->AddCurve(pDistribution);
  // The third quantity, the weight of each grid point, appears as the colour of its mark.
  pContiMPlot->AddColorDensity(0, pDistributionArray, 1, n, false);
  pContiMPlot->SetSymbol(0, SOLIDSQUARE);
  if (SymbolSize2d >= 0) pContiMPlot->SetSymbolSize(SymbolSize2d);
  // A static member, shared by all plots; it follows the mark size, so it is set after
  // SetSymbolSize. A size of 5 gives floor(7.5) = 7.
  CWINPlot::ErrorBarCaption = int(std::floor(1.5 * pContiMPlot->GetSymbolSize()));
  pContiMPlot->AbszissaNotZero();
  pContiMPlot->NoLine();
  return true;
}

void Change2dPlot() {
  if (!GridExists()) return;
  FreeContiPlot();
  // NewPlot shrinks the experiment plots again, so they are first brought back to full size.
  ExpandExperimentPlots();
  // A one-dimensional result keeps its curve over s (the axes apply to two-dimensional ones).
  if (TwoDimensionalDistribution())
    Allocate2dPlot();
  else
    AllocateContiPlot();
}

bool TwoDimensionalDistribution() {
  return b2dDistSFFAnalysis || b2dDistMFFAnalysis || b2dDistSRAnalysis;
}

void FreeContiPlot() {
  // Users go before what they use: plot, curve, then vectors. Deleting null does nothing, so
  // repeated calls are harmless.
  delete pContiMPlot;
  delete pDistribution;
  delete pMasses;
  delete pWeights;
  pContiMPlot = nullptr;
  pDistribution = nullptr;
  pMasses = pWeights = nullptr;
}

platform::MetafileHandle GetContiDistributionMetaFile() {
  if (!pContiMPlot) return nullptr;
  pContiMPlot->SetFullRange();
  pContiMPlot->MakeMetaFile();
  return pContiMPlot->GetHMetaFile();
}
