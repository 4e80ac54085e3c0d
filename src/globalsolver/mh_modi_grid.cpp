// Moving grid of the concentration-dependent moving-hat evolution: linear finite elements in
// the co-moving coordinate x = r·exp(−κτ) of a grid whose interior nodes sediment with
// GridSedCoeff while the end nodes stay at meniscus and bottom (Schuck, Biophys. J. 1998, with
// s and D interpolated between the nodes by three-index integrals). Only the entries that touch
// the first or the last element change with time; they are rebuilt for the start and the end
// of every step, the interior entries once per run.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_modi_evolution.h"
#include "globalsolver/state.h"
#include "globalsolver/tridiagonal.h"
#include "lamm/local_step.h"
#include "lamm/step_solve.h"
#include "numeric/constants.h"

namespace {

constexpr double kMDNoSwapInterval = 1e10;  // s: a grid that stands still never swaps
constexpr double kMDNoDiffusionSed = 1e-10;  // S

MovingHatGridState& MDGridState() { return TheGlobalSolverState().mh; }

using MDBand = double* GlobalSolverState::*;
using MDScalar = double MovingHatGridState::*;

// Rows of the boundary set: 1, 2, N − 1, N.
int MDBoundaryRow(int code, int n) {
  const int rows[4] = {1, 2, n - 1, n};
  return rows[code];
}

// A three-index entry of the boundary set: row, column k + dj, coefficient node k + di; its
// diffusion and sedimentation bands and end-of-step scalars.
struct MDCoefficientEntry {
  int row, dj, di;
  MDBand one, two;
  MDScalar nextOne, nextTwo;
};
using MDG = GlobalSolverState;
using MDH = MovingHatGridState;
const MDCoefficientEntry kMDCoefficientEntries[] = {
    {0, 0, 0, &MDG::aonediag, &MDG::atwodiag, &MDH::a111NEXT, &MDH::a211NEXT},
    {0, 0, 1, &MDG::aonediagip, &MDG::atwodiagip, &MDH::a111ipNEXT, &MDH::a211ipNEXT},
    {0, 1, 0, &MDG::aoneup, &MDG::atwoup, &MDH::a112NEXT, &MDH::a212NEXT},
    {0, 1, 1, &MDG::aoneupip, &MDG::atwoupip, &MDH::a112ipNEXT, &MDH::a212ipNEXT},
    {1, -1, -1, &MDG::aonesubim, &MDG::atwosubim, &MDH::a121imNEXT, &MDH::a221imNEXT},
    {1, -1, 0, &MDG::aonesub, &MDG::atwosub, &MDH::a121NEXT, &MDH::a221NEXT},
    {1, 0, -1, &MDG::aonediagim, &MDG::atwodiagim, &MDH::a122imNEXT, &MDH::a222imNEXT},
    {1, 0, 0, &MDG::aonediag, &MDG::atwodiag, &MDH::a122NEXT, &MDH::a222NEXT},
    {1, 0, 1, &MDG::aonediagip, &MDG::atwodiagip, &MDH::a122ipNEXT, &MDH::a222ipNEXT},
    {2, 0, -1, &MDG::aonediagim, &MDG::atwodiagim, &MDH::a1mmimNEXT, &MDH::a2mmimNEXT},
    {2, 0, 0, &MDG::aonediag, &MDG::atwodiag, &MDH::a1mmNEXT, &MDH::a2mmNEXT},
    {2, 0, 1, &MDG::aonediagip, &MDG::atwodiagip, &MDH::a1mmipNEXT, &MDH::a2mmipNEXT},
    {2, 1, 0, &MDG::aoneup, &MDG::atwoup, &MDH::a1mnNEXT, &MDH::a2mnNEXT},
    {2, 1, 1, &MDG::aoneupip, &MDG::atwoupip, &MDH::a1mnipNEXT, &MDH::a2mnipNEXT},
    {3, -1, -1, &MDG::aonesubim, &MDG::atwosubim, &MDH::a1nmimNEXT, &MDH::a2nmimNEXT},
    {3, -1, 0, &MDG::aonesub, &MDG::atwosub, &MDH::a1nmNEXT, &MDH::a2nmNEXT},
    {3, 0, -1, &MDG::aonediagim, &MDG::atwodiagim, &MDH::a1nnimNEXT, &MDH::a2nnimNEXT},
    {3, 0, 0, &MDG::aonediag, &MDG::atwodiag, &MDH::a1nnNEXT, &MDH::a2nnNEXT},
};

// A two-index entry of the boundary set (row, column k + dj): mass and grid motion.
struct MDMatrixEntry {
  int row, dj;
  MDBand mass, motion;
  MDScalar nextMass, nextMotion;
};
const MDMatrixEntry kMDMatrixEntries[] = {
    {0, 0, &MDG::bdiag, &MDG::mha3or4diag, &MDH::b11NEXT, &MDH::a3or411NEXT},
    {0, 1, &MDG::bup, &MDG::mha3or4up, &MDH::b12NEXT, &MDH::a3or412NEXT},
    {1, -1, &MDG::bsub, &MDG::mha3or4sub, &MDH::b21NEXT, &MDH::a3or421NEXT},
    {1, 0, &MDG::bdiag, &MDG::mha3or4diag, &MDH::b22NEXT, &MDH::a3or422NEXT},
    {2, 0, &MDG::bdiag, &MDG::mha3or4diag, &MDH::bmmNEXT, &MDH::a3or4mmNEXT},
    {2, 1, &MDG::bup, &MDG::mha3or4up, &MDH::bmnNEXT, &MDH::a3or4mnNEXT},
    {3, -1, &MDG::bsub, &MDG::mha3or4sub, &MDH::bnmNEXT, &MDH::a3or4nmNEXT},
    {3, 0, &MDG::bdiag, &MDG::mha3or4diag, &MDH::bnnNEXT, &MDH::a3or4nnNEXT},
};

// What the boundary set in the bands and the end-of-step scalars were built for: the end nodes
// at the start and the end of the step, which repeat after every swap (a step of a whole swap
// interval finds the set of the interval before).
struct MDBoundaryKey {
  double tau, h, w;
  bool operator==(const MDBoundaryKey&) const = default;
};
struct MDBoundaryCache {
  MDBoundaryKey key;
  bool valid;
};
MDBoundaryCache mdBoundary{{0, 0, 0}, false};

double MDBoundaryDiffusion(const MDCoefficientEntry& e, int k) { return Wkji(k, k + e.dj, k + e.di); }
double MDBoundarySedimentation(const MDCoefficientEntry& e, int k) {
  return Ukji(k, k + e.dj, k + e.di) * MDGridState().MoDiomom;
}

double MDOmegaSquared() {
  const double w = SimOmega * kRpmToRadPerSec;
  return w * w * kSvedberg;
}

// The seven diffusion and sedimentation entries and the three mass and grid-motion entries of
// row k from the current mhr.
void MDFillRow(int k) {
  const double w = MDGridState().MoDiomom, g = omomSG;
  aonesubim[k] = Wkji(k, k - 1, k - 1);
  aonesub[k] = Wkji(k, k - 1, k);
  aonediagim[k] = Wkji(k, k, k - 1);
  aonediag[k] = Wkji(k, k, k);
  aonediagip[k] = Wkji(k, k, k + 1);
  aoneup[k] = Wkji(k, k + 1, k);
  aoneupip[k] = Wkji(k, k + 1, k + 1);
  atwosubim[k] = Ukji(k, k - 1, k - 1) * w;
  atwosub[k] = Ukji(k, k - 1, k) * w;
  atwodiagim[k] = Ukji(k, k, k - 1) * w;
  atwodiag[k] = Ukji(k, k, k) * w;
  atwodiagip[k] = Ukji(k, k, k + 1) * w;
  atwoup[k] = Ukji(k, k + 1, k) * w;
  atwoupip[k] = Ukji(k, k + 1, k + 1) * w;
  bsub[k] = MHB(k, k - 1);
  bdiag[k] = MHB(k, k);
  bup[k] = MHB(k, k + 1);
  mha3or4sub[k] = MHA3(k, k - 1) * g;
  mha3or4diag[k] = MHA3(k, k) * g;
  mha3or4up[k] = MHA3(k, k + 1) * g;
}

// Row k of the operator at the start (diffusion times invF = 1/α² of the start) and at the end
// (invZ) of a step: the sedimentation and diffusion sums are formed once.
void MDOperatorRows(int k, int n, double invF, double invZ, double& sub0, double& diag0,
                    double& up0, double& sub1, double& diag1, double& up1) {
  const double* s = srad;
  const double* D = drad;
  double ss = 0, sd = 0, su = 0, ds = 0, dd = D[k] * aonediag[k], du = 0;
  sd = s[k] * atwodiag[k];
  if (k > 1) {
    ss = s[k - 1] * atwosubim[k] + s[k] * atwosub[k] - mha3or4sub[k];
    ds = D[k - 1] * aonesubim[k] + D[k] * aonesub[k];
    sd += s[k - 1] * atwodiagim[k];
    dd += D[k - 1] * aonediagim[k];
  }
  if (k < n) {
    su = s[k] * atwoup[k] + s[k + 1] * atwoupip[k] - mha3or4up[k];
    du = D[k] * aoneup[k] + D[k + 1] * aoneupip[k];
    sd += s[k + 1] * atwodiagip[k];
    dd += D[k + 1] * aonediagip[k];
  }
  sd -= mha3or4diag[k];
  sub0 = ss - ds * invF;
  diag0 = sd - dd * invF;
  up0 = su - du * invF;
  sub1 = ss - ds * invZ;
  diag1 = sd - dd * invZ;
  up1 = su - du * invZ;
}

// Exchanges the boundary-set band entries (all but the mass) with the end-of-step scalars.
void MDExchangeBoundaryWithNext() {
  GlobalSolverState& g = TheGlobalSolverState();
  MovingHatGridState& m = g.mh;
  const int n = nGridSize;
  for (const MDCoefficientEntry& e : kMDCoefficientEntries) {
    const int k = MDBoundaryRow(e.row, n);
    std::swap((g.*e.one)[k], m.*e.nextOne);
    std::swap((g.*e.two)[k], m.*e.nextTwo);
  }
  for (const MDMatrixEntry& e : kMDMatrixEntries) {
    const int k = MDBoundaryRow(e.row, n);
    std::swap((g.*e.motion)[k], m.*e.nextMotion);
  }
}

}  // namespace

