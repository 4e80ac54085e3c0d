// Sedimentation-equilibrium profile of the two-step isodesmic model and its cell-averaged mass
// balance. Per scan a species list (monomer, n-mer, growing oligomers) is sized for the largest
// local monomer of the column; under mass conservation the reference monomer is searched with
// the species' cell-average factors, and the list is recounted at the monomer found and the
// search repeated while the list grows. At each radius the oligomer series is summed in closed
// form: with the local monomer u, a = KA1·u^n and q = KA2·u^m,
//   Σ_{j=0..J} (n + j·m)·q^j = n/(1 − q) + m·q/(1 − q)² − q^(J+1)·[(n + (J+1)·m)/(1 − q) + m·q/(1 − q)²],
// with 1 − q formed from log q; where the cut tail is not small against the sum (q near or above
// 1) the terms are added one by one.
// The list is sized for the monomer at the column's extremes, not for the loading total (which
// would cut the series where the bottom needs it); bMCForIsotherm is cleared on entry and the
// data radii are added to, as every equilibrium profile does.
#include <algorithm>
#include <cmath>

#include "massaction/cell_average.h"
#include "massaction/isodesmic.h"
#include "massaction/sedeq_frame.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/state.h"
#include "model/state.h"

namespace {

constexpr double kIsodesmicDivergent = 1e10;
constexpr double kStopFactor = 100.0;      // the balance stops once the sum exceeds this × total
constexpr double kIsodesmicSearchTolerance = 1e-12;  // × total
constexpr double kIsodesmicBalanceTolerance = 1e-6;  // × total
constexpr double kSignalGuard = 1e10;       // common grid: a larger species signal ends the sum
constexpr double kTailShare = 0.5;          // closed form while the cut tail is below this share

bool IsodesmicHasOligomers() { return IsodeFirstStepN >= 2 && IsodeAddN >= 1; }

// Fills the program-wide species list with n entries: sizes 1, n, n + m, …, and, when cell is
// given, each species' cell-average factor.
void PrepareSpeciesList(int count, const CExperiment* xp, const SedEqScan* cell, double MbA) {
  MassActionContext& ctx = DefaultMassActionContext();
  pAvConcSedEqExponentials.assign(count + 1, 0.0);
  pPartialMolarConcsRefRad.assign(count + 1, 0.0);
  piOligomerSizes.assign(count + 1, 0);
  for (int k = 1; k <= count; ++k) {
    piOligomerSizes[k] = k == 1 ? 1 : (k == 2 ? IsodeFirstStepN : piOligomerSizes[k - 1] + IsodeAddN);
    if (cell)
      pAvConcSedEqExponentials[k] = CellFactor(ctx, xp->Centerpiece, cell->eqsigma,
                                               piOligomerSizes[k] * MbA, cell->refrad, cell->men,
                                               cell->bot);
  }
  nAvConcSedEqExponentials = count;
}

void ReleaseSpeciesList() {
  pAvConcSedEqExponentials.clear();
  pPartialMolarConcsRefRad.clear();
  piOligomerSizes.clear();
  nAvConcSedEqExponentials = 0;
}

// The signal of the species list at r².
struct IsodesmicColumn {
  double signal = 0;     // path length × extinction × concentration factor
  double logc1ref = 0;   // ln of the monomer at the reference radius (c1ref > 0)
  bool empty = true;     // c1ref ≤ 0
  double exponent = 0;   // MbA·σ
  double rref = 0;
  double logKA1 = 0, logKA2 = 0;
  int n = 2, m = 1, nspecies = 1;
  bool guard = false;
  double incompAmp = 0, incompExponent = 0;

  // ln u at r².
  double LogMonomer(double rsq) const { return logc1ref + exponent * (rsq - rref); }

  // Σ_{j=0..last} (n + j·m)·q^j one by one, from j = first; a species signal above the guard
  // (times a·signal) ends it when guarding.
  double DirectSum(double a, double q, int first, int last) const {
    double term = a * std::pow(q, first), sum = 0.0;
    double size = n + static_cast<double>(first) * m;
    for (int j = first; j <= last; ++j) {
      const double s = size * term;
      if (guard && signal * s > kSignalGuard) break;
      sum += s;
      term *= q;
      size += m;
    }
    return sum;
  }

