// Reaction-boundary isotherm cores and wrappers: per point the slow and fast boundary of the
// competent material from a kernel (effective particle theory or Gilbert-Jenkins theory),
// incompetent material sedimenting with its own s and counted into the fast boundary's
// signal-weighted s when the slow boundary is the slower free component.
// A point whose weighted s has no material (0/0: the faster free component absent, no incompetent
// part) is stored as 0.
#include "isotherm/reaction_boundary_isotherms.h"

#include <cmath>

#include "dialogs/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "isotherm/isotherm_core.h"
#include "isotherm/reaction_boundary_kernels.h"
#include "isotherm/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"

namespace {

enum class BoundaryKernel { PP_ABC, PP_ABC2Site, PP_ABTrimer, Gilbert_ABC, Gilbert_ABC2Site };

// Describes one isotherm run and stays the same for all its points. The callers set the kernel,
// s-values and constants; RunBoundaryCore adds the signal weights from the experiment.
struct BoundaryCall {
  BoundaryKernel kernel;
  double s[5] = {};  // A, B, AB, ABB, ABBB
  // Sequential constants for the first, second and third B; those a kernel does not use stay 0.
  double K[3] = {};
  double signalampA = 0, signalampB = 0;
};

struct WrapperBoundaries {
  double swslow = 0, swfast = 0, ampslow = 0, ampfast = 0;
};

// The kernels' success flags are not passed on. An effective-particle refusal arrives as four
// zeros, which PointValue processes like any other result.
WrapperBoundaries Kernels(const BoundaryCall& c, double ctotA, double ctotB) {
  WrapperBoundaries r;
  const double* s = c.s;
  switch (c.kernel) {
    case BoundaryKernel::PP_ABC:
      CalculatePP_ABC(s[0], s[1], s[2], c.K[0], c.signalampA, c.signalampB, ctotA, ctotB, &r.swslow,
                      &r.swfast, &r.ampslow, &r.ampfast);
      break;
    case BoundaryKernel::PP_ABC2Site:
      CalculatePP_ABC2Site(s[0], s[1], s[2], s[3], c.K[0], c.K[1], c.signalampA, c.signalampB,
                           ctotA, ctotB, &r.swslow, &r.swfast, &r.ampslow, &r.ampfast);
      break;
    case BoundaryKernel::PP_ABTrimer:
      CalculatePP_ABTrimer(s[0], s[1], s[2], s[3], s[4], c.K[0], c.K[1], c.K[2], c.signalampA,
                           c.signalampB, ctotA, ctotB, &r.swslow, &r.swfast, &r.ampslow,
                           &r.ampfast);
      break;
    case BoundaryKernel::Gilbert_ABC:
      CalculateGilbertABC(s[0], s[1], s[2], c.K[0], c.signalampA, c.signalampB, ctotA, ctotB,
                          &r.swslow, &r.swfast, &r.ampslow, &r.ampfast);
      break;
    case BoundaryKernel::Gilbert_ABC2Site:
      CalculateGilbertABC2Site(s[0], s[1], s[2], s[3], c.K[0], c.K[1], c.signalampA, c.signalampB,
                               ctotA, ctotB, &r.swslow, &r.swfast, &r.ampslow, &r.ampfast);
      break;
  }
  return r;
}

double BoundaryQuotient(double num, double den) { return den != 0 ? num / den : 0.0; }

double PointValue(const BoundaryCall& c, double ctotA, double ctotB, int set) {
  const double sA = c.s[0], sB = c.s[1];
  WrapperBoundaries r;
  double incA = 0, incB = 0;
  // Without both components there is no reaction, so each one sediments at its own s. The negated
  // comparison also sends NaN here. With sA = 4, sB = 6 and only B present, the weighted s is 6;
  // with only A present the fast amplitude is 0 and the stored value is 0.
  if (!(ctotA > 0) || !(ctotB > 0)) {
    // Equal s-values count A as the slower one, in agreement with the sA <= sB tests further down.
    const bool aSlower = sA <= sB;
    r.swslow = aSlower ? sA : sB;
    r.swfast = aSlower ? sB : sA;
    r.ampslow = std::fabs(aSlower ? ctotA : ctotB);
    r.ampfast = std::fabs(aSlower ? ctotB : ctotA);
  } else if (IncompetentFractA == 0 && IncompetentFractB == 0) {
    r = Kernels(c, ctotA, ctotB);
  } else {
    // Only the competent share reacts. With IncompetentFractA = 0.2 and ctotA = 10 the kernel sees
    // 8, and the remaining 2 contribute their signal through incA. The sign of a fraction is
    // ignored.
    const double dA = std::fabs(IncompetentFractA), dB = std::fabs(IncompetentFractB);
    r = Kernels(c, (1 - dA) * ctotA, (1 - dB) * ctotB);
    incA = c.signalampA * dA * ctotA;
    incB = c.signalampB * dB * ctotB;
  }
  // This is an exact comparison: the slow boundary is taken as free A or free B only if its
  // velocity equals that input s-value bit for bit. A kernel that returned a rounded copy would
  // match neither, and the incompetent part would drop out of the result.
  const bool slowIsA = r.swslow == sA, slowIsB = r.swslow == sB;
  if (!bPartialPop) {
    // The slow boundary is free A here, so incompetent B moves apart from it and is averaged into
    // the fast part. With incB = 1, sB = 6, ampfast = 3 and swfast = 8 the result is (6 + 24) / 4
    // = 7.5.
    if (sA <= sB && slowIsA)
      return BoundaryQuotient(incB * sB + r.ampfast * r.swfast, r.ampfast + incB);
    if (sB < sA && slowIsB)
      return BoundaryQuotient(incA * sA + r.ampfast * r.swfast, r.ampfast + incA);
    return r.swfast;
  }
  // In population mode the data set number selects the quantity: set 1 takes the slow amplitude,
  // set 2 the fast one, and other sets get 0. Incompetent material of the slow component adds to
  // the slow boundary.
  if (set == 1) return r.ampslow + (slowIsA ? incA : slowIsB ? incB : 0);
  if (set == 2)
    return r.ampfast + (sB < sA && slowIsB ? incA : 0) + (sA <= sB && slowIsA ? incB : 0);
  return 0;
}

// The call is taken by value, so filling in the signal weights does not alter the caller's copy.
void RunBoundaryCore(CExperiment* x, BoundaryCall call) {
  if (!x) return;
  const bool gilbert =
      call.kernel == BoundaryKernel::Gilbert_ABC || call.kernel == BoundaryKernel::Gilbert_ABC2Site;
  const bool multiSite =
      call.kernel != BoundaryKernel::PP_ABC && call.kernel != BoundaryKernel::Gilbert_ABC;
  // bMCForIsotherm is true for the length of a Gilbert-Jenkins run and is cleared at its end;
  // bMCABBExtControl is cleared for multi-site kernels and left that way.
  if (gilbert) bMCForIsotherm = true;
  if (multiSite) bMCABBExtControl = false;
  // Converts a loading concentration into signal: a path length of 1.2, a factor of 1e-6 and an
  // extinction coefficient of 50000 give a weight of 0.06.
  const double lk = static_cast<double>(x->Pathlength) * x->xConcentrationFactor;
  call.signalampA = lk * x->xExtinctionCoeffA;
  call.signalampB = lk * x->xExtinctionCoeffB;
  const bool local = x->bConcCorrectionLocalAllowed;
  const double corrA = local ? CtotHetACorrection : 1.0, corrB = local ? CtotHetBCorrection : 1.0;
  // Data sets and points are numbered from 1. A missing concentration array reads as 0, which
  // leads PointValue into its no-reaction case.
  auto run = [&](int set, int n, float* const* cA, float* const* cB, float* out, bool files) {
    if (!out) return;
    for (int j = 1; j <= n; ++j) {
      // A key press only raises the flag; this loop still fills its remaining points.
      if (WinKbHit()) BKBINTERRUPT = true;
      if (files) GilbertFilenameCount = j;
      const double a = cA && cA[set] ? corrA * cA[set][j] : 0.0;
      const double b = cB && cB[set] ? corrB * cB[set][j] : 0.0;
      out[j] = static_cast<float>(PointValue(call, a, b, set));
    }
  };
  for (int set = 1; set <= x->NFILES; ++set) {
    // Boundary files are written for the data points only. The disk switch is off again before the
    // smooth curve is computed, so that curve leaves no files.
    const bool files = gilbert && bIntermediateSpeciesOutput;
    if (files) bGilbertOutputToDisk = true;
    if (x->NDAT && x->ppAFit)
      run(set, x->NDAT[set], x->ppCAData, x->ppCBData, x->ppAFit[set], files);
    if (files) bGilbertOutputToDisk = false;
    // The smooth curve is for display and is skipped while an optimization runs.
    if (!bInOptimization && x->PrettyNDAT && x->ppPrettyFit)
      run(set, x->PrettyNDAT[set], x->ppPrettyCAData, x->ppPrettyCBData, x->ppPrettyFit[set],
          false);
  }
  if (gilbert) bMCForIsotherm = false;
}

double BoundaryPow10(double v) { return std::pow(10.0, v); }

// Constants of the two-site cores: sequential macroscopic constants of the model in use.
void TwoSiteConstants(const CExperiment& x, double* K) {
  // Default case: logHetKa = 6 and logKa2Ka1ratio = -1 give K[0] = 1e6 and K[1] = 1e5.
  K[0] = BoundaryPow10(logHetKa);
  K[1] = BoundaryPow10(logKa2Ka1ratio) * K[0];
  if (bHetABC2Site_compMACRO && x.bAllComponentCZero) K[1] = BoundaryPow10(logCoopAB12) * K[0];
  // This case replaces both constants. The two singly bound forms are summed into K[0], and K[1]
  // is chosen so that K[0]·K[1] remains the overall constant of ABB. With logHetKa = 6 and the
  // other two logarithms 0, K[0] = 2e6 and K[1] = 1e12 / 2e6 = 5e5, the 1:4 ratio of two equal
  // independent sites.
  if (bHetABC2Site_indep || (bHetABC2Site_comp && x.bAllComponentCZero)) {
    const double totKAB = BoundaryPow10(logHetKa),
                 totKBA = BoundaryPow10(double(logHetKab2Kab) + logHetKa);
    const double totKBAB = BoundaryPow10(2.0 * logHetKa + logHetKab2Kab + logCoopAB12);
    K[0] = totKAB + totKBA;
    K[1] = totKBAB / (totKAB + totKBA);
  }
}

BoundaryCall TwoSiteCall(BoundaryKernel k, const CExperiment* x, double sA, double sB, double sAB,
                         double sABB) {
  BoundaryCall c{k, {sA, sB, sAB, sABB, 0}};
  // Without an experiment the constants stay 0, which has no effect because RunBoundaryCore then
  // returns at once.
  if (x) TwoSiteConstants(*x, c.K);
  return c;
}

enum class BoundaryModel { ABC, TwoSite, Trimer };

void RunWrapper(CExperiment* x, BoundaryModel model, bool population) {
  if (!x) return;
  // The conversion to the experiment's conditions happens once here; the cores expect s-values
  // already converted.
  const double f = x->bBufferCorrectionsMade ? 1.0 : x->S20ToSapp(1.0);
  const double sA = f * SHetA, sB = f * SHetB, sAB = f * SHetAB, sABB = f * SHetABB,
               sABBB = f * SHetABBB;
  // The switch has to span the core call below, since PointValue reads bPartialPop at every point.
  ScopedSwitch pop(bPartialPop, population);
  switch (model) {
    case BoundaryModel::ABC:
      if (bPseudoParticleIsotherm)
        PseudoParticleIsothermABC(x, sA, sB, sAB);
      else
        GilbertIsothermABC(x, sA, sB, sAB);
      break;
    case BoundaryModel::TwoSite:
      if (bPseudoParticleIsotherm)
        PseudoParticleIsothermABC2Site(x, sA, sB, sAB, sABB);
      else
        GilbertIsothermABC2Site(x, sA, sB, sAB, sABB);
      break;
    case BoundaryModel::Trimer:
      // The trimer has an effective-particle kernel only, so bPseudoParticleIsotherm is not
      // consulted.
      PseudoParticleIsothermABTrimer(x, sA, sB, sAB, sABB, sABBB);
      break;
  }
}

// The microscopic models computed as two equivalent sites only when their singly bound
// complexes share one s.
void RunIndistinguishable(CExperiment* x, bool population) {
  // For any other ratio no output array is touched and the fit keeps its previous values.
  if (SHetAB2AB == 1.0f) RunWrapper(x, BoundaryModel::TwoSite, population);
}

}  // namespace