void MHMoDiInitializeGridAndMatrices() {
  MovingHatGridState& m = MDGridState();
  const int n = nGridSize;
  const double men = SimMeniscus, bot = SimBottom;
  m.nswaps = 0;
  m.BotMenRatio = bot / men;
  m.MoDiomom = MDOmegaSquared();
  m.omomSG = m.MoDiomom * GridSedCoeff;
  m.LastSwapTime = ElapsedTime;
  m.Swapdt = GridSedCoeff == 0 ? kMDNoSwapInterval : std::log(m.BotMenRatio) / ((n - 1) * m.omomSG);
  m.SwapRFact = std::pow(m.BotMenRatio, 1.0 / (n - 1));
  mhr[1] = Grid[1] = men;
  for (int i = 2; i < n; ++i) mhr[i] = Grid[i] = men * std::pow(m.BotMenRatio, (i - 1.5) / (n - 1));
  mhr[n] = Grid[n] = bot;
  m.distfac = 1;
  m.amountKept = false;
  mdBoundary.valid = false;
  for (int k = 1; k <= n; ++k) MDFillRow(k);
  const double* r = mhr;
  m.vnn = bot * bot / 3 - bot * r[n - 1] / 6 - r[n - 1] * r[n - 1] / 6;
  m.vn2 = (r[3] - men) * (men + r[2] + r[3]) / 6;
  m.vn3 = r[3] * r[3] / 3 - r[3] * r[2] / 6 - r[2] * r[2] / 6;
}

