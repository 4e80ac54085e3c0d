// Lamm equation with concentration-dependent s and D: linear finite elements on the equidistant
// Claverie grid with s and D interpolated linearly between the nodes (three-index element
// integrals), Crank-Nicolson steps as a predictor (coefficients at the old concentrations) and a
// corrector (time-centred coefficients), with the adaptive step control of the ideal Claverie
// solver. Rules: rapid monomer-dimer and monomer-trimer association, the monomer-tetramer-
// octamer and monomer-dimer-tetramer models by look-up table, one non-ideal species, the
// linear non-ideality on top of the association rules, and a mixture of species that share one
// non-ideality factor (each propagated with its own coefficients).
//
// - The continuous distribution with one non-ideal species has no coefficient rule; it is
//   refused with code 4, so that it never runs with whatever coefficients the nodes hold. So are
//   a rotor-speed schedule (the evolution follows a single ramp only) and a grid that is not
//   equidistant.
// - The first step, taken without error control, is at most 0.1 s, as in the ideal solver.
// - The level below which a value counts as negative is relative to the loading (the relative
//   cut-off times the largest initial value), not a fixed 1e-6 in signal units.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lamm/lamm_ideal.h"
#include "lamm/local_step.h"
#include "lamm/local_transport.h"
#include "lamm/relative_change.h"
#include "lamm/self_association_rules.h"
#include "lamm/step_control.h"
#include "lamm/step_limits.h"
#include "lamm/step_solve.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {
constexpr double kMDOverflow = 1e100;        // a concentration beyond this has diverged
constexpr double kMDBandCleanLevel = 1e-10;  // band start values below this are cleared
constexpr int kMDMaxStepReductions = 10;
constexpr double kMDFirstStep = 0.1;         // s: longest first step (taken unchecked)
constexpr double kMDUpperLimitDt = 1000;     // s
constexpr double kMDHalvingDtAbove = 1;      // s: the bottom test halves only longer steps


bool MDAccelerating(const CLammIdeal& L) { return L.CLbRampOmega && L.CLbAccelerating; }

// A ramp step is at most CLRampdt and ends at the end of the ramp.
void MDClampToRamp(CLammIdeal& L, double& dt) {
  if (!MDAccelerating(L) || !(L.CLRampdt > 0)) return;
  if (dt > L.CLRampdt) dt = L.CLRampdt;
  const double t = L.CLElapsedTime;
  if (lamm_step::Passes(t, dt, L.CLRampTime) || lamm_step::Lands(t, dt, L.CLRampTime)) {
    dt = L.CLRampTime - t;
    L.CLStepLanding = L.CLRampTime;
  }
}

}  // namespace

double CLammIdeal::CLctotofcmo(double c1) const {
  const double Ka = CLKaMoTe148, Kb = CLKaMoOct148;
  if (CLbMonoTetraOctamer) return c1 + Ka * std::pow(c1, 4) + Kb * std::pow(c1, 8);
  return c1 + Ka * c1 * c1 + Kb * std::pow(c1, 4);
}

double CLammIdeal::CLsofcmo(double c1) const {
  const double Ka = CLKaMoTe148, Kb = CLKaMoOct148;
  const double a = CLbMonoTetraOctamer ? Ka * std::pow(c1, 3) : Ka * c1;
  const double b = CLbMonoTetraOctamer ? Kb * std::pow(c1, 7) : Kb * std::pow(c1, 3);
  return (CLSedCoeffMo148 + a * CLSedCoeffTe148 + b * CLSedCoeffOct148) / (1 + a + b);
}

double CLammIdeal::CLDofcmo(double c1) const {
  const double Ka = CLKaMoTe148, Kb = CLKaMoOct148;
  const double n2 = CLbMonoTetraOctamer ? 4 : 2, n3 = CLbMonoTetraOctamer ? 8 : 4;
  const double a = CLbMonoTetraOctamer ? Ka * std::pow(c1, 3) : Ka * c1;
  const double b = CLbMonoTetraOctamer ? Kb * std::pow(c1, 7) : Kb * std::pow(c1, 3);
  return (CLDiffcoeffMo148 + n2 * a * CLDiffcoeffTe148 + n3 * b * CLDiffcoeffOct148) /
         (1 + n2 * a + n3 * b);
}

