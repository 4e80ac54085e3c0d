// The effective-particle explorer's values: the seven quantities of the reaction and the
// undisturbed boundary from the effective-particle kernels (isotherm/ept_abc.h,
// isotherm/ept_multisite.h), for the whole grid with one vector-kernel call split into blocks of
// points on worker threads (each with its own mass-action context), and for one point.
// Departures:
// - A refusing kernel, or no effective-particle model selected, leaves every value 0 (never the
//   running numbers of the points that the build writes first) and shows its message once per
//   build.
// - A ratio whose denominator is 0 is 0.
#include <cmath>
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

// The boundary vectors of the map (1-based).
struct PPWork {
  std::vector<float> vslow, vfast, aslow, afast, bslow, bfast, mapp;
  std::vector<char> aUndist;  // the undisturbed boundary consists of A
  explicit PPWork(int n)
      : vslow(size_t(n) + 1), vfast(size_t(n) + 1), aslow(size_t(n) + 1), afast(size_t(n) + 1),
        bslow(size_t(n) + 1), bfast(size_t(n) + 1), mapp(size_t(n) + 1), aUndist(size_t(n) + 1) {}
};

// The model's vector kernel over points first..last.
bool PPVectorKernel(int sites, const PPConstants& c, float* pAi, float* pBi, PPWork& w, int first,
                    int last) {
  const int n = last - first + 1;
  const int o = first - 1;
  std::unique_ptr<bool[]> flags(new bool[size_t(n) + 1]());
  bool switched = false;
  bool ok = false;
  float *A = pAi + o, *B = pBi + o;
  if (sites == 1) {
    ok = EPT_ABC_vec(&switched, n, true, SHetA, SHetB, SHetAB, c.K, A, B, nullptr, nullptr,
                     nullptr, nullptr, nullptr, flags.get(), w.vslow.data() + o,
                     w.vfast.data() + o, w.aslow.data() + o, w.afast.data() + o,
                     w.bslow.data() + o, w.bfast.data() + o);
    if (ok)
      MassReact_ABC_vec(n, true, w.mapp.data() + o, SHetA, AssocMassA, SHetB, AssocMassB, SHetAB,
                        A, B, c.K);
  } else if (sites == 2) {
    ok = EPT_ABC2Site_vec(&switched, n, true, SHetA, SHetB, SHetAB, SHetABB, c.K, c.K2, A, B,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, flags.get(),
                          w.vslow.data() + o, w.vfast.data() + o, w.aslow.data() + o,
                          w.afast.data() + o, w.bslow.data() + o, w.bfast.data() + o);
  } else if (sites == 3) {
    ok = EPT_ABTrimer_vec(&switched, n, true, SHetA, SHetB, SHetAB, SHetABB, SHetABBB, c.K, c.K2,
                          c.K3, A, B, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, flags.get(), w.vslow.data() + o, w.vfast.data() + o,
                          w.aslow.data() + o, w.afast.data() + o, w.bslow.data() + o,
                          w.bfast.data() + o);
  }
  for (int i = 1; i <= n; ++i) w.aUndist[size_t(o + i)] = flags[size_t(i)];
  return ok;
}