void MoDiTempUpdateMHGrid(double tau) { TempUpdateMHGrid(tau); }

void MoDiMakeCorner2x2s() {
  mdBoundary.valid = false;
  GlobalSolverState& g = TheGlobalSolverState();
  const int n = nGridSize;
  for (const MDCoefficientEntry& e : kMDCoefficientEntries) {
    const int k = MDBoundaryRow(e.row, n);
    (g.*e.one)[k] = MDBoundaryDiffusion(e, k);
    (g.*e.two)[k] = MDBoundarySedimentation(e, k);
  }
  for (const MDMatrixEntry& e : kMDMatrixEntries) {
    const int k = MDBoundaryRow(e.row, n);
    (g.*e.mass)[k] = MHB(k, k + e.dj);
    (g.*e.motion)[k] = MHA3(k, k + e.dj) * omomSG;
  }
}

void MoDiMakeNextCorners(double tau) {
  MovingHatGridState& m = MDGridState();
  const int n = nGridSize;
  m.distfac = std::exp(omomSG * tau);
  m.oldMeniscus = mhr[1];
  m.oldBottom = mhr[n];
  mhr[1] = double(SimMeniscus) / m.distfac;
  mhr[n] = double(SimBottom) / m.distfac;
  for (const MDCoefficientEntry& e : kMDCoefficientEntries) {
    const int k = MDBoundaryRow(e.row, n);
    m.*e.nextOne = MDBoundaryDiffusion(e, k);
    m.*e.nextTwo = MDBoundarySedimentation(e, k);
  }
  for (const MDMatrixEntry& e : kMDMatrixEntries) {
    const int k = MDBoundaryRow(e.row, n);
    m.*e.nextMass = MHB(k, k + e.dj);
    m.*e.nextMotion = MHA3(k, k + e.dj) * omomSG;
  }
  mhr[1] = m.oldMeniscus;
  mhr[n] = m.oldBottom;
}