void CLammIdeal::CLSetupLookUpTable() {
  const bool nonideal = CLbNonIdealInteract;
  const double kcs = CLkcs, kcd = CLkcd;
  auto ctot = [this](double c1) { return CLctotofcmo(c1); };
  auto s = [this, nonideal, kcs](double c1) {
    return CLsofcmo(c1) * (nonideal ? 1 - kcs * CLctotofcmo(c1) : 1);
  };
  auto D = [this, nonideal, kcd](double c1) {
    return CLDofcmo(c1) * (nonideal ? 1 + kcd * CLctotofcmo(c1) : 1);
  };
  CLLookUp.Build(CLmodinprecision, CLmodi_cmin, CLmodi_cmax, ctot, s, D);
  CLmodi_cinc = CLLookUp.Ratio();
  CLmodi_previousuplimind = 1;
}

void CLammIdeal::CLFreeLookUpTable() { CLLookUp.Clear(); }

void CLammIdeal::CLGetTablesandD(double c) {
  const selfassoc::LookUpTable::Result r = CLLookUp.Look(c);
  CLslookup = r.s;
  CLdlookup = r.D;
  CLmodi_previousuplimind = CLLookUp.Hint();
}

namespace {
using lamm_solve::Pair;
template <class T> T MDLoad(const double* p) { return lamm_solve::LoadAs<T>(p); }
template <class T> void MDStore(double* p, const T& v) { lamm_solve::StoreAs(p, v); }

// One non-ideal species at node i (nodes i, i + 1 for a pair): s0 (1 - ks c) and D0 (1 + kd c),
// or for the corrector (mean) their mean with the values held.
template <class T>
void MDNonidealNodes(int i, const double* c, double s0, double D0, double ks, double kd,
                     bool mean, double* s, double* D) {
  const T x = MDLoad<T>(c + i);
  T si = (1 - ks * x) * s0, Di = (1 + kd * x) * D0;
  if (mean) {
    si = 0.5 * (MDLoad<T>(s + i) + si);
    Di = 0.5 * (MDLoad<T>(D + i) + Di);
  }
  MDStore(s + i, si);
  MDStore(D + i, Di);
}

// Calls run(node, stride) once with the node rule of the model, predictor or corrector: node(i)
// sets CLsrad and CLdrad at node i, or at nodes i and i + 1 (those up to N) for stride 2; false
// (run not called) when no rule applies. Each rule is its own type, so that run's loop over the
// nodes is compiled for it.
template <class Run>
bool MDWithNodeRule(CLammIdeal& L, bool corrector, Run&& run) {
  double* sr = L.CLsrad;
  double* dr = L.CLdrad;
  const double* co = L.CLOldFree;
  const double* ct = L.CLTestFree;
  const int N = L.CLnGridSize;
  // Without non-ideality the factors are exactly 1.
  const double kcs = L.CLbNonIdealInteract ? double(L.CLkcs) : 0;
  const double kcd = L.CLbNonIdealInteract ? double(L.CLkcd) : 0;
  if (L.CLbMonoDimer || L.CLbMonoTrimer) {
    // The predictor keeps the ideal values at the old concentrations; the corrector of the same
    // step averages them with those at the predictor's result.
    double* so = L.CLMDsIdealOld;
    double* Do = L.CLMDDIdealOld;
    const double K = L.CLKaMoDi, sMo = L.CLSedCoeffMo, sOl = L.CLSedCoeffDi;
    const double DMo = L.CLDiffcoeffMo, DOl = L.CLDiffcoeffDi;
    const auto predictor = [=](int i, selfassoc::Averages v) {
      so[i] = v.s;
      Do[i] = v.D;
      sr[i] = v.s * (1 - kcs * co[i]);
      dr[i] = v.D * (1 + kcd * co[i]);
    };
    const auto correct = [=](int i, selfassoc::Averages t) {
      const double c = 0.5 * (co[i] + ct[i]);
      sr[i] = 0.5 * (so[i] + t.s) * (1 - kcs * c);
      dr[i] = 0.5 * (Do[i] + t.D) * (1 + kcd * c);
    };
    if (L.CLbMonoDimer) {
      // Two nodes at a time: their square roots and divisions go in pairs.
      const double* c = corrector ? ct : co;
      const auto pair = [=](int i, auto write) {
        const int j = i < N ? i + 1 : i;
        const selfassoc::AveragePair v =
            selfassoc::MonomerDimerAveragePair(K, c[i], c[j], sMo, sOl, DMo, DOl);
        write(i, v.a);
        if (j > i) write(j, v.b);
      };
      if (corrector) run([=](int i) { pair(i, correct); }, 2);
      else run([=](int i) { pair(i, predictor); }, 2);
    } else {
      const auto ideal = [=](double c) {
        const double c1 = c > 0 ? CLCMONOMOTRI(c, K) : 0;
        const double x = K * c1 * c1;
        return selfassoc::Averages{selfassoc::OligomerAverageS(x, sMo, sOl),
                                   selfassoc::OligomerAverageD(x, 3, DMo, DOl)};
      };
      if (corrector) run([=](int i) { correct(i, ideal(ct[i])); }, 1);
      else run([=](int i) { predictor(i, ideal(co[i])); }, 1);
    }
    return true;
  }
  if (L.CLbSingleNonidealSpec) {
    // Linear in c: two nodes at a time (the last alone when N is odd).
    const double s0 = L.CLSedcoeff, D0 = L.CLDiffcoeff, ks = L.CLkcs, kd = L.CLkcd;
    const auto rule = [=](auto mean) {
      const double* c = mean ? ct : co;
      run([=](int i) {
        if (i < N) MDNonidealNodes<Pair>(i, c, s0, D0, ks, kd, mean, sr, dr);
        else MDNonidealNodes<double>(i, c, s0, D0, ks, kd, mean, sr, dr);
      }, 2);
    };
    if (corrector) rule(std::true_type{});
    else rule(std::false_type{});
    return true;
  }
  if (L.CLbLookUpTable) {
    run([&L, sr, dr, co, ct, corrector](int i) {
      L.CLGetTablesandD(corrector ? ct[i] : co[i]);
      sr[i] = corrector ? 0.5 * (sr[i] + L.CLslookup) : L.CLslookup;
      dr[i] = corrector ? 0.5 * (dr[i] + L.CLdlookup) : L.CLdlookup;
    }, 1);
    return true;
  }
  return false;
}

LocalElementBands MDDiffusionBands(const CLammIdeal& L) {
  return {L.CLaonesubim, L.CLaonesub, L.CLaonediagim, L.CLaonediag,
          L.CLaonediagip, L.CLaoneup, L.CLaoneupip};
}
LocalElementBands MDSedimentationBands(const CLammIdeal& L) {
  return {L.CLatwosubim, L.CLatwosub, L.CLatwodiagim, L.CLatwodiag,
          L.CLatwodiagip, L.CLatwoup, L.CLatwoupip};
}

// The back-diffusion shut-off: outflow at the bottom where the species sediments there (terms
// added to row N's sub-diagonal and diagonal entries of Phi).
lamm_solve::BottomTerms MDOutflow(const CLammIdeal& L) {
  const int N = L.CLnGridSize;
  const double s = L.CLsrad[N], D = L.CLdrad[N];
  if (!L.CLbShutOffBackDiffusion || !(s > 0)) return {};
  const double omega = L.CLOmega * kRpmToRadPerSec;
  const double w = omega * omega * kSvedberg;
  const double rN = L.CLGrid[N], delta = L.CLGrid[N] - L.CLGrid[N - 1];
  return {D * rN / delta, -(D * rN / delta + w * s * rN * rN)};
}

// One Crank-Nicolson step of length dt from source into target, with row j of Phi from
// phi(j, sub, diag, up); a zero pivot sets CLTriDiagError and leaves target at the source
// values.
template <class PhiRow>
void MDSolve(CLammIdeal& L, double dt, const double* source, double* target, PhiRow&& phi) {
  const int N = L.CLnGridSize;
  L.MDCalculateE(dt);
  const int code = lamm_solve::CrankNicolsonStep(N, 0.5 * dt, {L.CLbsub, L.CLbdiag, L.CLbup},
                                                 phi, source, target, L.CLgam, L.CLgampair);
  if (code != 0) {
    L.CLTriDiagError = 1;
    std::memcpy(target + 1, source + 1, sizeof(double) * size_t(N));
  }
}

// The same with the Phi held.
void MDSolveInto(CLammIdeal& L, double dt, const double* source, double* target) {
  MDSolve(L, dt, source, target, [&L](int j, double& ps, double& pd, double& pu) {
    ps = L.CLphisub[j];
    pd = L.CLphidiag[j];
    pu = L.CLphiup[j];
  });
}

// One Crank-Nicolson step of length dt from source into target with Phi from the node
// coefficients CLsrad, CLdrad (and the outflow at the bottom); the rows go to the E vectors and
// CLtmpvec1. A zero pivot sets CLTriDiagError and leaves target at the source values.
void MDLocalStep(CLammIdeal& L, double dt, const double* source, double* target) {
  const int N = L.CLnGridSize;
  L.MDCalculateE(dt);
  const int code = lamm_solve::LocalCrankNicolsonStep(
      N, 0.5 * dt, {L.CLbsub, L.CLbdiag, L.CLbup}, L.CLsrad, L.CLdrad, MDDiffusionBands(L),
      MDSedimentationBands(L), MDOutflow(L), source, target,
      {L.CLEsub, L.CLEdiag, L.CLEup, L.CLtmpvec1, L.CLgam, L.CLgampair});
  if (code != 0) {
    L.CLTriDiagError = 1;
    std::memcpy(target + 1, source + 1, sizeof(double) * size_t(N));
  }
}

// A step with Phi from the node coefficients: new ones of the rule (predictor or corrector;
// without a rule those kept), or those held from this step's predictor when it is repeated with
// a shorter step. The coefficients take a pass of their own.
void MDStepWithNewPhi(CLammIdeal& L, bool corrector, bool newCoefficients, double dt,
                      const double* source, double* target) {
  if (newCoefficients) L.CLMDMakeSandDRad(corrector);
  MDLocalStep(L, dt, source, target);
}
}  // namespace

