// Normal equations of the hybrid continuous/discrete distributions: the algebra of the
// continuous distributions (evaluation/normal_equation_rows.h) on the hybrid storage, with an
// update mode over the flagged species, the experiment weights of the global model, and the
// partial-boundary builders and alternation steps for TI with RI.
//
// As in the continuous builders, nothing is centred in place and the rows may be spread over worker
// threads; the experiments of the global run can be built, and their fits made, together on one run
// of the workers (the same bits). Without fitted points a weight's W/n term and a step's residual
// are 0, as nothing can be divided by the count. The partial-boundary steps subtract the averages
// at every point of the fitted ranges.
#include "evaluation/hybrid_normal_equations.h"

#include <cmath>
#include <vector>

#include "distribution/state.h"
#include "evaluation/normal_equation_rows.h"
#include "experiment/experiment.h"
#include "experiment/experiment_weight.h"
#include "model/state.h"
#include "numeric/nnls.h"

namespace {

using noise::Range;
using noise::Region;

// Builds the least-squares equations for the species amplitudes of an experiment, eliminating
// baseline or noise by centring, and turns solved amplitudes into fits. Each builder points the
// shared ne routines at the experiment's arrays through Hybrid, makes the averages it needs, then
// hands a centring plan to SinkRows, which builds the rows or queues them. A full build must come
// before an update, which reuses the data averages. Partial-boundary TI with RI is instead solved
// by two alternating steps, each reading the noise the other wrote. Storage not sized for the
// current species list makes these functions return without work.
bool Ready(const CExperiment& x) {
  return nMCDlist > 0 && x.hMCDArrays && x.hMCDNormalEquations && x.MCDLammFitnmws == nMCDlist &&
         x.MCDNormalEquationnmws == nMCDlist && x.ppACommonGridAbs;
}

// A set of pointers into the experiment's own storage, so results land there directly. Call it
// after Ready, because M is taken from nMCDlist and the arrays must have that size.
ne::Arrays Hybrid(CExperiment& x, bool update, bool weighted = true) {
  ne::Arrays a;
  a.M = nMCDlist;
  a.L = x.pppAMCDLammFitData;
  a.A = x.MCDppNormalEquationsMatrix;
  a.b = x.MCDpNormalEquationsInhomo;
  a.Y = &x.MCDNormalEquationSumSquareData;
  a.scanAvg = x.ppAMCDLammFitScanAverage;
  a.radAvg = x.ppAMCDLammFitRadAverage;
  a.grandAvg = x.pMCDLammScanRadAverages;
  a.dataScanAvg = x.pNEMCDScanAvgData;
  a.dataRadAvg = x.pNEMCDRadAvgData;
  a.dataGrand = &x.NEMCDScanRadAvgData;
  // A null mask stands for a full build; otherwise MCDupdate selects the species to recompute.
  a.update = update ? x.MCDupdate : nullptr;
  a.weight = (weighted && x.bMCDNormalEquationWeighted) ? x.dMCDNEWeightSquare : 1.0;
  return a;
}

// Where the rows of a build go: built at once (null) or kept for a joint build.
using Sink = std::vector<ne::RowJob>*;

// With a sink, the rows do not exist until the queued jobs are run, so nothing may read the matrix
// before then. The averages are already made by the caller at that point.
void SinkRows(CExperiment& x, const ne::Arrays& a, const ne::CentringPlan& plan, Sink sink) {
  if (sink) sink->push_back({&x, a, plan});
  else ne::BuildRows(x, a, plan);
}

void Plain(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  x.MCDNEntot = ne::RegionCount(x, Region::Fitted);
  SinkRows(x, Hybrid(x, update), {}, sink);
}

void Baseline(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  const ne::Arrays a = Hybrid(x, update);
  // The data sum and the point count do not depend on the species, so an update leaves both as the
  // full build set them.
  if (update) {
    ne::GrandAverages(x, a, Region::Fitted, false);
  } else {
    x.MCDNormalEquationSumData = 0;
    ne::GrandAverages(x, a, Region::Fitted, true, &x.MCDNormalEquationSumData, &x.MCDNEntot);
  }
  ne::CentringPlan plan;
  plan.grand = true;
  // Centring on one mean subtracts n times the product of the means. For the values 1 and 3 the
  // sum of squares is 10, n times the squared mean is 2 * 4 = 8, and the centred sum is 2.
  plan.grandSign = -1;
  SinkRows(x, a, plan, sink);
}

void TimeInvariant(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  const ne::Arrays a = Hybrid(x, update);
  ne::RadialAverages(x, a, false, !update);
  x.MCDNEntot = ne::RegionCount(x, Region::Fitted);
  ne::CentringPlan plan;
  // The rows are restricted to the common region, whereas PartialTI leaves the region of its plan
  // at the default and asks for partial-boundary radial averages.
  plan.region = Region::Common;
  plan.grid = true;
  SinkRows(x, a, plan, sink);
}

void RadiallyInvariant(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  const ne::Arrays a = Hybrid(x, update);
  ne::ScanAverages(x, a, Region::Fitted, !update);
  x.MCDNEntot = ne::RegionCount(x, Region::Fitted);
  ne::CentringPlan plan;
  plan.scan = true;
  SinkRows(x, a, plan, sink);
}

void BothNoises(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  const ne::Arrays a = Hybrid(x, update);
  ne::RadialAverages(x, a, false, !update);
  // The scan averages use the common region here, not the fitted one as in RadiallyInvariant:
  // removing scan and radial means in closed form needs every scan to cover the same grid points.
  ne::ScanAverages(x, a, Region::Common, !update);
  if (update) {
    ne::GrandAverages(x, a, Region::Common, false);
  } else {
    x.MCDNormalEquationSumData = 0;
    ne::GrandAverages(x, a, Region::Common, true, &x.MCDNormalEquationSumData, &x.MCDNEntot);
  }
  ne::CentringPlan plan;
  plan.region = Region::Common;
  plan.scan = plan.grid = plan.grand = true;
  // Subtracting both the scan and the radial terms removes the grand mean twice, so it is added
  // back once. For scans (1, 2) and (3, 4): 30 - 29 - 26 + 25 = 0, as scan and radial offsets
  // alone describe these data.
  plan.grandSign = +1;
  SinkRows(x, a, plan, sink);
}

void PartialTI(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  // The false argument fixes the weight at 1, even while the experiment's weighting is switched
  // on.
  const ne::Arrays a = Hybrid(x, update, false);
  if (!update) x.MCDNEntot = ne::RegionCount(x, Region::Fitted);
  ne::RadialAverages(x, a, true, !update);
  ne::CentringPlan plan;
  plan.grid = true;
  SinkRows(x, a, plan, sink);
}

void PartialTIRI(CExperiment& x, bool update, Sink sink = nullptr) {
  if (!Ready(x)) return;
  ne::Arrays a = Hybrid(x, update, false);
  // The right-hand side depends on the noise being held, so PBMCDIterStepGivenTI and
  // PBMCDIterStepGivenRI compute it anew on each step; only the matrices are built here.
  a.b = nullptr;
  a.Y = nullptr;
  ne::ScanAverages(x, a, Region::Fitted, !update);
  ne::CentringPlan scan;
  scan.scan = true;
  SinkRows(x, a, scan, sink);
  ne::RadialAverages(x, a, true, !update);
  // Redirects the second set of rows to the other matrix. The scan-centred matrix belongs to the
  // step with TI held, the radially centred one to the step with RI held.
  a.A = x.MCDppNormalEquationsMatrix2;
  ne::CentringPlan grid;
  grid.grid = true;
  SinkRows(x, a, grid, sink);
}

}  // namespace

