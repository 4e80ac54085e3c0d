// The effective-particle explorer's values: the seven quantities of the reaction and the
// undisturbed boundary from the effective-particle kernels (isotherm/ept_abc.h,
// isotherm/ept_multisite.h), for the whole grid with one vector-kernel call split into pieces of
// points that worker threads take in turn (each with its own mass-action context, and computing
// its pieces' values; the window thread computes the phase-transition line and the caller's
// alongside work meanwhile), and for one point.
// Rules of the values:
// - A refusing kernel, or no effective-particle model selected, leaves every value 0 (never the
//   running numbers of the points that the build writes first) and shows its message once per
//   build.
// - A ratio whose denominator is 0 is 0.
// - The apparent masses of A + B <-> AB (a second speciation per point) are computed only when
//   quantity 7 is mapped, the only one that reads them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "explorer/plane_blocks.h"
#include "isotherm/ept_abc.h"
#include "isotherm/ept_context.h"
#include "isotherm/ept_multisite.h"
#include "isotherm/state.h"
#include "massaction/context.h"
#include "model/state.h"
#include "numeric/messages.h"

namespace {

constexpr const char* kNoEPTModel =
    "the Effective Particle Explorer needs the model A + B <--> AB or A with two or three sites "
    "for B";

const PPQuantitySpec kPPQuantities[7] = {
    {"s-value of reaction boundary", "s-react (S)", "s-react (S)"},
    {"composition of reaction boundary", "[A-react]/[B-react] (small/large)",
     "[B-react]/[A-react] (small/large)"},
    {"[Yundist/Ytot] of 2nd component", "[Y-undist]/[Y-tot]", "[Y-undist]/[Y-tot]"},
    {"signal ratio undist/total", "(signal undist)/(signal tot)", "(signal undist)/(signal tot)"},
    {"sw of both boundaries", "sw (S)", "sw (S)"},
    {"s-value of undisturbed boundary", "s-undist (S)", "s-undist (S)"},
    {"Mapp-value of reaction boundary", "Mapp_react (Da)", "Mapp_react (Da)"},
};

// Pieces of the map a worker takes in turn: a worker that the machine slows down takes fewer.
constexpr int kPPPiecesPerWorker = 4;

double PPRatio(double num, double den) { return den != 0 ? num / den : 0; }

// Sites of the selected model: 1, 2, 3; 0 for none.
int PPSites() { return bHetABC ? 1 : bHetABC2Site ? 2 : bHetABTrimer ? 3 : 0; }

void PPSetReferences(int sites) {
  PPSsmall = bSwitchAB ? SHetB : SHetA;
  PPSlarge = bSwitchAB ? SHetA : SHetB;
  PPMlarge = bSwitchAB ? AssocMassA : AssocMassB;
  PPScomplex = sites == 1 ? SHetAB : sites == 2 ? SHetABB : SHetABBB;
  PPMcomplex = AssocMassA + float(sites) * AssocMassB;
}

// The boundary vectors of one block of points (1-based), kept from one build to the next (one
// set a block): a rebuild writes into memory that is mapped already, which costs less than
// fresh pages of the same size. The kernel writes every point it is given.
struct PPWork {
  std::vector<float> vslow, vfast, aslow, afast, bslow, bfast;
  std::unique_ptr<bool[]> aUndist;  // the undisturbed boundary consists of A
  // Room for the points 1..n; never shrinks.
  void Fit(int n) {
    const size_t need = size_t(n) + 1;
    if (vslow.size() >= need) return;
    for (std::vector<float>* v : {&vslow, &vfast, &aslow, &afast, &bslow, &bfast})
      v->resize(need);
    aUndist.reset(new bool[need]());
  }
};

// The kept work sets, one a block; only the window thread resizes the list.
std::vector<PPWork>& PPKeptWork() {
  static std::vector<PPWork> work;
  return work;
}

// The model's velocities and constants (the one- and two-site kernels read only their own).
EPTSystem PPSystem(const PPConstants& c) {
  return {.vA = SHetA, .vB = SHetB, .vAB = SHetAB, .vABB = SHetABB, .vABBB = SHetABBB,
          .K = c.K, .K2seq = c.K2, .K3seq = c.K3};
}

// The model's vector kernel over the n points A[1..n], B[1..n] (log10 µM).
bool PPVectorKernel(int sites, const PPConstants& c, float* A, float* B, int n, PPWork& w) {
  bool switched = false;
  const EPTArrays out{.bPhaseBPrimary = w.aUndist.get(), .vslow = w.vslow.data(),
                      .vfast = w.vfast.data(), .aslow = w.aslow.data(),
                      .afast = w.afast.data(), .bslow = w.bslow.data(),
                      .bfast = w.bfast.data()};
  if (sites == 1) return EPT_ABC_vec(&switched, n, true, PPSystem(c), A, B, out);
  if (sites == 2) return EPT_ABC2Site_vec(&switched, n, true, PPSystem(c), A, B, out);
  return EPT_ABTrimer_vec(&switched, n, true, PPSystem(c), A, B, out);
}

// Quantity isotype at the points first..last: the kernel over the block, then the value of each
// point. False when the kernel refuses (nothing written).
bool PPBlockValues(int isotype, int sites, const PPConstants& c, float* pAi, float* pBi,
                   float* pPPXi, int first, int last, PPWork& w) {
  const int n = last - first + 1;
  const int o = first - 1;
  float *A = pAi + o, *B = pBi + o;
  w.Fit(n);
  if (!PPVectorKernel(sites, c, A, B, n, w)) return false;
  if (isotype == 7) {
    // The apparent mass, of the A + B <-> AB model only (its own speciation per point).
    if (sites == 1)
      MassReact_ABC_vec(n, true, pPPXi + o, SHetA, AssocMassA, SHetB, AssocMassB, SHetAB, A, B,
                        c.K);
    else
      for (int i = 1; i <= n; ++i) pPPXi[o + i] = 0;
    return true;
  }
  const double epsA = PPExtA, epsB = PPExtB;
  const bool switched = bSwitchAB;
  for (int i = 1; i <= n; ++i) {
    const double Atot = std::pow(10.0, double(A[i])), Btot = std::pow(10.0, double(B[i]));
    PPBoundaries b;
    b.vslow = w.vslow[size_t(i)];
    b.vfast = w.vfast[size_t(i)];
    b.aslow = w.aslow[size_t(i)];
    b.afast = w.afast[size_t(i)];
    b.bslow = w.bslow[size_t(i)];
    b.bfast = w.bfast[size_t(i)];
    b.aUndisturbed = w.aUndist[size_t(i)];
    pPPXi[o + i] = float(PPQuantity(isotype, Atot, Btot, b, epsA, epsB, switched));
  }
  return true;
}

// The model's line kernel over the points 1..n; false when it refuses (its message shown).
bool PPLineKernel(int sites, const PPConstants& c, int n, float* lineA, float* lineB,
                  bool* switched) {
  if (sites == 1) return EPT_ABC_transline(switched, n, PPSystem(c), lineA, lineB, true);
  if (sites == 2) return EPT_ABC2Site_transline(switched, n, PPSystem(c), lineA, lineB, true);
  return EPT_ABTrimer_transline(switched, n, PPSystem(c), lineA, lineB, true);
}

}  // namespace