namespace {

// The boundary set of a step of h from ElapsedTime (unless the bands hold it already); 1/α² at
// its start and its end.
void MDPrepareBoundary(double h, double& invF, double& invZ) {
  GlobalSolverState& g = TheGlobalSolverState();
  MovingHatGridState& m = g.mh;
  const int n = nGridSize;
  const double tau = ElapsedTime - m.LastSwapTime;
  const double a0 = std::exp(omomSG * tau), a1 = std::exp(omomSG * (tau + h));
  m.zeitfact = a0 * a0;
  invF = 1 / m.zeitfact;
  invZ = 1 / (a1 * a1);
  const MDBoundaryKey key{tau, h, m.MoDiomom};
  if (mdBoundary.valid && mdBoundary.key == key) return;
  MoDiTempUpdateMHGrid(tau);
  MoDiMakeCorner2x2s();
  MoDiMakeNextCorners(tau + h);
  for (const MDMatrixEntry& e : kMDMatrixEntries) {
    const int k = MDBoundaryRow(e.row, n);
    double& b = (g.*e.mass)[k];
    b = (b + m.*e.nextMass) / 2;
  }
  mdBoundary = {key, true};
}

// The end-of-step operator rows (sub, diag, up) of the boundary rows 1, 2, N − 1, N, from the
// end-of-step scalars.
void MDBoundaryEndRows(double invF, double invZ, double rows[4][3]) {
  const int n = nGridSize;
  MDExchangeBoundaryWithNext();
  for (int code = 0; code < 4; ++code) {
    double s0, d0, u0;
    MDOperatorRows(MDBoundaryRow(code, n), n, invF, invZ, s0, d0, u0, rows[code][0],
                   rows[code][1], rows[code][2]);
  }
  MDExchangeBoundaryWithNext();
}

}  // namespace

