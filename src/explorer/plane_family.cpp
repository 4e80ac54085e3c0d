// The families of equilibrium paths on the concentration plane: for a multi-speed equilibrium
// experiment and a loading point, the path that each scan's radial profile of the total
// concentrations of A and B traces through the plane, from the first to the last fitted point
// (meniscus side to bottom side). Each scan is evaluated twice with unit extinction of one
// component (A: 1, 0; B: 0, 1) and path length 1, so that its fitted values are the molar totals.
//
// Rules of the families, with their reasons:
// - Both families are evaluated on a working experiment outside the experiment set (100 radii a
//   scan over the cell), never in its last slot nor on the loaded experiment itself: a full set
//   still gets its family, and the loaded experiment keeps its fit, residuals and noise terms.
// - The working experiment fits no baseline, noise or concentrations (on its dummy data those
//   would replace the totals), has no concentration factor and asks nothing about its limits.
// - A picked point is a loading concentration: its family is evaluated with mass conservation.
// - A path whose totals are not all positive and finite (a refused evaluation) is left empty.
#include <cmath>
#include <vector>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/plane_isotherm.h"
#include "massaction/state.h"
#include "model/state.h"

namespace {

constexpr int kFamilyRadii = 100;  // radii of each scan of the working experiment

using Paths = std::vector<std::vector<float>>;  // [1..scans][1..points], log10 M; entry 0 empty

// A working multi-speed equilibrium experiment with the settings of `from`, its scans' rotor
// speeds and temperatures taken from `headers` (nscans scans); false when it cannot be made.
bool MakeWorkingExperiment(CExperiment* from, const XLAPARAMETER* headers, int nscans,
                           CExperiment& work) {
  if (!from || !headers || nscans < 1) return false;
  CopyXpParametersButNoDataNoPlots(from, &work);
  work.DataType = ABSORBANCE;
  work.ExperimentType = MULTISEDEQ;
  if (!work.CreateDummyDataStructures(nscans, kFamilyRadii, nullptr, nullptr, nullptr) ||
      !work.pAllParams || work.NFILES != nscans)
    return false;
  for (int i = 1; i <= nscans; ++i) {
    work.pAllParams[i].Omega = headers[i].Omega;
    work.pAllParams[i].Temperature = headers[i].Temperature;
  }
  work.bIsActive = true;
  work.Pathlength = 1;
  work.xConcentrationFactor = 1;
  work.xBaseline = 0;
  work.blocalAutoVaryBaseline = work.blocalFitTimeIndepNoise = work.blocalFitRINoise = false;
  work.bCorrectRotorStretchTI = false;
  work.bMenBotConstraintWarned = true;
  work.bBufferStandardConditionsWarned = true;
  work.MakeCommonData();
  work.SetFitLeftLimIndices();
  work.SetFitRightLimIndices();
  return true;
}

// One evaluation with extinction (eA, eB, eC); the log10 fitted values of every scan's fit range.
void EvaluateComponent(platform::AppWindow* w, CExperiment& work, float eA, float eB, float eC,
                       Paths& paths) {
  work.xExtinctionCoeffA = eA;
  work.xExtinctionCoeffB = eB;
  work.xExtinctionCoeffC = eC;
  work.RunSedimentation(w);
  paths.assign(size_t(work.NFILES) + 1, {});
  for (int i = 1; i <= work.NFILES; ++i) {
    if (!work.ppAFit || !work.ppAFit[i] || !work.pFitLeftLimInd || !work.pFitRightLimInd) continue;
    const int lo = work.pFitLeftLimInd[i], hi = work.pFitRightLimInd[i];
    if (lo < 1 || hi > work.NDAT[i] || hi < lo) continue;
    std::vector<float> p(size_t(hi - lo) + 2, 0.0f);
    bool usable = true;
    for (int j = lo; j <= hi && usable; ++j) {
      const float v = work.ppAFit[i][j];
      usable = std::isfinite(v) && v > 0;
      if (usable) p[size_t(j - lo) + 1] = std::log10(v);
    }
    if (usable) paths[size_t(i)] = std::move(p);
  }
}

// The family of the working experiment into (size, points, A, B) and, when given, C.
void EvaluateFamily(platform::AppWindow* w, CExperiment& work, int& size, std::vector<int>& points,
                    Paths& A, Paths& B, Paths* C = nullptr) {
  const bool output = bSimulationOutput, autoConc = bAutoVaryConc;
  bSimulationOutput = false;
  bAutoVaryConc = false;
  EvaluateComponent(w, work, 1, 0, 0, A);
  EvaluateComponent(w, work, 0, 1, 0, B);
  if (C) EvaluateComponent(w, work, 0, 0, 1, *C);
  bSimulationOutput = output;
  bAutoVaryConc = autoConc;
  size = work.NFILES;
  points.assign(size_t(size) + 1, 0);
  for (int i = 1; i <= size; ++i) {
    const size_t n = A[size_t(i)].size();
    if (n < 2 || n != B[size_t(i)].size() || (C && n != (*C)[size_t(i)].size())) {
      A[size_t(i)].clear();
      B[size_t(i)].clear();
      if (C) (*C)[size_t(i)].clear();
      continue;
    }
    points[size_t(i)] = int(n) - 1;
  }
}

}  // namespace

