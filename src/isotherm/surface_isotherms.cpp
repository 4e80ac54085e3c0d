// Surface binding at steady state: the fraction of surface sites occupied by analytes whose
// free concentrations are the loading ones (binding does not deplete them), in closed form
// (Langmuir isotherms of one site, two sequential sites, and two analytes with a ternary
// complex). Surface competition: the solution core's free concentration mapped through the
// experiment's calibration table.
// The two-analyte core also binds C at a point without B, where the plain amounts would give a
// zero signal.
#include "isotherm/surface_isotherms.h"

#include <cmath>

#include "experiment/experiment.h"
#include "fit/state.h"
#include "isotherm/core_models.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"

namespace {

double SurfacePow10(double x) { return std::pow(10.0, x); }

// Amounts at one point: free sites, free B, free C, the complexes (AB, ABB or AB, AC, ABC),
// incompetent A, B, C.
struct SurfaceAmounts {
  double sites = 0, b = 0, c = 0, complexes[3] = {}, incA = 0, incB = 0, incC = 0;
};

// Site occupancy of one scheme: complexes from the competent site total S and the analytes.
using Occupancy = void (*)(const double* K, double S, double b, double c, SurfaceAmounts* r);

void OneSite(const double* K, double S, double b, double, SurfaceAmounts* r) {
  const double Kb = K[0] * b;
  r->complexes[0] = S * Kb / (1 + Kb);
  r->sites = S - r->complexes[0];
}

void TwoSites(const double* K, double S, double b, double, SurfaceAmounts* r) {
  const double D = b * b * K[0] * K[1] + b * K[0] + 1;
  r->complexes[0] = b * K[0] * S / D;
  r->complexes[1] = b * b * K[0] * K[1] * S / D;
  r->sites = S - r->complexes[0] - r->complexes[1];
}

void Ternary(const double* K, double S, double b, double c, SurfaceAmounts* r) {
  const double D = b * c * K[2] + c * K[1] + b * K[0] + 1;
  r->complexes[0] = b * K[0] * S / D;
  r->complexes[1] = c * K[1] * S / D;
  r->complexes[2] = b * c * K[2] * S / D;
  r->sites = S - r->complexes[0] - r->complexes[1] - r->complexes[2];
}

struct SurfaceCore {
  Occupancy occupancy;
  int ncomplex;
  bool withC;
  double K[3];
  // weights: sites, B, (C), complexes, incA, incB, (incC)
  double w[9];
};

double PointValue(const SurfaceCore& core, double S, double b, double c) {
  SurfaceAmounts r;
  const float dA = std::fabs(IncompetentFractA), dB = std::fabs(IncompetentFractB),
              dC = core.withC ? std::fabs(IncompetentFractC) : 0.0f;
  const bool exact =
      IncompetentFractA == 0 && IncompetentFractB == 0 && (!core.withC || IncompetentFractC == 0);
  // With two analytes either one binds: a point is taken as plain amounts only when neither is
  // present (or a concentration is negative).
  const bool analyte = core.withC ? (b > 0 && c >= 0) || (b >= 0 && c > 0) : b > 0;
  if (!(S > 0) || !analyte) {
    r.sites = std::fabs(S);
    r.b = std::fabs(b);
    r.c = std::fabs(c);
  } else if (exact) {
    core.occupancy(core.K, S, b, c, &r);
    r.b = b;
    r.c = c;
  } else {
    core.occupancy(core.K, (1 - dA) * S, (1 - dB) * b, (1 - dC) * c, &r);
    r.b = (1 - dB) * b;
    r.c = (1 - dC) * c;
    r.incA = dA * S;
    r.incB = dB * b;
    r.incC = dC * c;
  }
  const double* w = core.w;
  double v = w[0] * r.sites + w[1] * r.b;
  int k = 2;
  if (core.withC) v += w[k++] * r.c;
  for (int i = 0; i < core.ncomplex; ++i) v += w[k++] * r.complexes[i];
  v += w[k++] * r.incA;
  v += w[k++] * r.incB;
  if (core.withC) v += w[k] * r.incC;
  return v;
}

void RunSurfaceCore(const SurfaceCore& core, CExperiment* x) {
  if (!x) return;
  const double S = x->xExtinctionCoeffA;
  auto run = [&](int set, int n, float* const* cB, float* const* cC, float* out) {
    if (!out) return;
    for (int j = 1; j <= n; ++j) {
      if (WinKbHit()) BKBINTERRUPT = true;
      const double b = cB && cB[set] ? cB[set][j] : 0.0;
      const double c = core.withC && cC && cC[set] ? cC[set][j] : 0.0;
      out[j] = static_cast<float>(PointValue(core, S, b, c));
    }
  };
  for (int set = 1; set <= x->NFILES; ++set) {
    if (x->NDAT && x->ppAFit) run(set, x->NDAT[set], x->ppCBData, x->ppCCData, x->ppAFit[set]);
    if (!bInOptimization && x->PrettyNDAT && x->ppPrettyFit)
      run(set, x->PrettyNDAT[set], x->ppPrettyCBData, x->ppPrettyCCData, x->ppPrettyFit[set]);
  }
}

// Second constant of the two-site surface scheme: the macroscopic competition model with all
// C zero takes its own cooperativity.
double SecondSurfaceConstant(const CExperiment& x, double K1) {
  if (bHetABC2Site_compMACRO && x.bAllComponentCZero) return SurfacePow10(logCoopAB12) * K1;
  return SurfacePow10(logKa2Ka1ratio) * K1;
}

// Surface competition: the free forms of the flagged components (their homodimers as two),
// then the calibration.
void RunSurfaceCompetition(IsothermCoreId id, CExperiment* x) {
  if (!x) return;
  const IsothermCoreModel& m = CoreModel(id);
  const bool binds[3] = {x->SurfCompBindFreeA, x->SurfCompBindFreeB, x->SurfCompBindFreeC};
  double w[kMaxIsothermSpecies + 3] = {};
  for (int s = 0; s < m.nspecies; ++s) {
    const IsothermSpecies& sp = m.species[s];
    const int units[3] = {sp.nA, sp.nB, sp.nC};
    for (int c = 0; c < 3; ++c)
      if (binds[c] && units[c] == sp.nA + sp.nB + sp.nC) w[s] += units[c];
  }
  for (int c = 0; c < m.ncomp; ++c) w[m.nspecies + c] = binds[c] ? 1 : 0;
  const double cdf[3] = {0, 0, 0};
  RunIsothermCore(m, x, w, cdf);
  for (int set = 1; set <= x->NFILES; ++set) {
    if (x->NDAT && x->ppAFit && x->ppAFit[set])
      for (int j = 1; j <= x->NDAT[set]; ++j)
        x->ppAFit[set][j] = x->TransposeConcToSignal(set, x->ppAFit[set][j]);
    if (!bInOptimization && x->PrettyNDAT && x->ppPrettyFit && x->ppPrettyFit[set])
      for (int j = 1; j <= x->PrettyNDAT[set]; ++j)
        x->ppPrettyFit[set][j] = x->TransposeConcToSignal(set, x->ppPrettyFit[set][j]);
  }
}

}  // namespace

