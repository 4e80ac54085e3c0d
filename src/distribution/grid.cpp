// The distribution grid and the mapping of the active experiments.
#include "distribution/grid.h"
#include "distribution/conti_plot.h"

#include "distribution/grid_2d.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"
#include "numeric/printf_text.h"

bool bDistributionDataAllocated = false;
float *pSArray = nullptr, *pDArray = nullptr, *pMArray = nullptr, *pFF0Array = nullptr,
      *pRhArray = nullptr, *pDistributionArray = nullptr;

namespace {

// The grid arrays and the size they were allocated with.
float** const kGridArrays[] = {&pSArray, &pDArray, &pMArray, &pFF0Array, &pRhArray,
                               &pDistributionArray};
int allocatedPoints = 0;

// The Svedberg relations work in 1e-7 cm²/s, the grid in cm²/s.
constexpr float kSvedbergDUnit = 1e-7f;

// D and Rh of grid point k from its s and M.
void DFromSM(int k) {
  pDArray[k] = kSvedbergDUnit * SvedbergEqS20MtoD20(pSArray[k], pMArray[k]);
  pRhArray[k] = CalculateD20toRh20(pDArray[k]);
}

void DiscreteTable(int n) {
  int k = 0;
  for (int i = 1; i <= NMAXCOMPONENTS && k < n; ++i) {
    if (piComponentExist[i] == 0) continue;
    ++k;
    pSArray[k] = pfSed[i];
    pDistributionArray[k] = pfConcentration[i];
    if (bFitMandS) {
      pMArray[k] = pfDiffCoeff[i];
      pDArray[k] = kSvedbergDUnit * SvedbergEqS20MtoD20(pSArray[k], pMArray[k]);
    } else {
      pDArray[k] = kSvedbergDUnit * pfDiffCoeff[i];
      pMArray[k] = SvedbergEqS20D20toM(pSArray[k], pfDiffCoeff[i]);
    }
    pFF0Array[k] = CalculateHydratedFrictionalRatio20(pMArray[k], pSArray[k]);
    pRhArray[k] = CalculateD20toRh20(pDArray[k]);
  }
}

// Point i of n of the c(s) grid: equidistant in s from smin to smax, single precision.
float ContinuousS(int i, int n, float smin, float smax) {
  return i == 1 ? smin
                : (smax - smin) * static_cast<float>(i - 1) / static_cast<float>(n - 1) + smin;
}

void ContinuousSTable(int n) {
  for (int i = 1; i <= n; ++i) {
    pSArray[i] = ContinuousS(i, n, Smin, Smax);
    pMArray[i] = CalculateS20andff0ToM(pSArray[i], PriorFrictionalRatio);
    pFF0Array[i] = PriorFrictionalRatio;
    DFromSM(i);
    pDistributionArray[i] = 0;
  }
}

// The s-f/f0, s-Rh and M-f/f0 tables, point by point from the grid's axis values.
void TwoDimensionalTable(int n) {
  Calculate2dGrid(pSArray, pMArray, pFF0Array, n);
  for (int i = 1; i <= n; ++i) {
    const GridPointValues p =
        TwoDimensionalGridPoint(b2dDistMFFAnalysis ? pMArray[i] : pSArray[i], pFF0Array[i]);
    pSArray[i] = p.s;
    pDArray[i] = p.D;
    pMArray[i] = p.M;
    pFF0Array[i] = p.ff0;
    pRhArray[i] = p.Rh;
    pDistributionArray[i] = 0;
  }
}

void NeutralTable(int n) {
  for (int i = 1; i <= n; ++i) {
    pSArray[i] = pDArray[i] = pMArray[i] = pFF0Array[i] = pRhArray[i] = 1.0f;
    pDistributionArray[i] = 0;
  }
}

}  // namespace

bool MapActiveExperiments() {
  iMappedMaxExp = 0;
  for (int slot = 1; slot <= iMaxExp; ++slot) {
    CExperiment* x = ExperimentInSlot(slot);
    if (!x || !x->bIsActive || slot >= static_cast<int>(ppMappedExperiments.size())) continue;
    ppMappedExperiments[++iMappedMaxExp] = x;
  }
  return iMappedMaxExp > 0;
}

void MakeParameterDistributionTable() {
  // The arrays hold the points they were allocated for.
  const int n = allocatedPoints;
  if (!bDistributionDataAllocated || n < 1) return;
  if (bGenerateContiSed) return;
  if (bDiscreteDistribution) return DiscreteTable(n);
  if (bContinuousSDistribution) return ContinuousSTable(n);
  if (b2dDistSFFAnalysis || b2dDistSRAnalysis || b2dDistMFFAnalysis) return TwoDimensionalTable(n);
  NeutralTable(n);
}