void ReleasePPWork() { std::vector<PPWork>().swap(PPKeptWork()); }

const PPQuantitySpec& PPQuantityOf(int isotype) {
  return kPPQuantities[(isotype >= 1 && isotype <= 7 ? isotype : 1) - 1];
}

void PPColourScale(int isotype, int sites, bool switched, float* lo, float* hi) {
  switch (isotype) {
    case 2:
      *lo = 0;
      *hi = switched && sites >= 2 ? float(sites) : 1;
      break;
    case 3:
    case 4:
      *lo = 0;
      *hi = 1;
      break;
    case 7:
      *lo = PPMlarge;
      *hi = PPMcomplex;
      break;
    default:
      *lo = PPSsmall;
      *hi = PPScomplex;
  }
}

PPConstants PPModelConstants() {
  PPConstants c;
  c.K = std::pow(10.0, double(logHetKa) - 6);
  if (bHetABC) return c;
  if (bHetABC2Site) {
    c.K2 = c.K * std::pow(10.0, double(logKa2Ka1ratio));
  } else if (bHetABTrimer) {
    c.K2 = c.K * std::pow(10.0, double(logKa2Ka1ratiotrimer));
    c.K3 = c.K * std::pow(10.0, double(logKa3Ka1ratio));
  }
  return c;
}

