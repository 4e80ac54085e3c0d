// Second sedimenting component: a small co-solute (a salt, a density-gradient former) whose
// profile is solved by its own Crank-Nicolson finite-element scheme on a fixed equidistant grid,
// stepped over exactly the intervals of the main species. Constant s and D, or s and D of the
// local concentration (caesium chloride formulas or polynomials from files) by a predictor and a
// corrector with s and D interpolated linearly between the nodes.
//
// The component is never advanced without its arrays; an evolution whose component could not be set
// up stops with code 1 (see the evolutions).
#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"
#include "lamm/local_transport.h"
#include "numeric/constants.h"
#include "numeric/cvector.h"
#include "numeric/messages.h"

namespace {
constexpr double kC2EarlyTime = 10;         // s: a band start is cleaned this long
constexpr double kC2BandCleanLevel = 1e-10;
constexpr double kCsClMolarMass = 168.4;    // g/mol

// Element integrals of hat functions on the equidistant grid r_k = r1 + (k - 1) h, n nodes.
double HatB(double r, double h, int k, int j, int n) {
  // Neighbours beyond either end, and pairs more than one node apart, integrate to zero, so the
  // band loops may ask for k - 1 at the first node and k + 1 at the last.
  if (k < 1 || k > n || j < 1 || j > n || std::abs(k - j) > 1) return 0;
  // The weight r is taken at node k, so the shared element on the left has its midpoint at r -
  // h/2. With r = 6 and h = 0.1 this gives 0.1 * 5.95 / 6 = 0.09917.
  if (j == k - 1) return h * (r - h / 2) / 6;
  if (j == k + 1) return h * (r + h / 2) / 6;
  if (k == 1) return h * (h / 4 + r) / 3;
  if (k == n) return h * (r - h / 4) / 3;
  return 2 * r * h / 3;
}

// Integral of r phi_k' phi_j' phi_i.
double HatA1(double r, double h, int k, int j, int i, int n) {
  // An interior node collects both adjoining elements: for j = i = k the left gives (3r - h)/(6h),
  // the right (3r + h)/(6h), together r/h. For a fixed i the values over j sum to zero, so a flat
  // profile has no diffusion flux.
  if (k < 1 || k > n || j < 1 || j > n || i < 1 || i > n) return 0;
  double v = 0;
  if (k > 1) {
    if (j == k - 1 && i == k - 1) v += (2 * h - 3 * r) / (6 * h);
    else if (j == k - 1 && i == k) v += (h - 3 * r) / (6 * h);
    else if (j == k && i == k - 1) v += (3 * r - 2 * h) / (6 * h);
    else if (j == k && i == k) v += (3 * r - h) / (6 * h);
  }
  if (k < n) {
    if (j == k && i == k) v += (3 * r + h) / (6 * h);
    else if (j == k && i == k + 1) v += (3 * r + 2 * h) / (6 * h);
    else if (j == k + 1 && i == k) v += -(3 * r + h) / (6 * h);
    else if (j == k + 1 && i == k + 1) v += -(3 * r + 2 * h) / (6 * h);
  }
  return v;
}

// Integral of r^2 phi_k' phi_j phi_i.
double HatA2(double r, double h, int k, int j, int i, int n) {
  // phi_k' is 1/h on the left element and -1/h on the right, hence the opposite signs. For j = i =
  // k in the interior the large r^2 terms cancel and -h r / 3 remains, -0.2 for r = 6 and h = 0.1.
  if (k < 1 || k > n || j < 1 || j > n || i < 1 || i > n) return 0;
  const double r2 = r * r, h2 = h * h;
  double v = 0;
  if (k > 1) {
    if (j == k - 1 && i == k - 1) v += (10 * r2 - 15 * h * r + 6 * h2) / 30;
    else if ((j == k - 1 && i == k) || (j == k && i == k - 1)) v += (10 * r2 - 10 * h * r + 3 * h2) / 60;
    else if (j == k && i == k) v += (10 * r2 - 5 * h * r + h2) / 30;
  }
  if (k < n) {
    if (j == k && i == k) v += -(10 * r2 + 5 * h * r + h2) / 30;
    else if ((j == k && i == k + 1) || (j == k + 1 && i == k)) v += -(10 * r2 + 10 * h * r + 3 * h2) / 60;
    else if (j == k + 1 && i == k + 1) v += -(10 * r2 + 15 * h * r + 6 * h2) / 30;
  }
  return v;
}

double OmegaSquared(const CLammIdeal& L) {
  // CLOmega is in rpm and is read afresh at each call, so matrices built during a rotor ramp take
  // the speed set just before.
  const double omega = L.CLOmega * kRpmToRadPerSec;
  return omega * omega;
}
}  // namespace