void CLammIdeal::CLMDMakeSandDRad(bool corrector) {
  const int N = CLnGridSize;
  MDWithNodeRule(*this, corrector, [N](auto node, int stride) {
    for (int i = 1; i <= N; i += stride) node(i);
  });
}

void CLammIdeal::CLMDCalculateBandA1A2() {
  const int N = CLnGridSize;
  const double omega = CLOmega * kRpmToRadPerSec;
  const double w = omega * omega * kSvedberg;
  for (int k = 1; k <= N; ++k) {
    CLaonesubim[k] = CLA1kji(k, k - 1, k - 1);
    CLaonesub[k] = CLA1kji(k, k - 1, k);
    CLaonediagim[k] = CLA1kji(k, k, k - 1);
    CLaonediag[k] = CLA1kji(k, k, k);
    CLaonediagip[k] = CLA1kji(k, k, k + 1);
    CLaoneup[k] = CLA1kji(k, k + 1, k);
    CLaoneupip[k] = CLA1kji(k, k + 1, k + 1);
    CLatwosubim[k] = w * CLA2kji(k, k - 1, k - 1);
    CLatwosub[k] = w * CLA2kji(k, k - 1, k);
    CLatwodiagim[k] = w * CLA2kji(k, k, k - 1);
    CLatwodiag[k] = w * CLA2kji(k, k, k);
    CLatwodiagip[k] = w * CLA2kji(k, k, k + 1);
    CLatwoup[k] = w * CLA2kji(k, k + 1, k);
    CLatwoupip[k] = w * CLA2kji(k, k + 1, k + 1);
    CLbsub[k] = CLBkj(k, k - 1);
    CLbdiag[k] = CLBkj(k, k);
    CLbup[k] = CLBkj(k, k + 1);
  }
}