void MCDMakeNormalEquations(CExperiment& x) { Plain(x, false); }
void MCDMakeNormalEquationsWithBaseline(CExperiment& x) { Baseline(x, false); }
void MCDMakeNormalEquationWithTI(CExperiment& x) {
  if (x.bPartialBoundaryFit) return PBMCDMakeNormalEquationWithTI(x);
  TimeInvariant(x, false);
}
void MCDMakeNormalEquationWithRI(CExperiment& x) { RadiallyInvariant(x, false); }
void MCDMakeNormalEquationWithTIRI(CExperiment& x) {
  if (x.bPartialBoundaryFit) return PBMCDMakeNormalEquationWithTIRI(x);
  BothNoises(x, false);
}

void MCDUpdateNormalEquations(CExperiment& x) { Plain(x, true); }
// A count of 0 gives no sign of an earlier full build whose averages could be reused, so the
// equations are built in full.
void MCDUpdateNormalEquationsWithBaseline(CExperiment& x) { Baseline(x, x.MCDNEntot != 0); }
void MCDUpdateNormalEquationWithTI(CExperiment& x) {
  if (x.bPartialBoundaryFit) return PBMCDUpdateNormalEquationWithTI(x);
  TimeInvariant(x, true);
}
void MCDUpdateNormalEquationWithRI(CExperiment& x) { RadiallyInvariant(x, true); }
void MCDUpdateNormalEquationWithTIRI(CExperiment& x) {
  // Tested before the partial-boundary branch, so a count of 0 leads to a full build in either
  // case.
  if (x.MCDNEntot == 0) return MCDMakeNormalEquationWithTIRI(x);
  if (x.bPartialBoundaryFit) return PBMCDUpdateNormalEquationWithTIRI(x);
  BothNoises(x, true);
}