  // Monomer units of all species at r².
  double Species(double rsq) const {
    if (empty) return 0.0;
    const double lu = LogMonomer(rsq);
    const double u = std::exp(lu);
    if (guard && signal * u > kSignalGuard) return 0.0;
    if (nspecies < 2) return u;
    const double a = std::exp(logKA1 + n * lu);
    const int J = nspecies - 2;
    const double lq = logKA2 + m * lu;
    if (lq < 0.0) {
      const double q = std::exp(lq), omq = -std::expm1(lq);
      const double geometric = m * q / (omq * omq);
      const double whole = n / omq + geometric;
      const double tail =
          std::exp((J + 1.0) * lq) * ((n + (J + 1.0) * m) / omq + geometric);
      if (tail <= kTailShare * whole) return u + a * (whole - tail);
    }
    return u + DirectSum(a, std::exp(lq), 0, J);
  }

  double operator()(double rsq) const {
    double v = signal * Species(rsq);
    if (incompAmp > 0.0) v += incompAmp * std::exp(incompExponent * (rsq - rref));
    return v;
  }

  // The terms of the visualisation: the monomer, the first oligomer, the larger ones together.
  double Monomer(double rsq) const { return empty ? 0.0 : signal * std::exp(LogMonomer(rsq)); }
  double FirstOligomer(double rsq) const {
    if (empty || nspecies < 2) return 0.0;
    return signal * n * std::exp(logKA1 + n * LogMonomer(rsq));
  }
  double LargerOligomers(double rsq) const {
    if (empty || nspecies < 3) return 0.0;
    const double lu = LogMonomer(rsq);
    return signal * DirectSum(std::exp(logKA1 + n * lu), std::exp(logKA2 + m * lu), 1,
                              nspecies - 2);
  }
};

}  // namespace

double MassImbalanceIsodesmicSEQ(double ca) {
  const int N = nAvConcSedEqExponentials;
  if (ca <= 0.0 || N < 1) return -mbctot;
  if (mbctot == 0.0) return 0.0;
  if (ca >= IsodesIterC1MaxSEQ) return kIsodesmicDivergent;
  IsodesKc1ntermSEQ = std::pow(ca, IsodeFirstStepN) * tmpIsoKA1;
  IsodesKc2mtermSEQ = std::pow(ca, IsodeAddN) * tmpIsoKA2;
  const double* F = pAvConcSedEqExponentials.data();
  const int* size = piOligomerSizes.data();
  double sum = F[1] * ca;
  if (N >= 2) sum += size[2] * F[2] * IsodesKc1ntermSEQ;
  double term = IsodesKc1ntermSEQ;
  for (int k = 3; k <= N; ++k) {
    term *= IsodesKc2mtermSEQ;
    sum += size[k] * F[k] * term;
    if (sum > kStopFactor * mbctot) break;
  }
  return sum - mbctot;
}

bool MassConservationIsodes(CENTERPIECETYPE cptype, double* c1, double ctota, double eqsigma,
                            double buoyMa1, double refradius, double meniscus, double bottom) {
  MassActionContext& ctx = DefaultMassActionContext();
  const double Na1 =
      AvConcSedEqExponential(ctx, cptype, 1.0, eqsigma, buoyMa1, refradius, meniscus, bottom);
  IsodeSetBindingConstants();
  if (ctota <= 0.0) {
    *c1 = 0.0;
    return ctota == 0.0;
  }
  if (!IsodesmicHasOligomers() || (tmpIsoKA2 == 0.0 && tmpIsoKA1 == 0.0)) {
    *c1 = ctota / Na1;
    return true;
  }
  mbctot = ctota;
  IsodesccutoffSEQ = ctota * IsodesPrecision;
  IsodesIterC1MaxSEQ = std::pow(1.0 / tmpIsoKA2, 1.0 / IsodeAddN);
  *c1 = Isodeszbrenthiprec(MassImbalanceIsodesmicSEQ, 0.0, (1.0 - IsodesPrecision) * ctota / Na1,
                           ctota * kIsodesmicSearchTolerance);
  return std::fabs(MassImbalanceIsodesmicSEQ(*c1)) < ctota * kIsodesmicBalanceTolerance;
}