void CLammIdeal::CLMDCalculatePhi() {
  const int N = CLnGridSize;
  AssembleLocalTransport(N, CLsrad, CLdrad, MDDiffusionBands(*this), MDSedimentationBands(*this),
                         CLphisub, CLphidiag, CLphiup);
  const lamm_solve::BottomTerms out = MDOutflow(*this);
  CLphisub[N] += out.sub;
  CLphidiag[N] += out.diag;
}

// The E matrices B -/+ (dt/2) Phi of a step are formed row by row in its solve; this keeps the
// step's bookkeeping.
void CLammIdeal::MDCalculateE(double dt) {
  CLnewdiffmat = 0;
  CLoldtimeinc = dt;
}

namespace {
// Non-ideal mixture: the common factors at the summed mass-signal concentrations (old for the
// predictor, test for the corrector), each species' s and D (the corrector's averaged with the
// predictor's), its own Crank-Nicolson solve, and the signal as the extinction-weighted sum.
void MDMixtureStep(CLammIdeal& L, double dt, bool corrector) {
  const int N = L.CLnGridSize, S = L.iCLPolyNonidConcLengh;
  double** from = L.CLOldFreeMassSigNonidSpecArray;
  double** to = corrector ? L.CLFreeMassSigNonidSpecArray : L.CLTestFreeMassSigNonidSpecArray;
  double** at = corrector ? L.CLTestFreeMassSigNonidSpecArray : L.CLOldFreeMassSigNonidSpecArray;
  for (int m = 1; m <= S; ++m) {
    for (int i = 1; i <= N; ++i) {
      double C = 0;
      for (int q = 1; q <= S; ++q) C += at[q][i];
      const double fs = std::max(0.0, 1 - double(L.CLkcs) * C);
      const double fd = std::max(0.0, 1 + double(L.CLkcd) * C);
      const double s = fs * L.dCLPolyNonidSedArray[m], D = fd * L.dCLPolyNonidDiffArray[m];
      double& ps = L.CLsradArray[m][i];
      double& pd = L.CLDradArray[m][i];
      ps = corrector ? 0.5 * (ps + s) : s;
      pd = corrector ? 0.5 * (pd + D) : D;
      L.CLsrad[i] = ps;
      L.CLdrad[i] = pd;
    }
    L.CLMDCalculatePhi();
    MDSolveInto(L, dt, from[m], to[m]);
  }
  double** signal = corrector ? L.CLFreeNonidSpecArray : L.CLTestFreeNonidSpecArray;
  double* total = corrector ? L.CLFree : L.CLTestFree;
  for (int i = 1; i <= N; ++i) total[i] = 0;
  for (int m = 1; m <= S; ++m)
    for (int i = 1; i <= N; ++i) {
      signal[m][i] = L.dCLPolyNonidExtincArray[m] * to[m][i];
      total[i] += signal[m][i];
    }
}

constexpr double kMDDiverged = -2;

// Largest relative change of c against o (the rule of the ideal solver, over all nodes); -1
// when a node below the top fell below -cutoff, kMDDiverged when a value left the finite range
// (one pass finds both that and the largest value).
double MDRelativeChange(const double* c, const double* o, int N, double cutoff) {
  double m = 0, low = 0;
  bool finite = true;
  int i = 1;
#if defined(__SSE2__)
  {  // two nodes at a time; max(c, m) is c > m ? c : m, so a NaN leaves m (and low) as is
    __m128d vm = _mm_setzero_pd(), vlow = _mm_setzero_pd();
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d overflow = _mm_set1_pd(kMDOverflow);
    for (; i + 1 < N; i += 2) {
      const __m128d v = _mm_loadu_pd(c + i);
      vm = _mm_max_pd(v, vm);
      vlow = _mm_min_pd(v, vlow);
      ok = _mm_and_pd(ok, _mm_cmple_pd(_mm_and_pd(v, magnitude), overflow));
    }
    const __m128d mHigh = _mm_unpackhi_pd(vm, vm), lowHigh = _mm_unpackhi_pd(vlow, vlow);
    m = std::max(_mm_cvtsd_f64(vm), _mm_cvtsd_f64(mHigh));
    low = std::min(_mm_cvtsd_f64(vlow), _mm_cvtsd_f64(lowHigh));
    finite = _mm_movemask_pd(ok) == 3;
  }
#endif
  for (; i < N; ++i) {
    m = c[i] > m ? c[i] : m;
    low = c[i] < low ? c[i] : low;
    finite &= std::fabs(c[i]) <= kMDOverflow;
  }
  m = c[N] > m ? c[N] : m;
  finite &= std::fabs(c[N]) <= kMDOverflow;
  if (!finite) return kMDDiverged;
  if (low < -cutoff) return -1;
  return lamm_step::LargestRelativeChange(c, o, 1, N, 1e-4 * m);
}
}  // namespace