void SurfIsothermCalculateABC(CExperiment* pxp, double weightA, double weightB, double weightAB,
                              double weightincA, double weightincB) {
  RunSurfaceCore({OneSite,
                  1,
                  false,
                  {SurfacePow10(logHetKa)},
                  {weightA, weightB, weightAB, weightincA, weightincB}},
                 pxp);
}

void SurfIsothermCalculateABC2Site(CExperiment* pxp, double weightA, double weightB,
                                   double weightAB, double weightABB, double weightincA,
                                   double weightincB) {
  if (!pxp) return;
  const double K1 = SurfacePow10(logHetKa);
  RunSurfaceCore({TwoSites,
                  2,
                  false,
                  {K1, SecondSurfaceConstant(*pxp, K1)},
                  {weightA, weightB, weightAB, weightABB, weightincA, weightincB}},
                 pxp);
}

void SurfIsothermCalculateHetABCTriple(CExperiment* pxp, double weightA, double weightB,
                                       double weightC, double weightAB, double weightAC,
                                       double weightABC, double weightincA, double weightincB,
                                       double weightincC) {
  RunSurfaceCore({Ternary,
                  3,
                  true,
                  {SurfacePow10(logHetKa), SurfacePow10(logHetKAC),
                   SurfacePow10(double(logHetKa) + logHetKAC + logHetABCcoop)},
                  {weightA, weightB, weightC, weightAB, weightAC, weightABC, weightincA, weightincB,
                   weightincC}},
                 pxp);
}

