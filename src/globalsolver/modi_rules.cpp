// Coefficient rules of the concentration-dependent evolution (see the header).
//
// The monomer-trimer monomer and the table search are the shared rules of
// lamm/self_association_rules.h: CMONOMOTRI with K = 0 gives c (the plain Cardano form divides
// by zero), and the warm-started search starts at row p − 10, so it never interpolates on a
// segment above c. An ε of 0 or below refuses the run.
#include "globalsolver/modi_rules.h"

#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "lamm/local_step.h"
#include "lamm/self_association_rules.h"
#include "model/state.h"

namespace {

// c^p as exp(p ln c) (0 for c <= 0).
double Power(double c, double p) { return c > 0 ? std::exp(p * std::log(c)) : 0.0; }

// Signal-unit constant of a molar constant 10^logK of an n-mer: n·K/ε^(n − 1).
double SignalConstant(double logK, double n, double eps) {
  return std::pow(10.0, logK) * n / std::exp((n - 1) * std::log(eps));
}

bool AssociationModel() {
  return bMonoDimer || bMonoTrimer || bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer ||
         bHomoNAssoc || b2StepIsodesmic;
}

struct Coefficients {
  double s, D;
};

// The self-association non-ideality factors at concentration c.
Coefficients WithNonideality(Coefficients v, double c) {
  if (!bNonidealSelfAssoc) return v;
  return {v.s / (1 + kcdepsSelfAssoc * c), v.D * (1 + kcdepdSelfAssoc * c)};
}

}  // namespace

MoDiFamily CurrentMoDiFamily() {
  if (bMonoDimer) return MoDiFamily::MonoDimer;
  if (bMonoTrimer) return MoDiFamily::MonoTrimer;
  if (bNonIdealSedimentation) return MoDiFamily::NonIdeal;
  if (bLookUpTable) return MoDiFamily::Table;
  return MoDiFamily::None;
}

bool SetupMoDiConstants() {
  const double eps = SimExtinctionCoeffMono;
  bLookUpTable = false;
  if (bNonIdealSedimentation) {
    kcs = float(std::pow(10.0, double(kcdeps)));
    kcd = float(std::pow(10.0, double(kcdepd)));
    if (!bRepulsiveCdep) {
      kcs = -kcs;
      kcd = -kcd;
    }
    return true;
  }
  if (!AssociationModel()) return true;
  if (!(eps > 0)) return false;
  if (bMonoDimer) {
    KaMoDi = float(SignalConstant(logKaMoDi, 2, eps));
  } else if (bMonoTrimer) {
    KaMoDi = float(SignalConstant(logKaMoDi, 3, eps));
    K2tmp = double(KaMoDi) * KaMoDi;
    K3tmp = K2tmp * KaMoDi;
  } else {
    const double second = Vary148SecondStepDiff != 0;
    if (bMonoDimerTetramer) {
      KaMoTe148 = float(SignalConstant(logKaMoTe148, 2, eps));
      KaMoOct148 = float(SignalConstant(
          second ? 2 * logKaMoTe148 + logKaMoOct148 : double(logKaMoOct148), 4, eps));
    } else if (bMonoMmerNmer) {
      const double m = MoMNassocM, n = MoMNassocN;
      KaMoTe148 = float(SignalConstant(logKaMoTe148, m, eps));
      KaMoOct148 = float(SignalConstant(
          second ? (n / m) * logKaMoTe148 + logKaMoOct148 : double(logKaMoOct148), n, eps));
    } else if (bMonoTetraOctamer) {
      KaMoTe148 = float(SignalConstant(logKaMoTe148, 4, eps));
      KaMoOct148 = float(SignalConstant(
          second ? 2 * logKaMoTe148 + logKaMoOct148 : double(logKaMoOct148), 8, eps));
    } else if (bHomoNAssoc) {
      tmpHomoAssocKa = SignalConstant(HomoAssocKa, ihomoassocn, eps);
    } else if (b2StepIsodesmic) {
      const IsodesmicRules& r = TheGlobalSolverState().Isodesmic;
      if (SimMolarConcentration == 0 || !r.ctot || !r.sw || !r.dgrad) return false;
      float top = 0;
      for (int k = 1; k <= nGridSize; ++k)
        if (float(Free[k]) > top) top = float(Free[k]);
      if (!(top > 0)) return false;
      SignalToMolarConcFact = SimMolarConcentration / top;
      if (r.setBindingConstants) r.setBindingConstants();
      SimIsodeKStep1 = logIsodeKStep1;
      SimIsodeKStep2 = logIsodeKStep2;
    }
    bLookUpTable = true;
    SetupLookUpTable();
  }
  return true;
}