void CLammIdeal::MDOneStepTest(double dt) {
  CLConcdepPredictorDt = dt;
  if (MDAccelerating(*this)) {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, dt);
    CLMDCalculateBandA1A2();  // the held coefficients stay: Phi is formed from the bands anew
  }
  if (bPolyNonid) {
    MDMixtureStep(*this, dt, false);
    return;
  }
  MDStepWithNewPhi(*this, false, !CLMDPredictorCoefficientsHeld, dt, CLOldFree, CLTestFree);
  CLMDPredictorCoefficientsHeld = true;
}

void CLammIdeal::MDOneStepCorrect() {
  CLMDPredictorCoefficientsHeld = false;
  if (bPolyNonid) {
    MDMixtureStep(*this, CLConcdepPredictorDt, true);
    return;
  }
  MDStepWithNewPhi(*this, true, true, CLConcdepPredictorDt, CLOldFree, CLFree);
}

double CLammIdeal::MDTestMaxRelativeDifference() {
  const int N = CLnGridSize;
  double r = 0;
  if (bPolyNonid) {
    for (int m = 1; m <= iCLPolyNonidConcLengh; ++m) {
      const double q = MDRelativeChange(CLTestFreeMassSigNonidSpecArray[m],
                                        CLOldFreeMassSigNonidSpecArray[m], N, CLclowlimcutoff);
      if (q == kMDDiverged) {
        r = q;
        break;
      }
      r = q < 0 || r < 0 ? -1 : std::max(r, q);
    }
  } else {
    r = MDRelativeChange(CLTestFree, CLOldFree, N, CLclowlimcutoff);
  }
  if (r == kMDDiverged) {
    CLboscillating = true;
    CLDiscretizationError = 1;
    return 0;
  }
  if (r < 0) {
    CLMaxRelativeIncrease *= 0.5;
    CLMinRelativeIncrease *= 0.5;
    CLDesiredRelativeIncrease *= 0.5;
    ++CLiCountDecreaseStepSize;
    return 2 * CLMaxRelativeIncrease;
  }
  return r;
}