double CLammIdeal::CLC2Bkj(int k, int j) {
  // Tests k before CLC2Grid[k] is read; j needs no test here because HatB returns 0 for a j off
  // the grid.
  if (k < 1 || k > CLC2nGridSize) return 0;
  return HatB(CLC2Grid[k], CLC2DZ, k, j, CLC2nGridSize);
}
double CLammIdeal::CLC2A1kji(int k, int j, int i) {
  if (k < 1 || k > CLC2nGridSize) return 0;
  return HatA1(CLC2Grid[k], CLC2DZ, k, j, i, CLC2nGridSize);
}
double CLammIdeal::CLC2A2kji(int k, int j, int i) {
  if (k < 1 || k > CLC2nGridSize) return 0;
  return HatA2(CLC2Grid[k], CLC2DZ, k, j, i, CLC2nGridSize);
}

double CLammIdeal::CLCsCltoS(double c) {
  const double g = kCsClMolarMass * c;  // g/l
  // At c = 0 this gives 0.596 - 0.0633 = 0.5327 S; at c = 1, g is 168.4 and s falls to about 0.509
  // S.
  return 0.596 - 0.000322 * g - 0.0633 * std::exp(-0.00399 * g);
}

double CLammIdeal::CLCsCltoD(double c) {
  // A slightly negative node value would make the square root NaN and spread through the whole
  // solve, so the root is held at 0 there; the other terms still use c as it is.
  const double root = c > 0 ? std::sqrt(c) : 0;
  return 1e-5 * (2.04 + (2.03 - 2.04) * std::exp(-18.1 * c) + 0.507 * c - 0.0341 * c * c - 0.614 * root);
}

double CLammIdeal::CLExpandPolynomial(const double* coeffs, int n, double x) {
  if (!coeffs || n < 1) return 0;
  double v = 0;
  // Horner's scheme from the highest power down, with coeffs[1] the constant term. For the
  // coefficients 2, -0.5, 0.1 at x = 2 the value runs 0.1, -0.3, 1.4.
  for (int k = n; k >= 1; --k) v = v * x + coeffs[k];
  return v;
}

bool CLammIdeal::CLSecondComponentLoadNonidCoeffs() {
  if (CLbC2isCsCl) return true;
  auto load = [](const std::string& path, double*& list, int& count) {
    // A list that is already loaded is kept and its file is not read again. After a failed read
    // the pointer stays as it was, so a later call tries only the list still lacking.
    if (list) return;
    CVector v;
    if (path.empty() || !v.ReadFromFile(path.c_str())) return;
    const int n = int(v.GetSize());
    if (n < 1) return;
    list = dvector(1, n);
    for (int i = 1; i <= n; ++i) list[i] = v(unsigned(i));
    count = n;
  };
  load(CLNONIDDFILE, CLNonIdCoeffD, CLnNonIdD);
  load(CLNONIDSFILE, CLNonIdCoeffS, CLnNonIdS);
  return CLNonIdCoeffS && CLNonIdCoeffD;
}