namespace {
// Fills srad, drad over the nodes with the family's ideal rule `ideal` (inlined into the
// loop): the predictor at OldFree, or the corrector time-centred from OldFree and TestFree
// (srad, drad holding the predictor's values on entry). With the self-association factors
// the corrector evaluates the ideal value at O afresh, so that the factor applies once, at the
// mean concentration.
template <class Ideal>
void FillCoefficients(bool corrector, bool factors, Ideal&& ideal) {
  const int N = nGridSize;
  const double* o = OldFree;
  const double* t = TestFree;
  double* s = srad;
  double* d = drad;
  if (!corrector) {
    for (int k = 1; k <= N; ++k) {
      Coefficients v = ideal(o[k]);
      if (factors) v = WithNonideality(v, o[k]);
      s[k] = v.s;
      d[k] = v.D;
    }
    return;
  }
  if (!factors) {
    for (int k = 1; k <= N; ++k) {
      const Coefficients at = ideal(t[k]);
      s[k] = 0.5 * (s[k] + at.s);
      d[k] = 0.5 * (d[k] + at.D);
    }
    return;
  }
  for (int k = 1; k <= N; ++k) {
    const Coefficients at = ideal(t[k]), ao = ideal(o[k]);
    const Coefficients v{0.5 * (ao.s + at.s), 0.5 * (ao.D + at.D)};
    const Coefficients w = WithNonideality(v, 0.5 * (o[k] + t[k]));
    s[k] = w.s;
    d[k] = w.D;
  }
}

// The monomer-dimer rule without the self-association factors, two nodes at a time (their
// square roots and divisions go in pairs; the same values as node by node).
template <bool corrector>
void FillMonomerDimerPairs(double K, double sMo, double sDi, double DMo, double DDi) {
  using lamm_solve::LoadAs;
  using lamm_solve::Pair;
  using lamm_solve::StoreAs;
  const int N = nGridSize;
  const double* c = corrector ? TestFree : OldFree;
  double* s = srad;
  double* d = drad;
  int k = 1;
  for (; k < N; k += 2) {
    const selfassoc::AveragePair v =
        selfassoc::MonomerDimerAveragePair(K, c[k], c[k + 1], sMo, sDi, DMo, DDi);
    Pair sv{v.a.s, v.b.s}, dv{v.a.D, v.b.D};
    if constexpr (corrector) {
      sv = 0.5 * (LoadAs<Pair>(s + k) + sv);
      dv = 0.5 * (LoadAs<Pair>(d + k) + dv);
    }
    StoreAs(s + k, sv);
    StoreAs(d + k, dv);
  }
  if (k == N) {
    const selfassoc::Averages v = selfassoc::MonomerDimerAverages(K, c[k], sMo, sDi, DMo, DDi);
    s[k] = corrector ? 0.5 * (s[k] + v.s) : v.s;
    d[k] = corrector ? 0.5 * (d[k] + v.D) : v.D;
  }
}

// The non-ideal rule s0/(1 + ks c), D0 (1 + kd c), four nodes at a time: the two pairs of
// denominators share one division, 1/u = v/(u v) and 1/v = u/(u v) (within two units in the
// last place of s0/u; a pair whose product leaves the normal range divides on its own).
void FillNonIdealPairs(bool corrector, double s0, double D0, double ks, double kd) {
  using lamm_solve::LoadAs;
  using lamm_solve::Pair;
  using lamm_solve::StoreAs;
  const int N = nGridSize;
  const double* c = corrector ? TestFree : OldFree;
  double* s = srad;
  double* d = drad;
  const auto store = [&](int k, Pair sv, Pair dv) {
    if (corrector) {
      sv = 0.5 * (LoadAs<Pair>(s + k) + sv);
      dv = 0.5 * (LoadAs<Pair>(d + k) + dv);
    }
    StoreAs(s + k, sv);
    StoreAs(d + k, dv);
  };
  int k = 1;
  for (; k + 3 <= N; k += 4) {
    const Pair x = LoadAs<Pair>(c + k), z = LoadAs<Pair>(c + k + 2);
    const Pair u = 1 + ks * x, v = 1 + ks * z, uv = u * v;
    const Pair mag = uv < 0 ? -uv : uv;
    Pair su, sv;
    if (__builtin_expect((mag[0] >= 0x1p-500) & (mag[0] <= 0x1p500) & (mag[1] >= 0x1p-500) &
                             (mag[1] <= 0x1p500),
                         1)) {
      const Pair r = s0 / uv;
      su = v * r;
      sv = u * r;
    } else {
      su = s0 / u;
      sv = s0 / v;
    }
    store(k, su, D0 * (1 + kd * x));
    store(k + 2, sv, D0 * (1 + kd * z));
  }
  for (; k < N; k += 2) {
    const Pair x = LoadAs<Pair>(c + k);
    store(k, s0 / (1 + ks * x), D0 * (1 + kd * x));
  }
  if (k == N) {
    const double sv = s0 / (1 + ks * c[k]), dv = D0 * (1 + kd * c[k]);
    s[k] = corrector ? 0.5 * (s[k] + sv) : sv;
    d[k] = corrector ? 0.5 * (d[k] + dv) : dv;
  }
}

// The ideal rules of the two closed-form self-association families at total concentration c.
Coefficients MonomerDimerIdeal(double c) {
  const selfassoc::Averages a = selfassoc::MonomerDimerAverages(
      KaMoDi, c, SimSedCoeffMo, SimSedCoeffDi, SimDiffcoeffMo, SimDiffcoeffDi);
  return {a.s, a.D};
}

Coefficients MonomerTrimerIdeal(double c) {
  const double K = KaMoDi;
  const double c1 = c > 0 ? CLCMONOMOTRI(c, K) : 0;
  const double y = K * c1 * c1;
  return {selfassoc::OligomerAverageS(y, SimSedCoeffMo, SimSedCoeffDi),
          selfassoc::OligomerAverageD(y, 3, SimDiffcoeffMo, SimDiffcoeffDi)};
}

Coefficients TableIdeal(double c) {
  GetTablesandD(c);
  return {slookup, dlookup};
}

void FamilyCoefficients(bool corrector) {
  const MoDiFamily f = CurrentMoDiFamily();
  const bool factors = f != MoDiFamily::NonIdeal && bNonidealSelfAssoc;
  switch (f) {
    case MoDiFamily::MonoDimer: {
      const double K = KaMoDi, sMo = SimSedCoeffMo, sDi = SimSedCoeffDi;
      const double DMo = SimDiffcoeffMo, DDi = SimDiffcoeffDi;
      if (!factors) {
        if (corrector) return FillMonomerDimerPairs<true>(K, sMo, sDi, DMo, DDi);
        return FillMonomerDimerPairs<false>(K, sMo, sDi, DMo, DDi);
      }
      FillCoefficients(corrector, factors, MonomerDimerIdeal);
      return;
    }
    case MoDiFamily::NonIdeal: {
      return FillNonIdealPairs(corrector, SimSedCoeffMo, SimDiffcoeffMo, kcs, kcd);
    }
    case MoDiFamily::MonoTrimer:
      FillCoefficients(corrector, factors, MonomerTrimerIdeal);
      return;
    case MoDiFamily::Table:
      FillCoefficients(corrector, factors, TableIdeal);
      return;
    case MoDiFamily::None: return;
  }
}
}  // namespace

