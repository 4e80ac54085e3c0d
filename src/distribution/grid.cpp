// The distribution grid and the mapping of the active experiments.
#include "distribution/grid.h"
#include "distribution/conti_plot.h"

#include "distribution/grid_2d.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"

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

void ContinuousSTable(int n) {
  for (int i = 1; i <= n; ++i) {
    // Equidistant in s, single precision.
    pSArray[i] = i == 1 ? Smin
                        : (Smax - Smin) * static_cast<float>(i - 1) / static_cast<float>(n - 1) +
                              Smin;
    pMArray[i] = CalculateS20andff0ToM(pSArray[i], PriorFrictionalRatio);
    pFF0Array[i] = PriorFrictionalRatio;
    DFromSM(i);
    pDistributionArray[i] = 0;
  }
}

void SFFTable(int n) {
  Calculate2dGrid(pSArray, nullptr, pFF0Array, n);
  for (int i = 1; i <= n; ++i) {
    pMArray[i] = CalculateS20andff0ToM(pSArray[i], pFF0Array[i]);
    DFromSM(i);
    pDistributionArray[i] = 0;
  }
}

void SRTable(int n) {
  constexpr float kNanometre = 1e-9f;
  Calculate2dGrid(pSArray, nullptr, pRhArray, n);
  for (int i = 1; i <= n; ++i) {
    pRhArray[i] *= kNanometre;
    pDArray[i] = CalculateRh20toD20(pRhArray[i]);
    pMArray[i] = SvedbergEqS20D20toM(pSArray[i], pDArray[i] / kSvedbergDUnit);
    pFF0Array[i] = CalculateAnHydrousFrictionalRatio20(pMArray[i], pSArray[i]);
    pDistributionArray[i] = 0;
  }
}

void MFFTable(int n) {
  Calculate2dGrid(nullptr, pMArray, pFF0Array, n);
  for (int i = 1; i <= n; ++i) {
    pSArray[i] = CalculateM20andff0ToS20(pMArray[i], pFF0Array[i]);
    DFromSM(i);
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
  const int n = nDistribSpecies < allocatedPoints ? nDistribSpecies : allocatedPoints;
  if (!bDistributionDataAllocated || n < 1) return;
  if (bGenerateContiSed) return;
  if (bDiscreteDistribution) return DiscreteTable(n);
  if (bContinuousSDistribution) return ContinuousSTable(n);
  if (b2dDistSFFAnalysis) return SFFTable(n);
  if (b2dDistSRAnalysis) return SRTable(n);
  if (b2dDistMFFAnalysis) return MFFTable(n);
  NeutralTable(n);
}

int Read_nSpeciesfor_GenerateDContiSed() { return 100; }

bool AllocateDistributionData() {
  if (bDistributionDataAllocated || bDistributionPlotArraysAllocated) FreeDistributionData();
  const int n = nDistribSpecies < 1 ? 1 : nDistribSpecies;
  for (float** a : kGridArrays) *a = vector(1, n);
  allocatedPoints = n;
  bDistributionPlotArraysAllocated = true;
  bDistributionDataAllocated = true;
  // A one-dimensional model draws its curve over s whatever axes an earlier two-dimensional
  // model chose (mended fault: after a two-dimensional model c(s) was drawn as marks over s and
  // f/f0, without an amplitude scale).
  if (!TwoDimensionalDistribution()) {
    AllocateContiPlot();
    return true;
  }
  switch (DistributionPlotType) {
    case M_FF_2dDISTRIBUTION: case S_FF_2dDISTRIBUTION: case S_D_2dDISTRIBUTION:
    case s_M_2dDISTRIBUTION: case Rh_FF_2dDISTRIBUTION: case S_Rh_2dDISTRIBUTION:
      Allocate2dPlot();
      break;
    default:
      AllocateContiPlot();
  }
  return true;
}

int DistributionGridPoints() {
  return nDistribSpecies < allocatedPoints ? nDistribSpecies : allocatedPoints;
}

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