void CXConcPlaneIsotherm::FreeIsoTrajFamilyData() {
  ntrIsoPointFamilySize = 0;
  ntrIsoPointsFamily.clear();
  ppAIsoTrajFamily.clear();
  ppBIsoTrajFamily.clear();
}

void CXConcPlaneIsotherm::FreeIsoTrajFamilyXPData() {
  ntrIsoPointFamilyXPSize = 0;
  ntrIsoPointsFamilyXP.clear();
  ppAIsoTrajFamilyXP.clear();
  ppBIsoTrajFamilyXP.clear();
}

void CXConcPlaneIsotherm::MakePickedFamily(platform::AppWindow* w, float cC,
                                           std::vector<std::vector<float>>* pathsC) {
  FreeIsoTrajFamilyData();
  if (pathsC) pathsC->clear();
  if (!bSEPickTrajectories || !pIsoTemplateXP) return;
  CExperiment work;
  if (!MakeWorkingExperiment(pIsoTemplateXP, pIsoTemplateXP->pAllParams, pIsoTemplateXP->NFILES,
                             work))
    return;
  work.pLocalConcentrations[1] = std::pow(10.0f, AIsoTrajMarker);
  work.pLocalConcentrations[2] = std::pow(10.0f, BIsoTrajMarker);
  work.pLocalConcentrations[3] = cC;
  const bool conservation = bSedEqMassConservation;
  bSedEqMassConservation = true;
  EvaluateFamily(w, work, ntrIsoPointFamilySize, ntrIsoPointsFamily, ppAIsoTrajFamily,
                 ppBIsoTrajFamily, pathsC);
  bSedEqMassConservation = conservation;
}

void CXConcPlaneIsotherm::MakeExperimentFamily(platform::AppWindow* w, CExperiment* x) {
  FreeIsoTrajFamilyXPData();
  if (!bSEPickTrajectories || !x || x->ExperimentType != MULTISEDEQ) return;
  CExperiment work;
  if (!MakeWorkingExperiment(x, x->pAllParams, x->NFILES, work)) return;
  for (int k = 1; k <= 3 && x->pLocalConcentrations; ++k)
    work.pLocalConcentrations[k] = x->pLocalConcentrations[k];
  for (int i = 1; i <= work.NFILES && x->ppMultiLocalConcentrations; ++i)
    for (int k = 1; k <= 3 && x->ppMultiLocalConcentrations[i]; ++k)
      work.ppMultiLocalConcentrations[i][k] = x->ppMultiLocalConcentrations[i][k];
  EvaluateFamily(w, work, ntrIsoPointFamilyXPSize, ntrIsoPointsFamilyXP, ppAIsoTrajFamilyXP,
                 ppBIsoTrajFamilyXP);
}