void MoDiPredictorCoefficients() { FamilyCoefficients(false); }

void MoDiCorrectorCoefficients() { FamilyCoefficients(true); }

namespace {
// Correction level 3 of a self-association family: the ideal values at OldFree and TestFree
// averaged, the self-association factors at the concentration `factorAt`(O, T).
void FillSecondOrder(Coefficients (*ideal)(double), double (*factorAt)(double, double)) {
  for (int k = 1; k <= nGridSize; ++k) {
    const double o = OldFree[k], t = TestFree[k];
    const Coefficients a = ideal(o), b = ideal(t);
    const Coefficients v =
        WithNonideality({0.5 * (a.s + b.s), 0.5 * (a.D + b.D)}, factorAt(o, t));
    srad[k] = v.s;
    drad[k] = v.D;
  }
}

double AtTest(double, double t) { return t; }
double AtMean(double o, double t) { return 0.5 * (o + t); }
}  // namespace

void MD2ndCorrectSMoSandDRad() { FillSecondOrder(MonomerDimerIdeal, AtTest); }

void MoTri2ndCorrectSMoSandDRad() { FillSecondOrder(MonomerTrimerIdeal, AtTest); }

void CDEP2ndCorrectSMoSandDRad() {
  const double s0 = SimSedCoeffMo, D0 = SimDiffcoeffMo, ks = kcs, kd = kcd;
  for (int k = 1; k <= nGridSize; ++k) {
    const double o = OldFree[k], t = TestFree[k];
    srad[k] = s0 * (1 / (1 + ks * o) + 1 / (1 + ks * t)) / 2;
    drad[k] = D0 * (1 + kd * (o + t) / 2);
  }
}

void LookUp2ndCorrectSMoSandDRad() { FillSecondOrder(TableIdeal, AtMean); }

void MHMD2ndCorrectSMoSandDRad() { MD2ndCorrectSMoSandDRad(); }

void MHMoTri2ndCorrectSMoSandDRad() { MoTri2ndCorrectSMoSandDRad(); }

double CMONOMOTRI(double c) { return CLCMONOMOTRI(c, KaMoDi); }