// Bands of the transport matrix for constant s and D: row k holds the integral of (s w^2 r^2 phi_j
// - D r phi_j') phi_k'. Each column sums to zero over the rows because the hat functions' slopes
// cancel, so transport moves material between nodes without creating or losing it.
void CLammIdeal::CLSecondComponentCalculatePhi() {
  const int n = CLC2nGridSize;
  const double h = CLC2DZ, ws = OmegaSquared(*this) * CLC2Sedcoeff * kSvedberg, D = CLC2Diffcoeff;
  for (int k = 1; k <= n; ++k) {
    const double r = CLC2Grid[k];
    CLC2bsub[k] = HatB(r, h, k, k - 1, n);
    CLC2bdiag[k] = HatB(r, h, k, k, n);
    CLC2bup[k] = HatB(r, h, k, k + 1, n);
    CLC2phisub[k] = k > 1 ? ws * (h * h / 4 + r * r / 2 - 2 * r * h / 3) + D * (r - h / 2) / h : 0;
    CLC2phiup[k] = k < n ? -ws * (h * h / 4 + 2 * r * h / 3 + r * r / 2) + D * (h / 2 + r) / h : 0;
    // The end nodes have only one element, and no boundary term is added, which is how zero flux
    // at the meniscus and the bottom enters the scheme.
    if (k == 1)
      CLC2phidiag[k] = -ws * (h * h / 12 + r * h / 3 + r * r / 2) - D * (h / 2 + r) / h;
    else if (k == n)
      CLC2phidiag[k] = ws * (h * h / 12 + r * r / 2 - r * h / 3) - D * (r - h / 2) / h;
    else
      CLC2phidiag[k] = -ws * 2 * r * h / 3 - 2 * D * r / h;
  }
  // Matrices derived from the former phi are now stale; the flag makes the next step rebuild and
  // factorise them even if its length is unchanged.
  CLC2newdiffmat = 1;
}

void CLammIdeal::CLSecondComponentCalculateE(double dt) {
  const double h = 0.5 * dt;
  for (int k = 1; k <= CLC2nGridSize; ++k) {
    // Crank-Nicolson form (B - dt/2 phi) c_new = (B + dt/2 phi) c_old. Ediagminus1, vol and
    // Ediagadd1 are the bands of the left side, Esub, Ediag and Eup those of the right.
    CLC2Ediagminus1[k] = CLC2bsub[k] - h * CLC2phisub[k];
    CLC2vol[k] = CLC2bdiag[k] - h * CLC2phidiag[k];
    CLC2Ediagadd1[k] = CLC2bup[k] - h * CLC2phiup[k];
    CLC2Esub[k] = CLC2bsub[k] + h * CLC2phisub[k];
    CLC2Ediag[k] = CLC2bdiag[k] + h * CLC2phidiag[k];
    CLC2Eup[k] = CLC2bup[k] + h * CLC2phiup[k];
  }
}

void CLammIdeal::CLC2MDCalculateE(double dt) {
  CLSecondComponentCalculateE(dt);
  CLC2newdiffmat = 0;
  CLC2oldtimeinc = dt;
}

void CLammIdeal::CLC2TriMatMultVector(const double* sub, const double* diag, const double* up,
                                      const double* v, double* out, int n) {
  if (n < 2) {
    out[1] = diag[1] * v[1];
    return;
  }
  // The vectors out and v must be different arrays, since row 2 still needs v[1] after out[1] has
  // been written.
  out[1] = diag[1] * v[1] + up[1] * v[2];
  for (int k = 2; k < n; ++k) out[k] = sub[k] * v[k - 1] + diag[k] * v[k] + up[k] * v[k + 1];
  out[n] = sub[n] * v[n - 1] + diag[n] * v[n];
}

// Elimination without pivoting, then back substitution. The factors stay in CLC2gam and
// CLC2betspeed for CLC2SuperTridag. Example with n = 2, a = c = 1, b = 2, r = (3, 3): bet is 2 and
// 1.5, gam[2] is 0.5, u becomes (1.5, 1) and then (1, 1). On a zero pivot u is left incomplete and
// CLTriDiagError is set.
void CLammIdeal::CLC2tridag(const double* a, const double* b, const double* c, const double* r,
                            double* u, int n) {
  ++CLC2Factorisations;
  if (b[1] == 0) {
    ErrorMessage("Error 1 in tridag", 0);
    CLTriDiagError = 1;
    return;
  }
  double* gam = CLC2gam;
  double* bet = CLC2betspeed;
  bet[1] = b[1];
  u[1] = r[1] / bet[1];
  for (int k = 2; k <= n; ++k) {
    gam[k] = c[k - 1] / bet[k - 1];
    bet[k] = b[k] - a[k] * gam[k];
    if (bet[k] == 0) {
      ErrorMessage("Error 2 in tridag", 0);
      CLTriDiagError = 1;
      return;
    }
    u[k] = (r[k] - a[k] * u[k - 1]) / bet[k];
  }
  for (int k = n - 1; k >= 1; --k) u[k] -= gam[k + 1] * u[k + 1];
}