namespace {

// The builder the noise switches choose, as the Make and Update functions above.
void BuildChosen(CExperiment& x, bool full, Sink sink) {
  // The order of the tests is the precedence. The baseline switch counts only without TI and RI,
  // since either noise term already absorbs a constant offset.
  const bool ti = x.blocalFitTimeIndepNoise, ri = x.blocalFitRINoise;
  const bool partial = x.bPartialBoundaryFit;
  if (ti && ri) {
    const bool update = !full && x.MCDNEntot != 0;
    return partial ? PartialTIRI(x, update, sink) : BothNoises(x, update, sink);
  }
  if (ti) return partial ? PartialTI(x, !full, sink) : TimeInvariant(x, !full, sink);
  if (ri) return RadiallyInvariant(x, !full, sink);
  if (x.blocalAutoVaryBaseline) return Baseline(x, !full && x.MCDNEntot != 0, sink);
  return Plain(x, !full, sink);
}

}  // namespace

void MCDBuildNormalEquations(CExperiment& x, bool full) { BuildChosen(x, full, nullptr); }

void MCDBuildNormalEquations(const std::vector<std::pair<CExperiment*, bool>>& builds) {
  std::vector<ne::RowJob> jobs;
  // The averages are made in this loop, one experiment after another; only the rows are pooled. An
  // experiment with partial-boundary TI and RI adds two jobs.
  for (const auto& [x, full] : builds) BuildChosen(*x, full, &jobs);
  ne::BuildRowsTogether(jobs);
}

void PBMCDMakeNormalEquationWithTI(CExperiment& x) { PartialTI(x, false); }
void PBMCDUpdateNormalEquationWithTI(CExperiment& x) { PartialTI(x, true); }
void PBMCDMakeNormalEquationWithTIRI(CExperiment& x) { PartialTIRI(x, false); }
void PBMCDUpdateNormalEquationWithTIRI(CExperiment& x) { PartialTIRI(x, true); }

namespace {

// Non-negative amplitudes from b and the given solver matrix; all 0 when the solver fails.
void SolveHybridAmplitudes(CExperiment& x, double** alpha) {
  const int M = nMCDlist;
  // Reads the right-hand side that the calling step has just filled, and overwrites the amplitudes
  // of the previous step.
  if (!CholNNLS(M, x.MCDNNLSpset, x.MCDpNormalEquationsSolution, x.MCDNNLSgradient,
                x.MCDpNormalEquationsInhomo, alpha, x.MCDNNLStestb, x.MCDNNLStestmatrix,
                x.MCDNNLStestsol, x.MCDNNLScholsol, x.MCDNNLScholdiag, nullptr, nullptr))
    for (int p = 1; p <= M; ++p) x.MCDpNormalEquationsSolution[p] = 0;
}

// Root-mean-square residual over the partial-boundary points, divided by K (0 when K is 0).
double PartialResidual(const CExperiment& x, double K) {
  const int M = nMCDlist;
  const double* c = x.MCDpNormalEquationsSolution;
  double Q = 0;
  // Goes by grid point, then over the positions in time order that count there; CTIMEORDER turns a
  // position into a scan number.
  for (int i = 1; i <= x.nCommonGrid; ++i) {
    const Range pos = noise::Positions(x, i);
    for (int j = pos.lo; j <= pos.hi; ++j) {
      const int f = x.CTIMEORDER[j];
      double r = static_cast<double>(x.ppACommonGridAbs[f][i]) - x.pCommonRIBaseline[f] -
                 x.pCommonTIBaseline[i];
      for (int p = 1; p <= M; ++p) r -= c[p] * x.pppAMCDLammFitData[p][f][i];
      Q += r * r;
    }
  }
  return K > 0 ? std::sqrt(Q / K) : 0.0;
}

}  // namespace

