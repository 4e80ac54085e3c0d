// Lamm equation with concentration-dependent s and D: linear finite elements on the equidistant
// Claverie grid with s and D interpolated linearly between the nodes (three-index element
// integrals), Crank-Nicolson steps as a predictor (coefficients at the old concentrations) and a
// corrector (time-centred coefficients), with the adaptive step control of the ideal Claverie
// solver. Rules: rapid monomer-dimer and monomer-trimer association, the monomer-tetramer-
// octamer and monomer-dimer-tetramer models by look-up table, one non-ideal species, the
// linear non-ideality on top of the association rules, and a mixture of species that share one
// non-ideality factor (each propagated with its own coefficients).
//
// Departures (mended faults):
// - The continuous distribution with one non-ideal species has no coefficient rule; it is
//   refused with code 4 instead of running with whatever coefficients the nodes held. So are a
//   rotor-speed schedule (the evolution follows a single ramp only) and a grid that is not
//   equidistant.
// - The first step, taken without error control, is at most 0.1 s, as in the ideal solver.
// - The level below which a value counts as negative is relative to the loading (the relative
//   cut-off times the largest initial value) instead of a fixed 1e-6 in signal units.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"
#include "lamm/local_transport.h"
#include "lamm/self_association_rules.h"
#include "lamm/step_control.h"
#include "lamm/step_limits.h"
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

// Ideal s and D of the association rules at total signal c.
selfassoc::Averages MDAssociationValues(const CLammIdeal& L, double c) {
  if (L.CLbMonoDimer)
    return selfassoc::MonomerDimerAverages(L.CLKaMoDi, c, L.CLSedCoeffMo, L.CLSedCoeffDi,
                                           L.CLDiffcoeffMo, L.CLDiffcoeffDi);
  const double c1 = c > 0 ? CLCMONOMOTRI(c, L.CLKaMoDi) : 0;
  const double x = L.CLKaMoDi * c1 * c1;
  return {selfassoc::OligomerAverageS(x, L.CLSedCoeffMo, L.CLSedCoeffDi),
          selfassoc::OligomerAverageD(x, 3, L.CLDiffcoeffMo, L.CLDiffcoeffDi)};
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

void CLammIdeal::CLMDMakeSandDRad(bool corrector) {
  const int N = CLnGridSize;
  const double* co = CLOldFree;
  const double* ct = CLTestFree;
  const double kcs = CLkcs, kcd = CLkcd;
  if (CLbMonoDimer || CLbMonoTrimer) {
    // The ideal values at the old concentrations are the predictor's; the corrector of the same
    // step reuses them.
    double* so = CLMDsIdealOld;
    double* Do = CLMDDIdealOld;
    const bool nonideal = CLbNonIdealInteract;
    for (int i = 1; i <= N; ++i) {
      double vs, vD, c;
      if (corrector) {
        const selfassoc::Averages t = MDAssociationValues(*this, ct[i]);
        vs = 0.5 * (so[i] + t.s);
        vD = 0.5 * (Do[i] + t.D);
        c = 0.5 * (co[i] + ct[i]);
      } else {
        const selfassoc::Averages v = MDAssociationValues(*this, co[i]);
        so[i] = vs = v.s;
        Do[i] = vD = v.D;
        c = co[i];
      }
      CLsrad[i] = nonideal ? vs * (1 - kcs * c) : vs;
      CLdrad[i] = nonideal ? vD * (1 + kcd * c) : vD;
    }
  } else if (CLbSingleNonidealSpec) {
    for (int i = 1; i <= N; ++i) {
      const double c = corrector ? ct[i] : co[i];
      const double s = (1 - kcs * c) * CLSedcoeff, D = (1 + kcd * c) * CLDiffcoeff;
      CLsrad[i] = corrector ? 0.5 * (CLsrad[i] + s) : s;
      CLdrad[i] = corrector ? 0.5 * (CLdrad[i] + D) : D;
    }
  } else if (CLbLookUpTable) {
    for (int i = 1; i <= N; ++i) {
      CLGetTablesandD(corrector ? ct[i] : co[i]);
      CLsrad[i] = corrector ? 0.5 * (CLsrad[i] + CLslookup) : CLslookup;
      CLdrad[i] = corrector ? 0.5 * (CLdrad[i] + CLdlookup) : CLdlookup;
    }
  }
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
  const double* s = CLsrad;
  const double* D = CLdrad;
  const LocalElementBands a1{CLaonesubim, CLaonesub, CLaonediagim, CLaonediag,
                             CLaonediagip, CLaoneup, CLaoneupip};
  const LocalElementBands a2{CLatwosubim, CLatwosub, CLatwodiagim, CLatwodiag,
                             CLatwodiagip, CLatwoup, CLatwoupip};
  AssembleLocalTransport(N, s, D, a1, a2, CLphisub, CLphidiag, CLphiup);
  if (CLbShutOffBackDiffusion && s[N] > 0) {
    const double omega = CLOmega * kRpmToRadPerSec;
    const double w = omega * omega * kSvedberg;
    const double rN = CLGrid[N], delta = CLGrid[N] - CLGrid[N - 1];
    CLphisub[N] += D[N] * rN / delta;
    CLphidiag[N] -= D[N] * rN / delta + w * s[N] * rN * rN;
  }
}

void CLammIdeal::MDCalculateE(double dt) {
  CLiActiveLOWLIM = 1;
  CLCCNFactorE(dt, CLnGridSize);
  CLnewdiffmat = 0;
  CLoldtimeinc = dt;
}

namespace {
// One Crank-Nicolson solve from source into target with the E matrices and factors of
// MDCalculateE; a singular system leaves target at the source values.
void MDSolveInto(CLammIdeal& L, const double* source, double* target) {
  const int N = L.CLnGridSize;
  if (!L.CLTriDiagError) L.CLCCNSolveWithFactors(N, source, target);
  if (L.CLTriDiagError) std::memcpy(target + 1, source + 1, sizeof(double) * size_t(N));
}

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
    L.MDCalculateE(dt);
    MDSolveInto(L, from[m], to[m]);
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

// Largest relative change of c against o (the three-way rule of the ideal solver); -1 when a
// node fell below -cutoff.
double MDRelativeChange(const double* c, const double* o, int N, double cutoff) {
  double m = 0;
  for (int i = 1; i <= N; ++i)
    if (c[i] > m) m = c[i];
  const double t = 1e-4 * m;
  double r = 0;
  if (c[N] > t && o[N] >= t) r = std::fabs(c[N] - o[N]) / o[N];
  for (int i = N - 1; i >= 1; --i) {
    if (c[i] < -cutoff) return -1;
    const double d = c[i] - o[i];
    double base;
    if (o[i] > t) base = o[i];
    else if (d > t && o[i + 1] > t) base = o[i + 1];
    else if (d > t && i > 1 && o[i - 1] > t) base = o[i - 1];
    else continue;
    if (std::fabs(d) > r * base) r = std::fabs(d) / base;
  }
  return r;
}
}  // namespace

void CLammIdeal::MDOneStepTest(double dt) {
  CLConcdepPredictorDt = dt;
  if (MDAccelerating(*this)) {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, dt);
    CLMDCalculateBandA1A2();
    CLMDPredictorPhiValid = false;
  }
  if (bPolyNonid) {
    MDMixtureStep(*this, dt, false);
    return;
  }
  if (!CLMDPredictorPhiValid) {
    CLMDMakeSandDRad(false);
    CLMDCalculatePhi();
    CLMDPredictorPhiValid = true;
  }
  MDCalculateE(dt);
  MDSolveInto(*this, CLOldFree, CLTestFree);
}