// Solves for a new right side with the factors of the last CLC2tridag call. The upper band is not
// passed because gam already contains it; a must be the same lower band that was factorised.
void CLammIdeal::CLC2SuperTridag(const double* a, const double* r, double* u) {
  const int n = CLC2nGridSize;
  const double* gam = CLC2gam;
  const double* bet = CLC2betspeed;
  u[1] = r[1] / bet[1];
  for (int k = 2; k <= n; ++k) u[k] = (r[k] - a[k] * u[k - 1]) / bet[k];
  for (int k = n - 1; k >= 1; --k) u[k] -= gam[k + 1] * u[k + 1];
}

namespace {
// s (S) and D (cm²/s) of the component at concentration c; false without a rule (no caesium
// chloride and no coefficient lists).
bool C2SandD(const CLammIdeal& L, double c, double* s, double* D) {
  if (L.CLbC2isCsCl) {
    *s = CLammIdeal::CLCsCltoS(c);
    *D = CLammIdeal::CLCsCltoD(c);
    return true;
  }
  // Both outputs stay unset on this path, so a caller may use them only after a true return.
  if (!L.CLNonIdCoeffS || !L.CLNonIdCoeffD) return false;
  *s = CLammIdeal::CLExpandPolynomial(L.CLNonIdCoeffS, L.CLnNonIdS, c);
  *D = CLammIdeal::CLExpandPolynomial(L.CLNonIdCoeffD, L.CLnNonIdD, c);
  return true;
}

// One Crank-Nicolson solve from the old profile into target with the present step matrices,
// factorising; a singular system leaves target at the old profile.
void C2SolveFromOld(CLammIdeal& L, double* target) {
  const int n = L.CLC2nGridSize;
  // The right side is formed from CLC2OldFree, so predictor and corrector both start at the same
  // old profile whatever target holds.
  L.CLC2TriMatMultVector(L.CLC2Esub, L.CLC2Ediag, L.CLC2Eup, L.CLC2OldFree, L.CLC2tmpvec1, n);
  L.CLC2tridag(L.CLC2Ediagminus1, L.CLC2vol, L.CLC2Ediagadd1, L.CLC2tmpvec1, target, n);
  if (L.CLTriDiagError) std::memcpy(target + 1, L.CLC2OldFree + 1, sizeof(double) * size_t(n));
}
}  // namespace

// Predictor coefficients, taken from the profile at the start of the step. Without a rule the
// nodes keep their earlier values.
void CLammIdeal::CLC2UpdateCondDependSandD() {
  double s, D;
  for (int k = 1; k <= CLC2nGridSize; ++k)
    if (C2SandD(*this, CLC2Free[k], &s, &D)) {
      CLC2sloc[k] = s;
      CLC2Dloc[k] = D;
    }
}

void CLammIdeal::CLC2CorrectCondDependSandD() {
  double s, D;
  for (int k = 1; k <= CLC2nGridSize; ++k)
    if (C2SandD(*this, CLC2TestFree[k], &s, &D)) {
      // Averages the start-of-step value still in CLC2sloc with that of the predicted profile, for
      // example 0.50 and 0.48 to 0.49. It must run once per predictor, as a second call would
      // average again.
      CLC2sloc[k] = 0.5 * (CLC2sloc[k] + s);
      CLC2Dloc[k] = 0.5 * (CLC2Dloc[k] + D);
    }
}