// With TI fixed, the best RI of a scan is the scan mean of data minus TI minus the signals.
// Putting that into the least-squares problem leaves only the amplitudes, solved from scan-centred
// values; RI then follows from them.
double PBMCDIterStepGivenTI(CExperiment& x) {
  if (!Ready(x)) return 0;
  const int M = nMCDlist, S = x.NFILES;
  const float* TI = x.pCommonTIBaseline;
  double K = 0;
  for (int f = 1; f <= S; ++f) {
    const Range r = noise::ScanRange(x, f);
    double s = 0;
    for (int i = r.lo; i <= r.hi; ++i) s += TI[i];
    // A scan without points in its range gets an average of 0 instead of a division by 0.
    x.PBMCDNormalEquationTIScanAvgs[f] = r.empty() ? 0.0 : s / r.size();
    K += r.size();
  }
  for (int p = 1; p <= M; ++p) {
    double b = 0;
    for (int f = 1; f <= S; ++f) {
      const Range r = noise::ScanRange(x, f);
      // The scan mean of data minus TI. With data 5 and 7 and TI 1 at both points, the shift is 6
      // - 1 = 5 and the centred residuals are -1 and +1.
      const double shift = x.pNEMCDScanAvgData[f] - x.PBMCDNormalEquationTIScanAvgs[f];
      const double Tp = x.ppAMCDLammFitScanAverage[p][f];
      for (int i = r.lo; i <= r.hi; ++i)
        b += (x.ppACommonGridAbs[f][i] - shift - TI[i]) * (x.pppAMCDLammFitData[p][f][i] - Tp);
    }
    x.MCDpNormalEquationsInhomo[p] = b;
  }
  SolveHybridAmplitudes(x, x.MCDppAlphaNormalMatrix);
  for (int f = 1; f <= S; ++f) {
    // Must follow the solve, as it needs the new amplitudes. If the solver failed they are 0, and
    // RI becomes the mean of data minus TI.
    double s = x.pNEMCDScanAvgData[f] - x.PBMCDNormalEquationTIScanAvgs[f];
    for (int p = 1; p <= M; ++p)
      s -= x.MCDpNormalEquationsSolution[p] * x.ppAMCDLammFitScanAverage[p][f];
    x.pCommonRIBaseline[f] = static_cast<float>(s);
  }
  // Evaluated with the new RI and amplitudes and the TI that was held, so it measures the state
  // after this step.
  return PartialResidual(x, K);
}

// The mirror image of PBMCDIterStepGivenTI: RI is held, the means run over the scans at each grid
// point, and TI is recovered from the new amplitudes. It reads the stored RI, so that must be set
// beforehand.
double PBMCDIterStepGivenRI(CExperiment& x) {
  if (!Ready(x)) return 0;
  const int M = nMCDlist, S = x.NFILES, N = x.nCommonGrid;
  const float* RI = x.pCommonRIBaseline;
  double K = 0;
  for (int i = 1; i <= N; ++i) {
    const Range pos = noise::Positions(x, i);
    double s = 0;
    for (int j = pos.lo; j <= pos.hi; ++j) s += RI[x.CTIMEORDER[j]];
    x.PBMCDNormalEquationRIRadAvgs[i] = pos.empty() ? 0.0 : s / pos.size();
    // Counts the points by grid position, where the other step counts them by scan.
    K += pos.size();
  }
  for (int p = 1; p <= M; ++p) {
    double b = 0;
    const double* Rp = x.ppAMCDLammFitRadAverage[p];
    for (int f = 1; f <= S; ++f) {
      const Range r = noise::ScanRange(x, f);
      for (int i = r.lo; i <= r.hi; ++i)
        b += ((x.ppACommonGridAbs[f][i] - x.pNEMCDRadAvgData[i]) -
              (RI[f] - x.PBMCDNormalEquationRIRadAvgs[i])) *
             (x.pppAMCDLammFitData[p][f][i] - Rp[i]);
    }
    x.MCDpNormalEquationsInhomo[p] = b;
  }
  // Takes the second matrix, because the right-hand side above is centred by radial averages; the
  // first one is centred by scan.
  SolveHybridAmplitudes(x, x.MCDppAlphaNormalMatrix2);
  for (int i = 1; i <= N; ++i) {
    double s = x.pNEMCDRadAvgData[i] - x.PBMCDNormalEquationRIRadAvgs[i];
    for (int p = 1; p <= M; ++p)
      s -= x.MCDpNormalEquationsSolution[p] * x.ppAMCDLammFitRadAverage[p][i];
    x.pCommonTIBaseline[i] = static_cast<float>(s);
  }
  return PartialResidual(x, K);
}