double CLammIdeal::CLMDCalculateMass() { return CLCCNCalculateMass(); }

void CLammIdeal::MDBookKeeping() {
  lamm_step::AdvanceClock(CLNumberOfIterations, CLElapsedTime, CLdt, CLStepLanding);
  lamm_step::EndRampAt(CLElapsedTime, CLRampTime, CLbAccelerating, [this] {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
    CLMDCalculateBandA1A2();
  });
  if (!bPolyNonid && CLFree[1] < 0 && CLFree[1] > -CLclowlimcutoff) CLCCNRedistributeF1();
  if (CLTESTRUN != 0) CLMass = CLMDCalculateMass();
}

double CLammIdeal::CLMDPropagateInTime() {
  const int N = CLnGridSize;
  CLlasttrydt = 1;
  CLStepLanding = -1;
  if (CLbFixedDt) CLdt = CLMaxRelativeIncrease;
  std::memcpy(CLOldFree + 1, CLFree + 1, sizeof(double) * size_t(N));
  CLMDPredictorCoefficientsHeld = false;
  if (bPolyNonid)
    for (int m = 1; m <= iCLPolyNonidConcLengh; ++m) {
      std::memcpy(CLOldFreeMassSigNonidSpecArray[m] + 1, CLFreeMassSigNonidSpecArray[m] + 1,
                  sizeof(double) * size_t(N));
      std::memcpy(CLOldFreeNonidSpecArray[m] + 1, CLFreeNonidSpecArray[m] + 1,
                  sizeof(double) * size_t(N));
    }
  MDClampToRamp(*this, CLdt);
  bool onTimer = false;
  if (CLtimeron && (lamm_step::Passes(CLElapsedTime, CLdt, CLtimert) || lamm_step::Lands(CLElapsedTime, CLdt, CLtimert))) {
    if (lamm_step::Passes(CLElapsedTime, CLdt, CLtimert)) CLtimeron = 0;
    CLdt = CLtimert - CLElapsedTime;
    CLStepLanding = CLtimert;
    onTimer = true;
  }
  if (CLdt <= 0) {
    CLdt = 1;
    CLStepLanding = -1;
    return 1;
  }
  auto diverged = [this, N] {
    bool finite = true;
    for (int i = 1; i <= N; ++i) finite &= std::fabs(CLTestFree[i]) <= kMDOverflow;
    return !finite;
  };
  const bool bandStart = (CLbBandAnalysis || CLbSpatialNonuniformInitial) && !bPolyNonid;
  // Corrector, band clean-up and bookkeeping of an accepted step.
  auto finish = [this, N, bandStart] {
    MDOneStepCorrect();
    if (bandStart) {
      for (int i = 2; i < N; ++i) {
        if (CLFree[i] < kMDBandCleanLevel) {
          const double ci = CLFree[i], ri = CLGrid[i];
          CLFree[i - 1] += 0.5 * ci * ri / CLGrid[i - 1];
          CLFree[i + 1] += 0.5 * ci * ri / CLGrid[i + 1];
          CLFree[i] = 0;
        }
      }
    }
    MDBookKeeping();
  };
  MDOneStepTest(CLdt);
  const bool firstIteration = CLNumberOfIterations == 0;
  // A step taken without error control is checked for divergence here, the others by the
  // error control's pass.
  const bool unchecked =
      (onTimer && !firstIteration) || (firstIteration && CLFree[1] > 0) || CLbFixedDt;
  if (unchecked && diverged()) {
    CLboscillating = true;
    CLDiscretizationError = 1;
    return 0;
  }
  if (onTimer && !firstIteration) {
    finish();
    return 1;
  }
  if (firstIteration && CLFree[1] > 0) {
    const double dt = CLdt;
    finish();
    return dt;
  }
  if (CLbFixedDt) {
    finish();
    return 1;
  }
  // A boundary that sediments (floats) must not lose (gain) material at the bottom.
  const bool down = CLSedCoeffMo > 0 && CLSedCoeffDi > 0;
  const bool up = CLSedCoeffMo < 0 && CLSedCoeffDi < 0;
  if ((down && CLTestFree[N] < CLOldFree[N]) || (up && CLTestFree[N] > CLOldFree[N])) {
    if (CLdt > kMDHalvingDtAbove) {
      CLdt *= 0.5;
      CLStepLanding = -1;
      MDOneStepTest(CLdt);
    }
  }
  double r = MDTestMaxRelativeDifference();
  if (CLDiscretizationError) return 0;  // diverged
  bool shortened = false;
  while (r > CLMaxRelativeIncrease) {
    if (CLiCountDecreaseStepSize > kMDMaxStepReductions) {
      CLDiscretizationError = 1;
      return r;
    }
    if (CLTriDiagError) return r;
    CLlasttrydt = CLdt;
    double dt = lamm_step::Shrunk(*this, r, CLdt, CLMDupperlimitdt, nullptr);  // floor not counted
    CLStepLanding = -1;
    shortened = true;
    MDClampToRamp(*this, dt);
    CLdt = dt;
    MDOneStepTest(CLdt);
    r = MDTestMaxRelativeDifference();
    if (CLDiscretizationError) return 0;  // diverged
  }
  if (onTimer && shortened) CLtimeron = 1;  // the scan time was not reached
  CLiCountDecreaseStepSize = 1;
  CLincrease = r;
  finish();
  double dt = lamm_step::Grown(*this, r, CLdt, CLMDupperlimitdt);
  if (CLtimeron && lamm_step::Passes(CLElapsedTime, dt, CLtimert)) dt = CLtimert - CLElapsedTime;
  MDClampToRamp(*this, dt);
  CLStepLanding = -1;
  CLdt = dt;
  return r;
}