void SedEqCalculate2StepIsodesmic(CExperiment* xp) {
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = false;
  IsodeSetBindingConstants();
  CExperiment* L = SedEqConcentrationSourceA(xp);
  const SedEqOutput mode = SedEqModelOutput(xp);
  const double MbA = (1.0 - static_cast<double>(xp->VBAR) * xp->fBufferDensity) * AssocMassA;
  const double incomp = ihomoassocincompn;
  const double f = IncompetentFractA;
  const double total = L->pLocalConcentrations ? L->pLocalConcentrations[1] : 0.0;
  const double competent = f == 0.0 ? total : (1.0 - f) * total;

  IsodesmicColumn column;
  column.signal = static_cast<double>(xp->Pathlength) * xp->xExtinctionCoeffA *
                  xp->xConcentrationFactor;
  column.n = IsodeFirstStepN;
  column.m = IsodeAddN;
  column.logKA1 = std::log(tmpIsoKA1);
  column.logKA2 = std::log(tmpIsoKA2);
  column.guard = mode == SedEqOutput::CommonGrid;

  for (int k = 1; k <= xp->NFILES; ++k) {
    const int set = SedEqScanInTimeOrder(xp, k);
    SedEqPollKeyboard();
    const SedEqScan scan = SedEqScanGeometry(xp, set);
    float* slots = L->ppMultiLocalConcentrations && set <= L->NFILES
                       ? L->ppMultiLocalConcentrations[set]
                       : nullptr;
    const double exponent = MbA * scan.eqsigma;
    // The largest local monomer of the column is c1ref times this.
    const double emax = std::max(std::exp(exponent * (scan.bot * scan.bot - scan.rref)),
                                 std::exp(exponent * (scan.men * scan.men - scan.rref)));
    double c1ref = 0.0, incompAmp = 0.0;
    int N;
    if (!bSedEqMassConservation) {
      c1ref = slots ? slots[1] : 0.0;
      N = IsodesSpeciesListLength(c1ref * emax);
    } else {
      N = IsodesSpeciesListLength(IsodesCtotToC1(competent) * emax);
      for (;;) {
        PrepareSpeciesList(N, xp, &scan, MbA);
        MassConservationIsodes(xp->Centerpiece, &c1ref, competent, scan.eqsigma, MbA, scan.refrad,
                               scan.men, scan.bot);
        const int needed = IsodesSpeciesListLength(c1ref * emax);
        if (needed <= N) break;
        N = needed;
      }
      if (slots) slots[1] = static_cast<float>(c1ref);
      if (f != 0.0)
        incompAmp = f * total / CellFactor(ctx, xp->Centerpiece, scan.eqsigma, incomp * MbA,
                                           scan.refrad, scan.men, scan.bot);
    }
    ReleaseSpeciesList();

    column.empty = !(c1ref > 0.0);
    column.logc1ref = column.empty ? 0.0 : std::log(c1ref);
    column.exponent = exponent;
    column.rref = scan.rref;
    column.nspecies = N;
    column.incompAmp = column.signal * incompAmp;
    column.incompExponent = incomp * exponent;
    SedEqWriteProfile(xp, set, mode, SedEqGridWrite::Replace, column);

    if (SedEqVisualizationWanted(xp, set)) {
      if (xp->VisualizeA)
        SedEqWriteVisualization(xp, set, [&](double rsq) { return column.Monomer(rsq); });
      else if (xp->VisualizeAA)
        SedEqWriteVisualization(xp, set, [&](double rsq) { return column.FirstOligomer(rsq); });
      else if (xp->VisualizeAAAA)
        SedEqWriteVisualization(xp, set, [&](double rsq) { return column.LargerOligomers(rsq); });
      else
        SedEqClearVisualization(xp, set);
    }
  }
}