void MHMDCalculatePhiandE(double h) {
  const int n = nGridSize;
  double invF, invZ, end[4][3];
  MDPrepareBoundary(h, invF, invZ);
  MDBoundaryEndRows(invF, invZ, end);
  const double half = h / 2;
  for (int k = 1; k <= n; ++k) {
    MDOperatorRows(k, n, invF, invZ, phisub[k], phidiag[k], phiup[k], phiNEXTsub[k],
                   phiNEXTdiag[k], phiNEXTup[k]);
    Esub[k] = bsub[k] + half * phisub[k];
    Ediag[k] = bdiag[k] + half * phidiag[k];
    Eup[k] = bup[k] + half * phiup[k];
  }
  for (int code = 0; code < 4; ++code) {
    const int k = MDBoundaryRow(code, n);
    phiNEXTsub[k] = end[code][0];
    phiNEXTdiag[k] = end[code][1];
    phiNEXTup[k] = end[code][2];
  }
  for (int k = 1; k <= n; ++k) {
    Ediagminus1[k] = bsub[k] - half * phiNEXTsub[k];
    vol[k] = bdiag[k] - half * phiNEXTdiag[k];
    Ediagadd1[k] = bup[k] - half * phiNEXTup[k];
  }
}

namespace {

// The element sums of nodes k, k + 1 (of elements k and k + 1 for a pair), as the Claverie
// twin's rows form them: the diffusion integrals are symmetric with zero row sums and the
// sedimentation integrals of row k are those of row k + 1 negated, so that three sums serve
// both rows:
//   g = s_k U(k+1, k, k) + s_(k+1) U(k+1, k, k+1)
//   G = s_k U(k+1, k+1, k) − s_(k+1) U(k, k+1, k+1)
//   q = D_k W(k, k+1, k) + D_(k+1) W(k, k+1, k+1)
template <class T> struct MDSums {
  T g, G, q;
};
// The vectors a step reads, held in locals for the pass (the program-wide pointers would be
// read anew after every store of a row).
struct MDStepVectors {
  const double *s = srad, *D = drad;
  const double *uSubIm = atwosubim, *uSub = atwosub, *uDiagIm = atwodiagim, *uUpIp = atwoupip;
  const double *wUp = aoneup, *wUpIp = aoneupip;
  const double *bs = bsub, *bd = bdiag, *bu = bup;
  const double *ms = mha3or4sub, *md = mha3or4diag, *mu = mha3or4up;
};

template <class T> MDSums<T> MDElementSums(int k, const MDStepVectors& v) {
  using lamm_solve::LoadAs;
  const T sk = LoadAs<T>(v.s + k), sk1 = LoadAs<T>(v.s + k + 1);
  return {sk * LoadAs<T>(v.uSubIm + k + 1) + sk1 * LoadAs<T>(v.uSub + k + 1),
          sk * LoadAs<T>(v.uDiagIm + k + 1) - sk1 * LoadAs<T>(v.uUpIp + k),
          LoadAs<T>(v.D + k) * LoadAs<T>(v.wUp + k) + LoadAs<T>(v.D + k + 1) * LoadAs<T>(v.wUpIp + k)};
}

// Row k of the step (rows k, k + 1 for a pair) between the elements below (e) and above (f) it:
// the operator at 1/α² = f is (g' − q' f, G' − g + (q' + q) f, −G − q f) less the grid motion,
// primes for the element below; the right side (B + h/2 operator at invF) x into y and, unless
// `end` gives the left row, the left matrix B − h/2 operator at invZ into a, b, c.
template <class T>
void MDStepRow(int k, int n, double half, double invF, double invZ, const MDStepVectors& v,
               const MDSums<T>& e,
               const MDSums<T>& f, const double* end, const double* x,
               const lamm_solve::LocalStepWork& w) {
  using lamm_solve::LoadAs;
  using lamm_solve::StoreAs;
  const T bs = LoadAs<T>(v.bs + k), bd = LoadAs<T>(v.bd + k), bu = LoadAs<T>(v.bu + k);
  const T ss = e.g - LoadAs<T>(v.ms + k), sd = (e.G - f.g) - LoadAs<T>(v.md + k);
  const T su = -f.G - LoadAs<T>(v.mu + k);
  const T qd = e.q + f.q;
  const T rs = bs + half * (ss - e.q * invF), rd = bd + half * (sd + qd * invF);
  const T ru = bu + half * (su - f.q * invF);
  if constexpr (std::is_same_v<T, double>) {
    if (end) {
      w.a[k] = bs - half * end[0];
      w.b[k] = bd - half * end[1];
      w.c[k] = bu - half * end[2];
    } else {
      w.a[k] = bs - half * (ss - e.q * invZ);
      w.b[k] = bd - half * (sd + qd * invZ);
      w.c[k] = bu - half * (su - f.q * invZ);
    }
    double y = k == 1 ? rd * x[1] : rs * x[k - 1] + rd * x[k];
    if (k < n) y += ru * x[k + 1];
    w.y[k] = y;
  } else {
    StoreAs(w.a + k, bs - half * (ss - e.q * invZ));
    StoreAs(w.b + k, bd - half * (sd + qd * invZ));
    StoreAs(w.c + k, bu - half * (su - f.q * invZ));
    StoreAs(w.y + k, rs * LoadAs<T>(x + k - 1) + rd * LoadAs<T>(x + k) + ru * LoadAs<T>(x + k + 1));
  }
}

}  // namespace