void MCDCalculateAllWeights() {
  if (!ppAllExperiments) return;
  int nFirst = 0;
  bool first = true;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    const int n = x->nlocres;
    // The first active experiment sets the reference size whether or not it uses the scaling
    // itself. If it has 0 points, no experiment is scaled.
    if (first) nFirst = n;
    first = false;
    double w = ExperimentWeightForPoints(x->ExperimentalNoise, x->WeightExperiment, n);
    // Scales by size relative to the first active experiment: with 200 points there and 400 here,
    // the weight is halved.
    if (x->bMultiplyWeightSqrtNxN1 && n > 0 && nFirst > 0)
      w /= static_cast<double>(n) / static_cast<double>(nFirst);
    // Only stored here. Equations already built keep their old scale until the next build.
    x->dMCDNEWeightSquare = w;
    x->bMCDNormalEquationWeighted = true;
  }
}

void MCDSwitchOffAllWeights() {
  if (!ppAllExperiments) return;
  // Clears the switch but leaves dMCDNEWeightSquare in place; Hybrid then uses a weight of 1.
  // Inactive experiments keep their switch.
  for (int e = 1; e <= iMaxExp; ++e)
    if (ppAllExperiments[e] && ppAllExperiments[e]->bIsActive)
      ppAllExperiments[e]->bMCDNormalEquationWeighted = false;
}

namespace {

bool FitReady(const CExperiment& x) { return Ready(x) && x.ppAFit && x.pCommonDataGrid; }

ne::FitJob FitOf(CExperiment& x) {
  constexpr double kTICap = 100000;
  const bool both = x.blocalFitTimeIndepNoise && x.blocalFitRINoise;
  // The alternating steps have already stored RI and TI for this case, so the fit is told to keep
  // them instead of deriving them from the averages.
  const bool partial = both && x.bPartialBoundaryFit;
  return {&x, Hybrid(x, false), x.MCDpNormalEquationsSolution, partial, both && !partial ? kTICap : 0};
}

}  // namespace

void MCDCalculateppAFit(CExperiment& x) {
  if (!FitReady(x)) return;
  const ne::FitJob j = FitOf(x);
  ne::CalculateFit(x, j.a, j.c, j.keepNoise, j.tiCap);
}

void MCDCalculateppAFits(const std::vector<CExperiment*>& xs) {
  std::vector<ne::FitJob> jobs;
  for (CExperiment* x : xs)
    if (FitReady(*x)) jobs.push_back(FitOf(*x));
  ne::CalculateFits(jobs);
}

void SizeActiveHybridStorage() {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    // Run this before building: on a size mismatch Ready makes the builders return silently. The
    // two blocks are checked separately, as either can be out of date alone.
    if (x->MCDLammFitnmws != nMCDlist) {
      AllocateMCDLammFitData(x, nMCDlist, MCDnactivedisc, nMCDspecies1, nMCDspecies2, nMCDspecies3);
      // The new signal block holds zeros, so the species must be computed before it is of use.
      x->MCDCalculateNew = true;
    }
    if (x->MCDNormalEquationnmws != nMCDlist) {
      MCDAllocateNormalEquationData(x, nMCDlist);
      x->MCDCalculateNew = true;
    }
  }
}