void CLammIdeal::MDOneStepCorrect() {
  CLMDPredictorPhiValid = false;
  if (bPolyNonid) {
    MDMixtureStep(*this, CLConcdepPredictorDt, true);
    return;
  }
  CLMDMakeSandDRad(true);
  CLMDCalculatePhi();
  MDCalculateE(CLConcdepPredictorDt);
  MDSolveInto(*this, CLOldFree, CLFree);
}

double CLammIdeal::MDTestMaxRelativeDifference() {
  const int N = CLnGridSize;
  double r = 0;
  if (bPolyNonid) {
    for (int m = 1; m <= iCLPolyNonidConcLengh; ++m) {
      const double q = MDRelativeChange(CLTestFreeMassSigNonidSpecArray[m],
                                        CLOldFreeMassSigNonidSpecArray[m], N, CLclowlimcutoff);
      if (q < 0) {
        r = -1;
        break;
      }
      r = std::max(r, q);
    }
  } else {
    r = MDRelativeChange(CLTestFree, CLOldFree, N, CLclowlimcutoff);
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
  ++CLNumberOfIterations;
  CLElapsedTime += CLdt;
  if (CLStepLanding >= 0) {
    CLElapsedTime = CLStepLanding;
    CLStepLanding = -1;
  }
  if (CLElapsedTime >= CLRampTime) {
    if (CLbAccelerating) {
      CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
      CLMDCalculateBandA1A2();
    }
    CLbAccelerating = false;
  }
  if (!bPolyNonid && CLFree[1] < 0 && CLFree[1] > -CLclowlimcutoff) CLCCNRedistributeF1();
  if (CLTESTRUN != 0) CLMass = CLMDCalculateMass();
}

double CLammIdeal::CLMDPropagateInTime() {
  const int N = CLnGridSize;
  CLlasttrydt = 1;
  CLStepLanding = -1;
  if (CLbFixedDt) CLdt = CLMaxRelativeIncrease;
  std::memcpy(CLOldFree + 1, CLFree + 1, sizeof(double) * size_t(N));
  CLMDPredictorPhiValid = false;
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
    for (int i = 1; i <= N; ++i)
      if (!(CLTestFree[i] <= kMDOverflow && CLTestFree[i] >= -kMDOverflow)) return true;
    return false;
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
  if (diverged()) {
    CLboscillating = true;
    CLDiscretizationError = 1;
    return 0;
  }
  const bool firstIteration = CLNumberOfIterations == 0;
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
    if (diverged()) {
      CLboscillating = true;
      CLDiscretizationError = 1;
      return 0;
    }
    r = MDTestMaxRelativeDifference();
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