void MHMDStepInto(double h, double* target) {
  const int n = nGridSize;
  double invF, invZ, end[4][3];
  MDPrepareBoundary(h, invF, invZ);
  MDBoundaryEndRows(invF, invZ, end);
  const double half = h / 2;
  const double* x = OldFree;
  // The rows are formed in a pass without a dependent chain (the interior two at a time), then
  // factorised and solved; phisub holds the pair products of the factorisation.
  const lamm_solve::LocalStepWork w{Esub, Ediag, Eup, tmpvec1, gam, phisub};
  const MDStepVectors v;
  using Pair = lamm_solve::Pair;
  const MDSums<double> none{0, 0, 0};
  MDSums<double> e = none;
  // Rows 1 and 2 (the left rows of the end nodes' elements from the end of the step).
  for (int k = 1; k <= 2; ++k) {
    const MDSums<double> f = MDElementSums<double>(k, v);
    MDStepRow(k, n, half, invF, invZ, v, e, f, end[k - 1], x, w);
    e = f;
  }
  int k = 3;
  for (; k + 1 <= n - 2; k += 2) {
    const MDSums<Pair> f = MDElementSums<Pair>(k, v);  // elements k, k + 1
    const MDSums<Pair> below{Pair{e.g, f.g[0]}, Pair{e.G, f.G[0]}, Pair{e.q, f.q[0]}};
    MDStepRow(k, n, half, invF, invZ, v, below, f, nullptr, x, w);
    e = {f.g[1], f.G[1], f.q[1]};
  }
  for (; k <= n - 2; ++k) {
    const MDSums<double> f = MDElementSums<double>(k, v);
    MDStepRow(k, n, half, invF, invZ, v, e, f, nullptr, x, w);
    e = f;
  }
  // Rows N − 1 and N.
  for (; k <= n; ++k) {
    const MDSums<double> f = k < n ? MDElementSums<double>(k, v) : none;
    MDStepRow(k, n, half, invF, invZ, v, e, f, end[k - n + 3], x, w);
    e = f;
  }
  if (lamm_solve::SolveFormedRows(n, w, target) != 0) {
    TriDiagError = 1;
    std::memcpy(target + 1, OldFree + 1, sizeof(double) * size_t(n));
  }
}