double ctotofcmo(double c1) {
  if (bMonoTetraOctamer) return c1 + KaMoTe148 * Power(c1, 4) + KaMoOct148 * Power(c1, 8);
  if (bHomoNAssoc) return c1 + tmpHomoAssocKa * Power(c1, ihomoassocn);
  if (bMonoDimerTetramer) return c1 + KaMoTe148 * c1 * c1 + KaMoOct148 * Power(c1, 4);
  if (bMonoMmerNmer) return c1 + KaMoTe148 * Power(c1, MoMNassocM) + KaMoOct148 * Power(c1, MoMNassocN);
  if (b2StepIsodesmic) {
    const double f = SignalToMolarConcFact;
    const IsodesmicRules& r = TheGlobalSolverState().Isodesmic;
    return r.ctot(c1 * f, SimIsodeFirstStepN, SimIsodeAddN, SimIsodeSedcoeff1, SimIsodeSedcoeff2,
                  SimIsodeSedcoeffExponent, SimIsodeM1buoy, SimIsodeKStep1, SimIsodeKStep2) /
           f;
  }
  return c1;
}

namespace {
// Weight-average s and gradient-average D of a monomer and two oligomers of sizes m, n whose
// signals relative to the monomer are a = Ka c1^(m−1), b = Kb c1^(n−1).
double Sw3(double a, double b, double s1, double s2, double s3) {
  return (s1 + a * s2 + b * s3) / (1 + a + b);
}
double Dg3(double a, double b, double m, double n, double d1, double d2, double d3) {
  return (d1 + m * a * d2 + n * b * d3) / (1 + m * a + n * b);
}
struct TwoOligomers {
  double m, n, a, b;
};
TwoOligomers Oligomers(double c1) {
  double m = 2, n = 4;
  if (bMonoTetraOctamer) m = 4, n = 8;
  else if (bMonoMmerNmer) m = MoMNassocM, n = MoMNassocN;
  return {m, n, KaMoTe148 * Power(c1, m - 1), KaMoOct148 * Power(c1, n - 1)};
}
}  // namespace

double sofcmo(double c1) {
  if (bMonoTetraOctamer || bMonoMmerNmer || (!bHomoNAssoc && bMonoDimerTetramer)) {
    const TwoOligomers o = Oligomers(c1);
    return Sw3(o.a, o.b, SimSedCoeffMo148, SimSedCoeffTe148, SimSedCoeffOct148);
  }
  if (bHomoNAssoc) {
    const double a = tmpHomoAssocKa * Power(c1, ihomoassocn - 1);
    return selfassoc::OligomerAverageS(a, SimSedCoeffMo, SimSedCoeffDi);
  }
  if (b2StepIsodesmic) {
    const IsodesmicRules& r = TheGlobalSolverState().Isodesmic;
    return r.sw(c1 * SignalToMolarConcFact, SimIsodeFirstStepN, SimIsodeAddN, SimIsodeSedcoeff1,
                SimIsodeSedcoeff2, SimIsodeSedcoeffExponent, SimIsodeM1buoy, SimIsodeKStep1,
                SimIsodeKStep2);
  }
  return SimSedCoeffMo;
}

double Dofcmo(double c1) {
  if (bMonoTetraOctamer || bMonoMmerNmer || (!bHomoNAssoc && bMonoDimerTetramer)) {
    const TwoOligomers o = Oligomers(c1);
    return Dg3(o.a, o.b, o.m, o.n, SimDiffcoeffMo148, SimDiffcoeffTe148, SimDiffcoeffOct148);
  }
  if (bHomoNAssoc) {
    const double a = tmpHomoAssocKa * Power(c1, ihomoassocn - 1);
    return (SimDiffcoeffMo + ihomoassocn * a * SimDiffcoeffDi) / (1 + ihomoassocn * a);
  }
  if (b2StepIsodesmic) {
    const IsodesmicRules& r = TheGlobalSolverState().Isodesmic;
    return r.dgrad(c1 * SignalToMolarConcFact, SimIsodeFirstStepN, SimIsodeAddN,
                   SimIsodeSedcoeff1, SimIsodeSedcoeff2, SimIsodeSedcoeffExponent, SimIsodeM1buoy,
                   SimIsodeKStep1, SimIsodeKStep2);
  }
  return SimDiffcoeffMo;
}

void SetupLookUpTable() {
  if (!bLookUpTable) return;
  selfassoc::LookUpTable& t = TheGlobalSolverState().LookUp;
  t.Build(nprecision, cmin, cmax, ctotofcmo, sofcmo, Dofcmo);
  cinc = t.Ratio();
  previousuplimind = 1;
}

void FreeLookUpTable() {
  TheGlobalSolverState().LookUp.Clear();
  bLookUpTable = false;
}

void GetTablesandD(double c) {
  selfassoc::LookUpTable& t = TheGlobalSolverState().LookUp;
  const selfassoc::LookUpTable::Result r = t.Look(c);
  slookup = r.s;
  dlookup = r.D;
  previousuplimind = t.Hint();
}