int CLammIdeal::MoDiEvolution() {
  if (!CLitervecalloc) return 0;
  if (!CLsrad || !CLTestFree) return kLammNoVectors;
  if (CLbContiDistribSNonideal1DiscM) {
    ErrorMessage("the continuous distribution with one non-ideal species has no coefficient "
                 "rule in CLammIdeal",
                 0);
    return kLammInvalidSettings;
  }
  if (bPolyNonid && (!bCLNonidSpecArraysAllocated || iCLPolyNonidConcLengh < 1))
    return kLammNoVectors;
  if (CLVariableRotorSpeed) {
    ErrorMessage("concentration-dependent sedimentation does not follow a rotor-speed schedule",
                 0);
    return kLammInvalidSettings;
  }
  if (CLbClaverieGridNonEquiDistant || CLbMovingGrid) {
    ErrorMessage("concentration-dependent sedimentation needs the equidistant Claverie grid", 0);
    return kLammInvalidSettings;
  }
  const int N = CLnGridSize;
  CLEquilibTest = 1;
  CLoldtimeinc = 0;
  CLTriDiagError = CLDiscretizationError = 0;
  CLiCountDecreaseStepSize = 0;
  CLStepLanding = -1;
  CLiActiveLOWLIM = 1;
  CLiActiveUPLIM = N;
  // Model constants.
  if (CLbNonIdealInteract) {
    CLkcs = float(std::pow(10.0, double(CLlogkcdeps)));
    CLkcd = float(std::pow(10.0, double(CLlogkcdepd)));
    if (!CLbRepulsiveCdepS) CLkcs = -CLkcs;
    if (!CLbRepulsiveCdepD) CLkcd = -CLkcd;
    CLkcs = float(CLkcs / CLSignalPerMgMl);
    CLkcd = float(CLkcd / CLSignalPerMgMl);
  }
  if (CLbMonoDimer || CLbMonoTrimer) {
    CLKaMoDi = float(std::pow(10.0, double(CLlogKaMoDi)));
    CLK2tmp = double(CLKaMoDi) * CLKaMoDi;
    CLK3tmp = CLK2tmp * CLKaMoDi;
  }
  CLbLookUpTable = false;
  if (!CLbMonoDimer && !CLbMonoTrimer && (CLbMonoTetraOctamer || CLbMonoDimerTetramer)) {
    CLbLookUpTable = true;
    CLKaMoTe148 = float(std::pow(10.0, double(CLlogKaMoTe148)));
    CLKaMoOct148 = float(std::pow(10.0, double(CLlogKaMoOct148)));
    CLSetupLookUpTable();
  }
  std::memcpy(CLOldFree + 1, CLFree + 1, sizeof(double) * size_t(N));
  std::memcpy(CLTestFree + 1, CLFree + 1, sizeof(double) * size_t(N));
  for (int m = 1; bPolyNonid && m <= iCLPolyNonidConcLengh; ++m) {
    std::memcpy(CLOldFreeMassSigNonidSpecArray[m] + 1, CLFreeMassSigNonidSpecArray[m] + 1,
                sizeof(double) * size_t(N));
    std::memcpy(CLTestFreeMassSigNonidSpecArray[m] + 1, CLFreeMassSigNonidSpecArray[m] + 1,
                sizeof(double) * size_t(N));
  }
  CLStartSoundnessCheck();
  CLclowlimcutoff = CLRELCUTOFFLIM * CLCheckLevel;
  CLMDCalculateBandA1A2();
  CLMDMakeSandDRad(false);
  CLMDCalculatePhi();
  if (CLbFixedDt) CLdt = CLMaxRelativeIncrease;
  CLMDupperlimitdt = kMDUpperLimitDt;
  if (CLbExternControlUpperlimitdt) CLMDupperlimitdt = ExternalUpperlimitdt;
  CLInitializeDepletionTest();
  CLbDepletionStopped = false;
  if (CLdt > kMDFirstStep) CLdt = kMDFirstStep;

  const bool bandStart = CLbBandAnalysis || CLbSpatialNonuniformInitial;
  int equilibriumSteps = 0;
  while (CLrunning) {
    if (CLTriDiagError || CLDiscretizationError) break;
    const double h = CLdt;
    const double v = CLMDPropagateInTime();
    CLEachIterationOutput(v);
    CLEquilibTest = float(v / (h != 0 ? h : 1));
    if (h >= kEquilibriumStepMin && CLEquilibTest < CLEquilibriumCond) {
      if (++equilibriumSteps > kEquilibriumSteps) {
        CLbDepletionStopped = true;
        CLrunning = 0;
      }
    } else {
      equilibriumSteps = 0;
    }
    if (!bandStart && CLDepletionInVisibleWindow()) CLrunning = 0;
  }
  CLFreeLookUpTable();
  return 0;
}