void MHMDUpdateOmegaMatrices() {
  MovingHatGridState& m = MDGridState();
  mdBoundary.valid = false;
  const int n = nGridSize;
  m.MoDiomom = MDOmegaSquared();
  const double w = m.MoDiomom;
  for (int k = 1; k <= n; ++k) {
    atwosubim[k] = Ukji(k, k - 1, k - 1) * w;
    atwosub[k] = Ukji(k, k - 1, k) * w;
    atwodiagim[k] = Ukji(k, k, k - 1) * w;
    atwodiag[k] = Ukji(k, k, k) * w;
    atwodiagip[k] = Ukji(k, k, k + 1) * w;
    atwoup[k] = Ukji(k, k + 1, k) * w;
    atwoupip[k] = Ukji(k, k + 1, k + 1) * w;
  }
  GlobalSolverState& g = TheGlobalSolverState();
  for (const MDCoefficientEntry& e : kMDCoefficientEntries) {
    const int k = MDBoundaryRow(e.row, n);
    (g.*e.two)[k] = MDBoundarySedimentation(e, k);
    m.*e.nextTwo = (g.*e.two)[k];
  }
}

void MHMoDiSwapIndicees() {
  MovingHatGridState& m = MDGridState();
  const int n = nGridSize;
  const double men = SimMeniscus, bot = SimBottom;
  const double tau = ElapsedTime - m.LastSwapTime;
  m.propag = std::exp(omomSG * tau);
  m.zeitfact = m.propag * m.propag;
  MoDiTempUpdateMHGrid(tau);
  const double* r = mhr;
  const double* F = Free;
  m.vnnm1 = (bot * bot + bot * r[n - 1] - 2 * r[n - 1] * r[n - 1]) / 6;
  m.mold = m.zeitfact * (F[n - 2] * (r[n - 1] * r[n - 1] + r[n - 2] * r[n - 1] -
                                     2 * r[n - 2] * r[n - 2]) / 6 +
                         MHMass(n - 1) * F[n - 1] + MHMass(n) * F[n]);
  m.cnnm1 = F[n - 2];
  m.cnn = (m.mold - m.cnnm1 * m.vnnm1) / m.vnn;
  if (SimSedCoeffMo > 0 && m.cnn < m.cnnm1) m.cnn = m.cnnm1 = m.mold / (m.vnn + m.vnnm1);
  if (SimDiffcoeffMo == 0 && SimSedCoeffMo > kMDNoDiffusionSed) {
    m.cn1 = 0;
    m.cn2 = (((r[2] * r[2] / 3 - r[2] * r[1] / 6 - r[1] * r[1] / 6) * m.zeitfact - m.vn3) * F[2] +
             MHMass(1) * m.zeitfact * F[1]) / m.vn2;
  } else {
    m.cn1 = F[1];
    m.cn2 = F[1] + (F[2] - F[1]) * (r[2] - men) / ((r[2] - r[1]) * m.propag);
  }
  for (double* v : {Free, OldFree}) {
    std::memmove(v + 3, v + 2, sizeof(double) * size_t(n - 4));
    v[n] = m.cnn;
    v[n - 1] = m.cnnm1;
    v[2] = m.cn2;
    v[1] = m.cn1;
  }
  mhr[1] = men;
  mhr[n] = bot;
  m.LastSwapTime = ElapsedTime;
  ++m.nswaps;
}

void MHMDTriMatMultVector(const double* sub, const double* diag, const double* sup,
                          const double* x, double* y, int n) {
  TriMatMultVector(sub, diag, sup, x, y, n);
}

void MHMDtridag(const double* a, const double* b, const double* c, const double* r, double* u,
                int n) {
  if (SolveTridiagonal(a, b, c, r, u, n, gam, nullptr) != 0) TriDiagError = 1;
}