int Read_nSpeciesfor_GenerateDContiSed() { return 100; }

namespace {

// The plot of the grid arrays for the model in force. A one-dimensional model draws its curve
// over s whatever axes an earlier two-dimensional model chose; with those axes c(s) would be
// drawn as marks over s and f/f0, without an amplitude scale.
void MakeDistributionPlot() {
  if (!TwoDimensionalDistribution()) return AllocateContiPlot();
  switch (DistributionPlotType) {
    case M_FF_2dDISTRIBUTION: case S_FF_2dDISTRIBUTION: case S_D_2dDISTRIBUTION:
    case s_M_2dDISTRIBUTION: case Rh_FF_2dDISTRIBUTION: case S_Rh_2dDISTRIBUTION:
      Allocate2dPlot();
      break;
    default:
      AllocateContiPlot();
  }
}

}  // namespace

bool AllocateDistributionData() {
  if (bDistributionDataAllocated || bDistributionPlotArraysAllocated) FreeDistributionData();
  const int n = nDistribSpecies < 1 ? 1 : nDistribSpecies;
  for (float** a : kGridArrays) *a = vector(1, n);
  allocatedPoints = n;
  bDistributionPlotArraysAllocated = true;
  bDistributionDataAllocated = true;
  MakeDistributionPlot();
  return true;
}

EarlierDistributionGrid::EarlierDistributionGrid()
    : points_(allocatedPoints), held_(bDistributionDataAllocated) {
  FreeContiPlot();  // it views the arrays
  for (size_t i = 0; i < arrays_.size(); ++i) {
    arrays_[i] = *kGridArrays[i];
    *kGridArrays[i] = nullptr;
  }
  allocatedPoints = 0;
  bDistributionPlotArraysAllocated = bDistributionDataAllocated = false;
}

EarlierDistributionGrid::~EarlierDistributionGrid() {
  if (replaced_) {
    if (points_ > 0)
      for (float* a : arrays_) free_vector(a, 1, points_);
    return;
  }
  ReleaseDistributionGrid();
  for (size_t i = 0; i < arrays_.size(); ++i) *kGridArrays[i] = arrays_[i];
  allocatedPoints = points_;
  bDistributionPlotArraysAllocated = bDistributionDataAllocated = held_;
  if (held_)
    MakeDistributionPlot();
  else
    ExpandExperimentPlots();
}

std::string ContinuousGridCoincidence(int n, float smin, float smax) {
  for (int i = 2; i <= n; ++i)
    if (!(ContinuousS(i, n, smin, smax) > ContinuousS(i - 1, n, smin, smax)))
      return PrintfText("the %d grid points from %.7g to %.7g S do not all differ in single "
                        "precision (some would be one species twice): widen the range or take "
                        "fewer points",
                        n, double(smin), double(smax));
  return "";
}

GridPointValues TwoDimensionalGridPoint(float first, float y) {
  GridPointValues p;
  if (b2dDistSRAnalysis) {
    constexpr float kNanometre = 1e-9f;
    p.s = first;
    p.Rh = y * kNanometre;
    p.D = CalculateRh20toD20(p.Rh);
    p.M = SvedbergEqS20D20toM(p.s, p.D / kSvedbergDUnit);
    p.ff0 = CalculateAnHydrousFrictionalRatio20(p.M, p.s);
    return p;
  }
  p.ff0 = y;
  if (b2dDistMFFAnalysis) {
    p.M = first;
    p.s = CalculateM20andff0ToS20(p.M, p.ff0);
  } else {
    p.s = first;
    p.M = CalculateS20andff0ToM(p.s, p.ff0);
  }
  p.D = kSvedbergDUnit * SvedbergEqS20MtoD20(p.s, p.M);
  p.Rh = CalculateD20toRh20(p.D);
  return p;
}

int DistributionGridPoints() { return allocatedPoints; }

void ReleaseDistributionGrid() {
  FreeContiPlot();  // it views the arrays
  if (allocatedPoints > 0)
    for (float** a : kGridArrays) free_vector(*a, 1, allocatedPoints);
  for (float** a : kGridArrays) *a = nullptr;
  allocatedPoints = 0;
  bDistributionPlotArraysAllocated = false;
  bDistributionDataAllocated = false;
}

void FreeDistributionData() {
  ReleaseDistributionGrid();
  ExpandExperimentPlots();
  bDistributionDataAllocated = false;
}