// The model's line kernel; false when it refuses (its message shown).
bool PPLineKernel(int sites, const PPConstants& c, int n, float* lineA, float* lineB) {
  if (sites == 1)
    return EPT_ABC_transline(&bSwitchAB, n, SHetA, SHetB, SHetAB, c.K, lineA, lineB, true);
  if (sites == 2)
    return EPT_ABC2Site_transline(&bSwitchAB, n, SHetA, SHetB, SHetAB, SHetABB, c.K, c.K2, lineA,
                                  lineB, true);
  return EPT_ABTrimer_transline(&bSwitchAB, n, SHetA, SHetB, SHetAB, SHetABB, SHetABBB, c.K,
                                c.K2, c.K3, lineA, lineB, true);
}

}  // namespace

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
                    float* pPhaseTransLineAlog, float* pPhaseTransLineBlog) {
  ResetEffectiveParticleWarnings();  // a refusal shows once per build
  const int sites = PPSites();
  if (sites == 0) {
    for (int i = 1; i <= nmax; ++i) pPPXi[i] = 0;
    ErrorMessage(kNoEPTModel, 0);
    return;
  }
  const PPConstants c = PPModelConstants();
  const bool lineOk = PPLineKernel(sites, c, nLine, pPhaseTransLineAlog, pPhaseTransLineBlog);
  PPSetReferences(sites);
  for (int i = 1; i <= nmax; ++i) pPPXi[i] = 0;
  if (!lineOk || nmax < 1) return;  // the kernels refuse the same velocities

  PPWork work(nmax);
  const int blocks = plane_blocks::BlockCount(nmax);
  std::vector<char> refused(size_t(blocks) + 1, 0);
  plane_blocks::RunInBlocks(nmax, blocks,
                            [&](int block, int first, int last, MassActionContext& ctx) {
                              EffectiveParticleContextScope scope(ctx);
                              refused[size_t(block)] =
                                  !PPVectorKernel(sites, c, pAi, pBi, work, first, last);
                            });
  for (int b = 1; b <= blocks; ++b)
    if (refused[size_t(b)]) return;

  for (int i = 1; i <= nmax; ++i) {
    const double Atot = std::pow(10.0, double(pAi[i])), Btot = std::pow(10.0, double(pBi[i]));
    if (isotype == 7) {
      pPPXi[i] = sites == 1 ? work.mapp[size_t(i)] : 0;
      continue;
    }
    PPBoundaries b;
    b.vslow = work.vslow[size_t(i)];
    b.vfast = work.vfast[size_t(i)];
    b.aslow = work.aslow[size_t(i)];
    b.afast = work.afast[size_t(i)];
    b.bslow = work.bslow[size_t(i)];
    b.bfast = work.bfast[size_t(i)];
    b.aUndisturbed = work.aUndist[size_t(i)] != 0;
    pPPXi[i] = float(PPQuantity(isotype, Atot, Btot, b, PPExtA, PPExtB, bSwitchAB));
  }
}

double PPPredictHetABC(int isotype, double A0, double B0, double K, double sa0, double sb0,
                       double sab, double* afree, double* bfree, double* abcomplex) {
  if (!bHetABC) return 0;
  double a = 0, b = 0, ab = 0, crit = 0;
  bool aPrim = false, bPrim = false;
  PPBoundaries r;
  if (!EPT_ABC(&bSwitchAB, sa0, sb0, sab, K, A0, B0, &a, &b, &ab, &crit, &aPrim, &bPrim, &r.vslow,
               &r.vfast, &r.aslow, &r.afast, &r.bslow, &r.bfast))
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
  if (!EPT_ABC2Site(&bSwitchAB, sa0, sb0, sab, sabb, K, K2, A0, B0, &a, &b, &ab, &abb, &crit,
                    &aPrim, &bPrim, &r.vslow, &r.vfast, &r.aslow, &r.afast, &r.bslow, &r.bfast))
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
  if (!EPT_ABTrimer(&bSwitchAB, sa0, sb0, sab, sabb, sabbb, K, K2, K3, A0, B0, &a, &b, &ab, &abb,
                    &abbb, &crit, &aPrim, &bPrim, &r.vslow, &r.vfast, &r.aslow, &r.afast,
                    &r.bslow, &r.bfast))
    return 0;
  if (afree) *afree = a;
  if (bfree) *bfree = b;
  if (abcomplex) *abcomplex = ab;
  if (abbcomplex) *abbcomplex = abb;
  if (abbbcomplex) *abbbcomplex = abbb;
  r.aUndisturbed = bPrim;
  return PPQuantity(isotype, A0, B0, r, PPExtA, PPExtB, bSwitchAB);
}