void CLammIdeal::CLC2MDCalculateBandA1A2() {
  const int n = CLC2nGridSize;
  // The speed and the Svedberg unit are folded into the atwo bands, so they must be refilled
  // whenever CLOmega changes, and CLC2sloc stays in S.
  const double w = OmegaSquared(*this) * kSvedberg;
  for (int k = 1; k <= n; ++k) {
    CLC2bsub[k] = CLC2Bkj(k, k - 1);
    CLC2bdiag[k] = CLC2Bkj(k, k);
    CLC2bup[k] = CLC2Bkj(k, k + 1);
    // The suffixes give the node i whose local s or D weights the integral: im is k - 1, none is
    // k, ip is k + 1.
    CLC2aonesubim[k] = CLC2A1kji(k, k - 1, k - 1);
    CLC2aonediagim[k] = CLC2A1kji(k, k, k - 1);
    CLC2aonesub[k] = CLC2A1kji(k, k - 1, k);
    CLC2aonediag[k] = CLC2A1kji(k, k, k);
    CLC2aoneup[k] = CLC2A1kji(k, k + 1, k);
    CLC2aonediagip[k] = CLC2A1kji(k, k, k + 1);
    CLC2aoneupip[k] = CLC2A1kji(k, k + 1, k + 1);
    CLC2atwosubim[k] = w * CLC2A2kji(k, k - 1, k - 1);
    CLC2atwodiagim[k] = w * CLC2A2kji(k, k, k - 1);
    CLC2atwosub[k] = w * CLC2A2kji(k, k - 1, k);
    CLC2atwodiag[k] = w * CLC2A2kji(k, k, k);
    CLC2atwoup[k] = w * CLC2A2kji(k, k + 1, k);
    CLC2atwodiagip[k] = w * CLC2A2kji(k, k, k + 1);
    CLC2atwoupip[k] = w * CLC2A2kji(k, k + 1, k + 1);
  }
}

void CLammIdeal::CLC2MDCalculatePhi() {
  // The bands are passed by position, so their sequence has to match the members of
  // LocalElementBands; a swap of two would still compile.
  const LocalElementBands a1{CLC2aonesubim, CLC2aonesub, CLC2aonediagim, CLC2aonediag,
                             CLC2aonediagip, CLC2aoneup, CLC2aoneupip};
  const LocalElementBands a2{CLC2atwosubim, CLC2atwosub, CLC2atwodiagim, CLC2atwodiag,
                             CLC2atwodiagip, CLC2atwoup, CLC2atwoupip};
  AssembleLocalTransport(CLC2nGridSize, CLC2sloc, CLC2Dloc, a1, a2, CLC2phisub, CLC2phidiag,
                         CLC2phiup);
}

bool CLammIdeal::CLInitializeSecondComponent() {
  if (!CLSecondComponentInitializeIterationVectors()) return false;
  if (CLbC2NonIdealSedimentation && !CLC2aonesubim) return false;
  const int n = CLC2nGridSize;
  // The spacing divides by n - 1, so the grid needs at least two nodes.
  CLC2DZ = (CLBottom - CLMeniscus) / (n - 1);
  for (int k = 1; k <= n; ++k) {
    CLC2Free[k] = CLC2IniConc;
    // In a band experiment the nodes within the band thickness of the meniscus start without the
    // component: with the first node at 6.0 and a thickness of 0.05, those below 6.05 get 0.
    if (CLbBandAnalysis && float(CLC2Grid[k]) < CLC2Grid[1] + CLbandthickness) CLC2Free[k] = 0;
  }
  std::memcpy(CLC2OldFree + 1, CLC2Free + 1, sizeof(double) * size_t(n));
  std::memcpy(CLC2TestFree + 1, CLC2Free + 1, sizeof(double) * size_t(n));
  CLC2oldtimeinc = 0;
  CLC2tinc = 0;
  CLC2newdiffmat = 1;
  if (!CLbC2NonIdealSedimentation) {
    CLSecondComponentCalculatePhi();
  } else {
    // The local s and D must be set before CLC2MDCalculatePhi, which combines them with the
    // element bands.
    CLC2UpdateCondDependSandD();
    CLC2MDCalculateBandA1A2();
    CLC2MDCalculatePhi();
  }
  CLPreviousElapsedTime = CLPreviousTimeInc = 0;
  return true;
}

