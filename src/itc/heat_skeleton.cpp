// Heats of titration injections: per injection the equilibrium before and after it by plain mass
// action, Q = 1000 Σ ΔH_j c_j per state, and the heat Q_after (1 + v/2V0) − Q_before (1 − v/2V0)
// of a cell of fixed volume that overflows during the injection, per mole of injected titrant.
// Rules of the heats, with their reasons:
// - Complexes pre-formed in the syringe are the model's own equilibrium at the syringe's totals
//   (its solver with the absent component 0), the same complexes the per-model syringe solvers
//   give, for every model and direction alike.
// - With concentrations recomputed, the variable of the baseline slope is each injection's
//   molar ratio as the current correction factors make it (as the experiment's own axis is
//   made), not the abscissa as it last was: else a slope fitted with a floating cell factor
//   would belong to the ratios of the start factor, and the slope saved after the fit would
//   not fit the saved factor.
// - A cell or injection volume that is not positive, a corrected syringe concentration of 0, a
//   data set longer than the work arrays or the injection table, or stored concentrations that
//   are missing, is refused (RefuseTitration), so that nothing divides by zero or runs past the
//   arrays.
#include "itc/heat_skeleton.h"

#include <cmath>
#include <cstdio>

#include "experiment/experiment.h"
#include "experiment/injection_concentrations.h"
#include "itc/state.h"
#include "massaction/sedeq_frame.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/state.h"