void PseudoParticleIsothermABC(CExperiment* pxp, double sA, double sB, double sAB) {
  BoundaryCall c{BoundaryKernel::PP_ABC, {sA, sB, sAB, 0, 0}, {BoundaryPow10(logHetKa)}};
  RunBoundaryCore(pxp, c);
}

void GilbertIsothermABC(CExperiment* pxp, double sA, double sB, double sAB) {
  BoundaryCall c{BoundaryKernel::Gilbert_ABC, {sA, sB, sAB, 0, 0}, {BoundaryPow10(logHetKa)}};
  RunBoundaryCore(pxp, c);
}

void PseudoParticleIsothermABC2Site(CExperiment* pxp, double sA, double sB, double sAB,
                                    double sABB) {
  RunBoundaryCore(pxp, TwoSiteCall(BoundaryKernel::PP_ABC2Site, pxp, sA, sB, sAB, sABB));
}

void GilbertIsothermABC2Site(CExperiment* pxp, double sA, double sB, double sAB, double sABB) {
  RunBoundaryCore(pxp, TwoSiteCall(BoundaryKernel::Gilbert_ABC2Site, pxp, sA, sB, sAB, sABB));
}

void PseudoParticleIsothermABTrimer(CExperiment* pxp, double sA, double sB, double sAB, double sABB,
                                    double sABBB) {
  const double K = BoundaryPow10(logHetKa);
  // Both ratios refer to the first constant, not to the preceding one: logarithms of 5, -1 and -2
  // give 1e5, 1e4 and 1e3.
  BoundaryCall c{BoundaryKernel::PP_ABTrimer,
                 {sA, sB, sAB, sABB, sABBB},
                 {K, BoundaryPow10(logKa2Ka1ratiotrimer) * K, BoundaryPow10(logKa3Ka1ratio) * K}};
  RunBoundaryCore(pxp, c);
}