double PPQuantity(int isotype, double Atot, double Btot, const PPBoundaries& b, double epsA,
                  double epsB, bool switched) {
  const double signal = epsA * Atot + epsB * Btot;
  switch (isotype) {
    case 1: return b.vfast;
    case 2: return switched ? PPRatio(b.bfast, b.afast) : PPRatio(b.afast, b.bfast);
    case 3: return b.aUndisturbed ? PPRatio(b.aslow, Atot) : PPRatio(b.bslow, Btot);
    case 4: return PPRatio(epsA * b.aslow + epsB * b.bslow, signal);
    case 5:
      return PPRatio(b.vfast * (epsA * b.afast + epsB * b.bfast) +
                         b.vslow * (epsA * b.aslow + epsB * b.bslow),
                     signal);
    case 6: return b.vslow;
    default: return 0;
  }
}

void CalculatePPVec(int isotype, int nmax, float* pAi, float* pBi, float* pPPXi, int nLine,
                    float* pPhaseTransLineAlog, float* pPhaseTransLineBlog,
                    const std::function<void()>& alongside) {
  ResetEffectiveParticleWarnings();  // a refusal shows once per build
  const int sites = PPSites();
  if (sites == 0) {
    for (int i = 1; i <= nmax; ++i) pPPXi[i] = 0;
    ErrorMessage(kNoEPTModel, 0);
    if (alongside) alongside();
    return;
  }
  const PPConstants c = PPModelConstants();
  // The line's first point decides the refusal and bSwitchAB; the rest of the line (its
  // critical-total search keeps one set of module parameters, so on the window thread) is
  // computed while the workers compute the map.
  const int firstLine = std::min(nLine, 1);
  const bool lineOk =
      PPLineKernel(sites, c, firstLine, pPhaseTransLineAlog, pPhaseTransLineBlog, &bSwitchAB);
  PPSetReferences(sites);
  const auto restOfLine = [&] {
    bool switched = false;
    if (lineOk && nLine > firstLine)
      PPLineKernel(sites, c, nLine - firstLine, pPhaseTransLineAlog + firstLine,
                   pPhaseTransLineBlog + firstLine, &switched);
    if (alongside) alongside();
  };
  if (!lineOk || nmax < 1) {  // the kernels refuse the same velocities
    for (int i = 1; i <= nmax; ++i) pPPXi[i] = 0;
    restOfLine();
    return;
  }

  // The workers take pieces of the points in turn and compute their values into pPPXi (every
  // point of a piece is written); a refusal (the same velocities for every piece) leaves them
  // all 0.
  const int blocks = plane_blocks::BlockCount(nmax);
  std::vector<char> refused(size_t(blocks) + 1, 0);
  std::vector<PPWork>& work = PPKeptWork();
  if (work.size() < size_t(blocks)) work.resize(size_t(blocks));
  plane_blocks::RunInBlocks(
      nmax, blocks,
      [&](int block, int first, int last, MassActionContext& ctx) {
        EffectiveParticleContextScope scope(ctx);
        if (!PPBlockValues(isotype, sites, c, pAi, pBi, pPPXi, first, last,
                           work[size_t(block) - 1]))
          refused[size_t(block)] = 1;
      },
      restOfLine, kPPPiecesPerWorker);
  for (int b = 1; b <= blocks; ++b)
    if (refused[size_t(b)]) {
      for (int i = 1; i <= nmax; ++i) pPPXi[i] = 0;
      return;
    }
}