void CLammIdeal::CLSecondComponentOneStep(double dt) {
  const int n = CLC2nGridSize;
  // During acceleration phi changes with the speed, so it is rebuilt at every step with an average
  // speed. CLOmega itself is overwritten, which other users of this object see.
  if (CLbRampOmega && CLbAccelerating) {
    CLOmega = CLAvgAccelOmega(CLPreviousElapsedTime, CLPreviousTimeInc);
    CLSecondComponentCalculatePhi();
  }
  // With the same step length, unchanged phi and constant speed the factors still hold, and only
  // the two substitution sweeps are needed. The comparison of dt is exact, so the smallest
  // difference leads to a new factorisation.
  if (dt == CLC2oldtimeinc && CLC2newdiffmat == 0 && !CLbAccelerating) {
    CLC2TriMatMultVector(CLC2Esub, CLC2Ediag, CLC2Eup, CLC2OldFree, CLC2tmpvec1, n);
    CLC2SuperTridag(CLC2Ediagminus1, CLC2tmpvec1, CLC2Free);
  } else {
    CLC2newdiffmat = 0;
    CLC2oldtimeinc = dt;
    CLSecondComponentCalculateE(dt);
    C2SolveFromOld(*this, CLC2Free);
  }
}

void CLammIdeal::CLC2MDOneStepTest(double dt) {
  // Kept for the corrector, which takes no argument and has to repeat the same interval.
  CLC2PredictorDt = dt;
  CLC2UpdateCondDependSandD();
  if (CLbRampOmega && CLbAccelerating) {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, dt);
    CLC2MDCalculateBandA1A2();
  }
  CLC2MDCalculatePhi();
  CLC2MDCalculateE(dt);
  C2SolveFromOld(*this, CLC2TestFree);
}

// Repeats the step from the old profile with the averaged coefficients and writes the accepted
// result to CLC2Free. The element bands are those of the predictor, so the speed must not change
// in between.
void CLammIdeal::CLC2MDOneStepCorrect() {
  CLC2CorrectCondDependSandD();
  CLC2MDCalculatePhi();
  CLC2MDCalculateE(CLC2PredictorDt);
  C2SolveFromOld(*this, CLC2Free);
}

void CLammIdeal::CLSecondComponentPropagateInTime() {
  if (!CLC2itervecalloc || !CLC2Free) return;  // never advanced without its arrays
  if (CLbC2NonIdealSedimentation && !CLC2aonesubim) return;
  const int n = CLC2nGridSize;
  // The former increment has to be saved before the next line replaces it. CLPreviousElapsedTime
  // is read here but not advanced.
  CLPreviousTimeInc = CLC2tinc;
  CLC2tinc = CLElapsedTime - CLPreviousElapsedTime;
  // Both solution paths read the start profile from CLC2OldFree, so this copy must come before any
  // step.
  std::memcpy(CLC2OldFree + 1, CLC2Free + 1, sizeof(double) * size_t(n));
  if (CLC2tinc == 0) return;
  if (!CLbC2NonIdealSedimentation) {
    CLSecondComponentOneStep(CLC2tinc);
    if (CLC2BandAnalysis && CLElapsedTime < kC2EarlyTime) {
      // Negative or negligible values are removed by giving half of c r to each neighbour, which
      // leaves the sum of c r over the nodes unchanged. The sweep goes outwards, so what node k
      // passes to k + 1 already counts when that node is tested.
      for (int k = 2; k < n; ++k) {
        if (CLC2Free[k] < kC2BandCleanLevel) {
          const double ck = CLC2Free[k], rk = CLC2Grid[k];
          CLC2Free[k - 1] += 0.5 * ck * rk / CLC2Grid[k - 1];
          CLC2Free[k + 1] += 0.5 * ck * rk / CLC2Grid[k + 1];
          CLC2Free[k] = 0;
        }
      }
    }
    return;
  }
  CLC2MDOneStepTest(CLC2tinc);
  CLC2MDOneStepCorrect();
}