void GilbertSwIsothermCalculateABC(CExperiment* p) { RunWrapper(p, BoundaryModel::ABC, false); }
void GilbertPopIsothermCalculateABC(CExperiment* p) { RunWrapper(p, BoundaryModel::ABC, true); }
void GilbertSwIsothermCalculateABC2Site(CExperiment* p) {
  RunWrapper(p, BoundaryModel::TwoSite, false);
}
void GilbertPopIsothermCalculateABC2Site(CExperiment* p) {
  RunWrapper(p, BoundaryModel::TwoSite, true);
}
// The wrapper's name does not select the constants; TwoSiteConstants does so from the global model
// flags and the experiment.
void GilbertSwIsothermCalculateABC2Site_compAllCZero(CExperiment* p) {
  RunIndistinguishable(p, false);
}
void GilbertPopIsothermCalculateABC2Site_compAllCZero(CExperiment* p) {
  RunIndistinguishable(p, true);
}
// Not tied to SHetAB2AB, because the macroscopic model has a single s-value for the singly bound
// complex.
void GilbertSwIsothermCalculateABC2Site_compMACROAllCZero(CExperiment* p) {
  RunWrapper(p, BoundaryModel::TwoSite, false);
}
void GilbertPopIsothermCalculateABC2Site_compMACROAllCZero(CExperiment* p) {
  RunWrapper(p, BoundaryModel::TwoSite, true);
}
void GilbertSwIsothermCalculateABC2Site_indepINDISTING(CExperiment* p) {
  RunIndistinguishable(p, false);
}
void GilbertPopIsothermCalculateABC2Site_indepINDISTING(CExperiment* p) {
  RunIndistinguishable(p, true);
}
void GilbertSwIsothermCalculateABTrimer(CExperiment* p) {
  RunWrapper(p, BoundaryModel::Trimer, false);
}
void GilbertPopIsothermCalculateABTrimer(CExperiment* p) {
  RunWrapper(p, BoundaryModel::Trimer, true);
}