void SURFBINDCalcABC(CExperiment* p) {
  if (p) SurfIsothermCalculateABC(p, 0, 0, p->xExtinctionCoeffB, 0, 0);
}

void SURFBINDCalcABC2Site(CExperiment* p) {
  if (p)
    SurfIsothermCalculateABC2Site(p, 0, 0, p->xExtinctionCoeffB, 2.0 * p->xExtinctionCoeffB, 0, 0);
}

void SURFBINDCalcHetABCTriple(CExperiment* p) {
  if (p)
    SurfIsothermCalculateHetABCTriple(p, 0, 0, 0, p->xExtinctionCoeffB, p->xExtinctionCoeffC,
                                      double(p->xExtinctionCoeffB) + p->xExtinctionCoeffC, 0, 0, 0);
}

void SURFBINDCalcABC2Site_compMACRO_compAllCZero(CExperiment* p) { SURFBINDCalcABC2Site(p); }

void SPRSurfCompCalcABC(CExperiment* p) { RunSurfaceCompetition(kCoreABC, p); }
void SPRSurfCompCalcABC2Site(CExperiment* p) { RunSurfaceCompetition(kCoreABC2Site, p); }
void SPRSurfCompCalcABC2Site_indep(CExperiment* p) {
  RunSurfaceCompetition(kCoreABC2Site_indep, p);
}
void SPRSurfCompCalcABTrimer(CExperiment* p) { RunSurfaceCompetition(kCoreABTrimer, p); }
void SPRSurfCompCalcAABC2Site(CExperiment* p) { RunSurfaceCompetition(kCoreAABC2Site, p); }
void SPRSurfCompCalcAABBCC2Site(CExperiment* p) { RunSurfaceCompetition(kCoreAABBCC2Site, p); }
void SPRSurfCompCalcAABBCCHomoHetero(CExperiment* p) {
  RunSurfaceCompetition(kCoreAABBCCHomoHetero, p);
}
void SPRSurfCompCalcHetABCTriple(CExperiment* p) { RunSurfaceCompetition(kCoreHetABCTriple, p); }
void SPRSurfCompCalcHetABBCTriple(CExperiment* p) { RunSurfaceCompetition(kCoreHetABBCTriple, p); }
void SPRSurfCompCalcHetABBCCTriple(CExperiment* p) {
  RunSurfaceCompetition(kCoreHetABBCCTriple, p);
}
void SPRSurfCompCalcHetABC_comp(CExperiment* p) {
  RunSurfaceCompetition(kCoreHetABCTriple_comp, p);
}
void SPRSurfCompCalcABC2Site_comp(CExperiment* p) {
  RunSurfaceCompetition(kCoreHetABC2Site_comp, p);
}
void SPRSurfCompCalcABC2Site_compMACRO(CExperiment* p) {
  RunSurfaceCompetition(kCoreHetABC2Site_compMACRO, p);
}