namespace itc {
namespace {

constexpr double kMicro = 1e-6;        // µM → M
constexpr double kCalPerKcal = 1000.0;
constexpr SpeciesValues kNoMass{};  // buoyant masses: none in a titration cell

// Why the heats cannot be calculated; null when they can (also when there is nothing to do).
const char* Obstacle(const CExperiment& x) {
  if (!(x.ITCcellvolume > 0)) return "the cell volume must be greater than 0";
  const int ninj = x.NDAT[1];
  for (int f = 1; f <= x.NFILES; ++f) {
    if (x.NDAT[f] > kITCMaxInjections) return "at most 10000 injections can be calculated";
    if (x.NDAT[f] > ninj) return "a data set has more injections than the injection table";
  }
  for (int i = 1; i <= ninj; ++i)
    if (!(x.ITCinjvol[i] > 0)) return "every injection volume must be greater than 0";
  if (x.ITCSyringConcCorrFactor * x.ITCsyringconc == 0.0f)
    return "the corrected syringe concentration is 0";
  if (!x.bITCRecalcConcs && (!x.ITCcellconc || !x.ITCinjconc))
    return "the stored concentrations are missing";
  return nullptr;
}

bool HasInjections(const CExperiment& x) {
  return x.NFILES >= 1 && x.NDAT && x.ITCinjvol && x.ppAFit;
}

}  // namespace

std::array<double, 3> ActiveFractions(const CExperiment& x, int ncomp) {
  std::array<double, 3> f = {
      std::fabs(x.bITCLocalIncompA ? x.ITCLocalIncompA : IncompetentFractA),
      std::fabs(x.bITCLocalIncompB ? x.ITCLocalIncompB : IncompetentFractB),
      std::fabs(x.bITCLocalIncompC ? x.ITCLocalIncompC : IncompetentFractC)};
  const std::array<double, 3> correction = {CtotHetACorrection, CtotHetBCorrection,
                                            CtotHetCCorrection};
  bool corrected = false;
  for (int j = 0; j < ncomp; ++j) corrected = corrected || correction[j] != 1.0;
  if (corrected && bIsothermCorrectionWarned)
    for (int j = 0; j < 3; ++j) f[j] -= correction[j] - 1.0;
  return {1.0 - f[0], 1.0 - f[1], 1.0 - f[2]};
}

void RefuseTitration(CExperiment& x, const std::string& reason) {
  if (x.ppAFit)
    for (int f = 1; f <= x.NFILES; ++f)
      if (x.ppAFit[f])
        for (int i = 1; i <= x.NDAT[f]; ++i) x.ppAFit[f][i] = 0.0f;
  BKBINTERRUPT = true;
  if (bITCRefusalShown) return;
  bITCRefusalShown = true;
  char text[400];
  std::snprintf(text, sizeof text, "cannot calculate the heats of ITC #%d: %s",
                x.iExperimentNumber, reason.c_str());
  ErrorMessage(text, 0);
}

HeatConstants ConstantsOf(const HeatModel& hm) {
  HeatConstants k;
  hetero::ModelConstants(*hm.model, k.logK.data(), k.K.data());
  const GlobalModelState& g = TheGlobalModelState();
  for (int i = 0; i < hm.model->nspecies; ++i) k.H[i] = hm.enthalpy[i] ? hm.enthalpy[i](g) : 0.0;
  return k;
}

void RunCalculator(CExperiment* pxp, const HeatModel& hm) {
  if (hm.derive) hm.derive();
  CalculateHeats(pxp, hm, ConstantsOf(hm));
}

bool StateIsSolved(const HeatModel& hm, const CExperiment& x, const std::array<double, 3>& t) {
  switch (hm.solveWhen) {
    case SolveWhen::AandB:
      return t[0] > 0 && t[1] > 0;
    case SolveWhen::A:
      return t[0] > 0;
    case SolveWhen::AorB:
      return t[0] > 0 || t[1] > 0;
    case SolveWhen::Always:
      return true;
    case SolveWhen::Ternary:
      if (x.bITCTitrateCintoB && !(t[2] > 0)) return false;
      if (x.bITCTitrateBintoC && !(t[1] > 0)) return false;
      if (!x.bITCTitrateCintoB && !x.bITCTitrateBintoC && !(t[0] > 0)) return false;
      return true;
  }
  return false;
}

void SolveState(const HeatModel& hm, const HeatConstants& k, const std::array<double, 3>& total,
                bool solve, SpeciesValues& c) {
  if (!solve) {
    c.fill(0.0);
    return;
  }
  SpeciesValues F;  // cell-average factors: 1 under plain mass action, not used
  const hetero::SolveInput in{NOCENTERPIECE, total, k.K.data(), k.logK.data(), kNoMass.data(),
                              {0.0, 0.0, 0.0}, 0.0, 0.0, 0.0, 0.0};
  hm.model->solve(DefaultMassActionContext(), in, c.data(), F.data());
}

double HeatContent(const HeatModel& hm, const HeatConstants& k, const SpeciesValues& c) {
  double q = 0.0;
  for (int i = 0; i < hm.model->nspecies; ++i) q += k.H[i] * c[i];
  return q;
}

void CalculateHeats(CExperiment* pxp, const HeatModel& hm, const HeatConstants& k) {
  if (!pxp || !HasInjections(*pxp)) return;
  CExperiment& x = *pxp;
  if (const char* why = Obstacle(x)) {
    RefuseTitration(x, why);
    return;
  }
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = true;
  if (hm.clearsABBExtControl) ctx.bMCABBExtControl = false;

  const int ncomp = hm.model->ncomp;
  const std::array<double, 3> active = ActiveFractions(x, ncomp);
  const float syringeconc = x.ITCSyringConcCorrFactor * x.ITCsyringconc;
  const double V0 = x.ITCcellvolume;
  const float* v = x.ITCinjvol;
  const Direction* dir = FindDirection(x, hm.order);
  std::array<double*, 3> before = {preinjAvec, preinjBvec, preinjCvec};
  std::array<double*, 3> after = {aftinjAvec, aftinjBvec, aftinjCvec};

  // Heat content (kcal/L) of the complexes pre-formed in the syringe.
  double syringeHeat = 0.0;
  if (dir) {
    std::array<double, 3> s{};
    for (int j = 0; j < ncomp; ++j)
      s[j] = active[j] * kMicro * ShareTotal(x, dir->component[j], 0.0, syringeconc);
    SpeciesValues c;
    SolveState(hm, k, s, s[0] > 0 || s[1] > 0 || s[2] > 0, c);
    syringeHeat = HeatContent(hm, k, c);
  }

  for (int f = 1; f <= x.NFILES; ++f) {
    const int n = x.NDAT[f];
    if (x.bITCRecalcConcs) {
      ITCCalculateConcentrations(x.bITCUnmixedNeck, x.ITCcellvolume,
                                 x.ITCCellConcCorrFactor * x.ITCInicellconc, syringeconc, v, n,
                                 UseCellConc, UseInjConc);
      x.ReNormalizeInjectionHeats(syringeconc);
    } else {
      for (int i = 1; i <= n + 1; ++i) {
        UseCellConc[i] = x.ITCcellconc[i];
        UseInjConc[i] = x.ITCinjconc[i];
      }
    }
    if (dir) {
      for (int i = 1; i <= n; ++i)
        for (int j = 0; j < 3; ++j) {
          const double a = j < ncomp ? active[j] * kMicro : 0.0;
          before[j][i] = a * ShareTotal(x, dir->component[j], UseCellConc[i], UseInjConc[i]);
          after[j][i] = a * ShareTotal(x, dir->component[j], UseCellConc[i + 1], UseInjConc[i + 1]);
        }
    }
    for (int i = 1; i <= n; ++i) {
      reactvolfactAFT[i] = 1.0 + 0.5 * v[i] / V0;
      reactvolfactBEF[i] = 1.0 - 0.5 * v[i] / V0;
    }
    const bool display = hm.ndisplay > 0 && SedEqVisualizationWanted(&x, f);
    float* fit = x.ppAFit[f];

    for (int i = 1; i <= n; ++i) {
      if (WinKbHit()) BKBINTERRUPT = true;
      if (!dir) {
        fit[i] = 0.0f;
        continue;
      }
      const std::array<double, 3> pre = {preinjAvec[i], preinjBvec[i], preinjCvec[i]};
      const std::array<double, 3> aft = {aftinjAvec[i], aftinjBvec[i], aftinjCvec[i]};
      SpeciesValues cpre, caft;
      SolveState(hm, k, pre, StateIsSolved(hm, x, pre), cpre);
      SolveState(hm, k, aft, StateIsSolved(hm, x, aft), caft);
      const double syringeShare = v[i] / V0 * syringeHeat;
      const double qpre = kCalPerKcal * (HeatContent(hm, k, cpre) + syringeShare);
      const double qaft = kCalPerKcal * HeatContent(hm, k, caft);
      const double perMole = V0 / (static_cast<double>(syringeconc) * v[i] * kMicro);
      const double heat = qaft * reactvolfactAFT[i] - qpre * reactvolfactBEF[i];
      fit[i] = static_cast<float>(heat * perMole + x.ITCBaseline);
      // The slope's variable: the molar ratio as the current correction factors make it (the
      // experiment's abscissa after the fit, SetTitrationMolarRatios), else the abscissa.
      const float ratio = x.bITCRecalcConcs ? TitrationMolarRatio(UseCellConc[i + 1], UseInjConc[i + 1])
                                            : x.ppRData[f][i];
      if (x.ITCBaselineSlope != 0.0f) fit[i] += 1000.0f * x.ITCBaselineSlope * ratio;

      if (!display || i > x.nVisualizePoints) continue;
      double shown_pre = 0.0, shown_aft = 0.0;
      for (int d = 0; d < hm.ndisplay; ++d) {
        const int s = hm.display[d];
        if (s == kSyringeChoice) {
          if (!x.VisualizeSyringe) continue;
          shown_pre = kCalPerKcal * syringeShare;
        } else {
          const bool CExperiment::*chosen = hm.model->species[s].visualize;
          if (!chosen || !(x.*chosen)) continue;
          shown_pre = kCalPerKcal * k.H[s] * cpre[s];
          shown_aft = kCalPerKcal * k.H[s] * caft[s];
        }
        break;
      }
      x.ppAVisualize[f][i] = static_cast<float>(
          (shown_aft * reactvolfactAFT[i] - shown_pre * reactvolfactBEF[i]) * perMole);
    }
  }
  ctx.bMCForIsotherm = false;
}

}  // namespace itc