double PPPredictHetABC(int isotype, double A0, double B0, double K, double sa0, double sb0,
                       double sab, double* afree, double* bfree, double* abcomplex) {
  if (!bHetABC) return 0;
  double a = 0, b = 0, ab = 0, crit = 0;
  bool aPrim = false, bPrim = false;
  PPBoundaries r;
  if (!EPT_ABC(&bSwitchAB, {.vA = sa0, .vB = sb0, .vAB = sab, .K = K}, A0, B0,
               {.afree = &a, .bfree = &b, .abcomplex = &ab, .Btot_critphasetrans_atAtot = &crit,
                .bPhaseAPrimary = &aPrim, .bPhaseBPrimary = &bPrim, .vslow = &r.vslow,
                .vfast = &r.vfast, .aslow = &r.aslow, .afast = &r.afast, .bslow = &r.bslow,
                .bfast = &r.bfast}))
    return 0;
  if (afree) *afree = a;
  if (bfree) *bfree = b;
  if (abcomplex) *abcomplex = ab;
  if (isotype == 7) return MassReact_ABC(sa0, AssocMassA, sb0, AssocMassB, sab, A0, B0, K);
  r.aUndisturbed = bPrim;
  return PPQuantity(isotype, A0, B0, r, PPExtA, PPExtB, bSwitchAB);
}

double PPPredictHetABBC(int isotype, double A0, double B0, double K, double K2, double sa0,
                        double sb0, double sab, double sabb, double* afree, double* bfree,
                        double* abcomplex, double* abbcomplex) {
  if (!bHetABC2Site || isotype == 7) return 0;
  double a = 0, b = 0, ab = 0, abb = 0, crit = 0;
  bool aPrim = false, bPrim = false;
  PPBoundaries r;
  if (!EPT_ABC2Site(&bSwitchAB, {.vA = sa0, .vB = sb0, .vAB = sab, .vABB = sabb, .K = K,
                                 .K2seq = K2},
                    A0, B0,
                    {.afree = &a, .bfree = &b, .abcomplex = &ab, .abbcomplex = &abb,
                     .Btot_critphasetrans_atAtot = &crit, .bPhaseAPrimary = &aPrim,
                     .bPhaseBPrimary = &bPrim, .vslow = &r.vslow, .vfast = &r.vfast,
                     .aslow = &r.aslow, .afast = &r.afast, .bslow = &r.bslow, .bfast = &r.bfast}))
    return 0;
  if (afree) *afree = a;
  if (bfree) *bfree = b;
  if (abcomplex) *abcomplex = ab;
  if (abbcomplex) *abbcomplex = abb;
  r.aUndisturbed = bPrim;
  return PPQuantity(isotype, A0, B0, r, PPExtA, PPExtB, bSwitchAB);
}

double PPPredictHetABBBC(int isotype, double A0, double B0, double K, double K2, double K3,
                         double sa0, double sb0, double sab, double sabb, double sabbb,
                         double* afree, double* bfree, double* abcomplex, double* abbcomplex,
                         double* abbbcomplex) {
  if (!bHetABTrimer || isotype == 7) return 0;
  double a = 0, b = 0, ab = 0, abb = 0, abbb = 0, crit = 0;
  bool aPrim = false, bPrim = false;
  PPBoundaries r;
  const EPTSystem sys{.vA = sa0, .vB = sb0, .vAB = sab, .vABB = sabb, .vABBB = sabbb,
                      .K = K, .K2seq = K2, .K3seq = K3};
  if (!EPT_ABTrimer(&bSwitchAB, sys, A0, B0,
                    {.afree = &a, .bfree = &b, .abcomplex = &ab, .abbcomplex = &abb,
                     .abbbcomplex = &abbb, .Btot_critphasetrans_atAtot = &crit,
                     .bPhaseAPrimary = &aPrim, .bPhaseBPrimary = &bPrim, .vslow = &r.vslow,
                     .vfast = &r.vfast, .aslow = &r.aslow, .afast = &r.afast, .bslow = &r.bslow,
                     .bfast = &r.bfast}))
    return 0;
  if (afree) *afree = a;
  if (bfree) *bfree = b;
  if (abcomplex) *abcomplex = ab;
  if (abbcomplex) *abbcomplex = abb;
  if (abbbcomplex) *abbbcomplex = abbb;
  r.aUndisturbed = bPrim;
  return PPQuantity(isotype, A0, B0, r, PPExtA, PPExtB, bSwitchAB);
}
