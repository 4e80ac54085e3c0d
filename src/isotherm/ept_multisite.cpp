// Effective particle theory of two and three sequential sites. The component X that carries n
// sites and its ligand L: the critical free X at which the constituent velocities of X and L
// agree, the phase from it, the boundaries from the co-sedimenting free amount of the
// non-primary component; the critical total of B by a bracket grown tenfold from a start
// f·Atot and Brent's search (zbrenthiprec) of the root functions below.
// With a total of A of 0 or less the bracket cannot grow, so there is no search and the critical
// total is 1e10 (no finite transition), in every form; a zero denominator of the critical free X (a
// constant of 0) gives the phase of the unreacting mixture (the faster free component primary) and
// no finite transition; zero denominators of co-sedimenting amounts give none co-sedimenting; an
// empty reaction boundary travels at the primary component's free velocity. In the one-component
// cases the species outputs are the free totals, both phase flags false, and the critical total is
// searched as usual when asked for. Refusals are shown once per run or fit command.
#include "isotherm/ept_multisite.h"

#include <cmath>
#include <string>

#include "isotherm/ept_abc.h"
#include "isotherm/ept_context.h"
#include "isotherm/ept_support.h"
#include "isotherm/state.h"
#include "massaction/multisite.h"
#include "massaction/root_finder.h"

using ept_detail::CriticalOut;
using ept_detail::Put;
using ept_detail::PutAt;
using ept_detail::Quotient;
using ept_detail::Total;

namespace {

// The values index kSpecs, so the order here and the order of the rows there must stay the same.
enum Kernel { kABBC, kAABC, kABBBC, kAAABC };

struct KernelSpec {
  const char* name;
  int n;                  // sites on the carrier
  bool carrierIsA;        // A carries the sites (else B does)
  double start;           // bracket start of the critical-total search, times Atot
  double translineStart;  // the same in the transition-line form
  // A plain function of the trial total of B; everything else it needs comes from the module
  // parameters that StoreSearchParameters fills.
  double (*mismatch)(double);
};

// For Atot = 6 the EPT_ABBBC search first tries 6 to 60 in the scalar and vector forms, but 2 to
// 20 in the transition-line form.
constexpr KernelSpec kSpecs[] = {
    {"EPT_ABBC", 2, true, 1.0, 1.0, zbABBCcritmismatch},
    {"EPT_AABC", 2, false, 0.5, 0.5, zbAABCcritmismatch},
    {"EPT_ABBBC", 3, true, 1.0, 1.0 / 3, zbABBBCcritmismatch},
    {"EPT_AAABC", 3, false, 1.0 / 3, 1.0 / 3, zbAAABCcritmismatch},
};

// Arrays indexed by the number of bound ligands have one slot more, for none bound.
// KernelOutputsOf lists its four complex slots by hand and has to follow a change here.
constexpr int kMaxSites = 3;
// Taken for an infinite critical free concentration.
constexpr double kUnboundedCritical = 1e300;
// Relative tolerance of the critical-total search, times the total of A.
constexpr double kSearchTolerance = 1e-6;

// The arguments of a kernel call, in the kernel's labels of A and B.
struct Input {
  double vA = 0, vB = 0;
  // Slot 0 stays unused: the free carrier's velocity is vA or vB, and Model puts it into
  // SiteModel::v[0].
  double vc[kMaxSites + 1] = {};  // velocities of the complexes with 1..n ligands
  double K = 0, K2seq = 0, K3seq = 0;
};

// X carries n sites for L; c_j = beta_j·x·l^j has velocity v[j] (v[0] free X).
struct SiteModel {
  int n = 0;
  // Cumulative constants with beta[0] = 1, so that one formula covers free X and its complexes.
  double beta[kMaxSites + 1] = {};
  double v[kMaxSites + 1] = {};
  double vL = 0;
};

struct MultisiteSpecies {
  double x = 0, l = 0;
  double c[kMaxSites + 1] = {};  // c[0] = x
};

// One composition's result in the kernel's labels.
struct Result {
  MultisiteSpecies sp;
  bool xPrimary = false, anyPhase = false;
  double vslow = 0, vfast = 0, aslow = 0, afast = 0, bslow = 0, bfast = 0;
};

// Turns the labels A and B into carrier and ligand, so the boundary formulas serve all four
// kernels. Sequential constants become cumulative: K = 2, K2seq = 3, K3seq = 4 give beta = 1, 2,
// 6, 24. For two sites beta[3] is not read, because the loops over the model stop at n.
SiteModel Model(const KernelSpec& s, const Input& in) {
  SiteModel m;
  m.n = s.n;
  m.beta[0] = 1;
  m.beta[1] = in.K;
  m.beta[2] = in.K * in.K2seq;
  m.beta[3] = m.beta[2] * in.K3seq;
  m.v[0] = s.carrierIsA ? in.vA : in.vB;
  m.vL = s.carrierIsA ? in.vB : in.vA;
  for (int j = 1; j <= s.n; ++j) m.v[j] = in.vc[j];
  return m;
}

MultisiteSpecies Speciate(const KernelSpec& s, const Input& in, double Atot, double Btot) {
  // The solvers take the component with the sites as ctota, so in EPT_AABC and EPT_AAABC the total
  // of B goes there. The n0 to n4 outputs are received and dropped.
  const double Xtot = s.carrierIsA ? Atot : Btot, Ltot = s.carrierIsA ? Btot : Atot;
  MultisiteSpecies sp;
  double n0, n1, n2, n3, n4;
  const SequentialSitesProblem p{
      .ctota = Xtot, .ctotb = Ltot, .Ka = in.K, .Ka2 = in.K2seq, .Ka3 = in.K3seq};
  if (s.n == 2)
    MassConservationABB(EffectiveParticleContext(), p,
                        {.ca = &sp.x, .cb = &sp.l, .cab = &sp.c[1], .cabb = &sp.c[2], .na = &n0,
                         .nb = &n1, .nc = &n2, .nabb = &n3});
  else
    MassConservationABTrimer(EffectiveParticleContext(), p,
                             {&sp.x, &sp.l, &sp.c[1], &sp.c[2], &sp.c[3], &n0, &n1, &n2, &n3, &n4});
  // Lets the sums over j start at 0 and so include free X.
  sp.c[0] = sp.x;
  return sp;
}

// Free X at which the constituent velocities of X and L agree, for the free ligand l.
double CriticalFreeX(const SiteModel& m, double l) {
  // The mean velocity of X, Σβj·l^j·vj / Σβj·l^j, is set equal to that of L, (l·vL +
  // x·Σj·βj·l^j·vj) / (l + x·Σj·βj·l^j), and solved for x. The terms of each pair i < j combine
  // into the factor j - i, and one common l is divided out, so l = 0 can still be computed.
  double num = 0, den = 0;
  for (int j = 0; j <= m.n; ++j) {
    num += m.beta[j] * std::pow(l, j) * (m.vL - m.v[j]);
    // Example with v = 3, 6, 8, vL = 4, every beta 1 and l = 1: num = 1 - 2 - 4 = -5 and den = -3
    // - 10 - 2 = -15, so the critical x is 1/3, where X and L both average 17/3.
    for (int i = 0; i < j; ++i)
      den += (j - i) * (m.v[i] - m.v[j]) * m.beta[i] * m.beta[j] * std::pow(l, i + j - 1);
  }
  // The sign settles the test x <= critical in Boundaries: plus makes X primary, minus makes L
  // primary, also when both free velocities are equal.
  if (den == 0) return m.v[0] > m.vL ? kUnboundedCritical : -kUnboundedCritical;
  return num / den;
}

void Boundaries(const KernelSpec& s, const SiteModel& m, double Atot, double Btot, Result* r) {
  const MultisiteSpecies& sp = r->sp;
  const double Xtot = s.carrierIsA ? Atot : Btot, Ltot = s.carrierIsA ? Btot : Atot;
  const double x = sp.x, l = sp.l;
  // At the critical free X itself X still counts as primary. In the example of CriticalFreeX, x =
  // 0.15 makes X primary and x = 0.5 makes L primary.
  const bool xPrimary = x <= CriticalFreeX(m, l);
  double Xslow, Xfast, Lslow, Lfast;
  // sumc is X in all its species and ligands is bound L, with a complex of two ligands counted
  // twice; the fluxes are the same sums weighted by velocity.
  double sumc = 0, flux = 0, ligands = 0, ligandFlux = 0;
  for (int j = 0; j <= m.n; ++j) {
    sumc += sp.c[j];
    flux += sp.c[j] * m.v[j];
    ligands += j * sp.c[j];
    ligandFlux += j * sp.c[j] * m.v[j];
  }
  if (xPrimary) {
    r->vslow = m.vL;
    r->vfast = Quotient(flux, sumc, m.v[0]);
    // Free L that must travel along so that L in the reaction boundary averages the same velocity
    // as X. The balance is divided by x, which turns one concentration of each product into
    // beta·l^i. In the example with x = 0.15, num = -0.45 - 1.5 - 0.3 = -2.25 and den = -5, so
    // 0.45 of the free L of 1 co-sediments.
    double num = 0, den = 0;
    for (int j = 0; j <= m.n; ++j) {
      den += m.beta[j] * std::pow(l, j) * (m.vL - m.v[j]);
      if (j >= 1) num += j * sp.c[j] * (m.v[0] - m.v[j]);
      for (int i = 1; i < j; ++i)
        num += (j - i) * m.beta[i] * std::pow(l, i) * sp.c[j] * (m.v[i] - m.v[j]);
    }
    const double cosedL = Quotient(num, den, 0);
    Xfast = Xtot;
    Xslow = 0;
    // The example has 0.15 + 2·0.15 = 0.45 of L bound, so Lfast = 0.9 and, from Ltot = 1.45, Lslow
    // = 0.55. Taking the slow part as a difference makes both parts add up to the given total.
    Lfast = cosedL + ligands;
    Lslow = Ltot - Lfast;
  } else {
    // With L primary the roles change: surplus free X forms the undisturbed boundary, and the fast
    // velocity is the mean over L, free and bound.
    r->vslow = m.v[0];
    r->vfast = Quotient(l * m.vL + ligandFlux, l + ligands, m.vL);
    // The same balance solved for free X, divided by l this time, hence the powers j - 1 and i -
    // 1. At the transition of the example (x = 1/3, l = 1) num = -16/9 and den = -16/3 give 1/3,
    // all of free X. The other branch gives all of free L there, so the two meet without a jump in
    // the amounts.
    double num = 0, den = m.v[0] - m.vL;
    for (int j = 1; j <= m.n; ++j) {
      num += sp.c[j] * (m.vL - m.v[j]);
      den += j * m.beta[j] * x * std::pow(l, j - 1) * (m.v[0] - m.v[j]);
      for (int i = 1; i < j; ++i)
        num += (j - i) * m.beta[i] * x * std::pow(l, i - 1) * sp.c[j] * (m.v[j] - m.v[i]);
    }
    const double cosedX = Quotient(num, den, 0);
    // X in complexes counts once per complex, however many ligands it holds, so free X is just
    // taken off sumc.
    Xfast = cosedX + (sumc - sp.c[0]);
    Xslow = Xtot - Xfast;
    Lfast = Ltot;
    Lslow = 0;
  }
  r->xPrimary = xPrimary;
  r->anyPhase = true;
  r->aslow = s.carrierIsA ? Xslow : Lslow;
  r->afast = s.carrierIsA ? Xfast : Lfast;
  r->bslow = s.carrierIsA ? Lslow : Xslow;
  r->bfast = s.carrierIsA ? Lfast : Xfast;
}

// A single free component: one boundary, no complex.
void OneComponent(const KernelSpec& s, const Input& in, double Atot, double Btot, Result* r) {
  // With both totals 0 this is true as well: both velocities are vB and all amounts 0.
  const bool onlyB = Atot == 0;
  r->vslow = r->vfast = onlyB ? in.vB : in.vA;
  r->aslow = onlyB ? 0 : Atot;
  r->bslow = onlyB ? Btot : 0;
  r->afast = r->bfast = 0;
  r->sp = MultisiteSpecies{};
  r->sp.x = s.carrierIsA ? Atot : Btot;
  r->sp.l = s.carrierIsA ? Btot : Atot;
  r->sp.c[0] = r->sp.x;
  r->anyPhase = false;
}

void Evaluate(const KernelSpec& s, const Input& in, double Atot, double Btot, Result* r) {
  // A zero total branches off before the solver and the phase test, which keeps both phase flags
  // false.
  if (Atot == 0 || Btot == 0) {
    OneComponent(s, in, Atot, Btot, r);
    return;
  }
  r->sp = Speciate(s, in, Atot, Btot);
  Boundaries(s, Model(s, in), Atot, Btot, r);
}

// Must run before the first mismatch evaluation of a search. SearchInput reads these fields back,
// so a parameter added here has to be added there too.
void StoreSearchParameters(Kernel k, const Input& in, double Atot) {
  zbAtot = Atot;
  zbK = in.K;
  zbK2seq = in.K2seq;
  zbK2cum = in.K * in.K2seq;
  zbK3seq = in.K3seq;
  zbK3cum = zbK2cum * in.K3seq;
  zbva = in.vA;
  zbvb = in.vB;
  zbvab = in.vc[1];
  (k == kABBC || k == kABBBC ? zbvabb : zbvaab) = in.vc[2];
  if (k == kABBBC) zbvabbb = in.vc[3];
  if (k == kAAABC) zbvaaab = in.vc[3];
}

Input SearchInput(Kernel k) {
  Input in;
  in.vA = zbva;
  in.vB = zbvb;
  in.vc[1] = zbvab;
  in.vc[2] = k == kABBC || k == kABBBC ? zbvabb : zbvaab;
  // For the two-site kernels this slot gets whatever zbvaaab holds; Model copies velocities only
  // up to n, so the value has no effect.
  in.vc[3] = k == kABBBC ? zbvabbb : zbvaaab;
  in.K = zbK;
  in.K2seq = zbK2seq;
  in.K3seq = zbK3seq;
  return in;
}

// Positive while L is primary, zero or negative while X is, so a change of sign between two totals
// of B encloses the phase transition. The critical free X depends on the free ligand, so each
// trial needs its own speciation.
double Mismatch(Kernel k, double Btottest) {
  const KernelSpec& s = kSpecs[k];
  const Input in = SearchInput(k);
  const MultisiteSpecies sp = Speciate(s, in, zbAtot, Btottest);
  const double xcrit = CriticalFreeX(Model(s, in), sp.l);
  EffectiveParticleSearchState& e = TheIsothermState().ept;
  // Keeps the free amounts and the critical value of the latest trial in the shared search state.
  e.zblastx = sp.x;
  e.zblastl = sp.l;
  e.zblastxcrit = xcrit;
  return sp.x - xcrit;
}

// Total of B at which the phase changes, at the total of A.
double CriticalTotal(Kernel k, const Input& in, double Atot, double start) {
  // Written as a negation so that a NaN total returns here too.
  if (!(Atot > 0)) return kNoPhaseTransition;
  StoreSearchParameters(k, in, Atot);
  double (*mismatch)(double) = kSpecs[k].mismatch;
  // For Atot = 2 and start = 1 the brackets are 2 to 20, 20 to 200 and so on; the last one tried
  // ends at 2e9, because 2e10 exceeds the limit.
  double lo = start * Atot, hi = 10 * lo;
  double mlo = mismatch(lo), mhi = mismatch(hi);
  // A constant K = 0 makes the critical free X ±1e300 at both ends; the product then overflows to
  // infinity, still counts as positive, and the bracket runs on to its limit.
  while (mlo * mhi > 0) {
    // The old upper end becomes the lower one with its mismatch, so each step costs one
    // speciation, not two.
    lo = hi;
    mlo = mhi;
    hi *= 10;
    if (hi > kNoPhaseTransition) return kNoPhaseTransition;
    mhi = mismatch(hi);
  }
  // The tolerance scales with the total, so it works in any concentration unit: Atot = 2 gives
  // 2e-6.
  return zbrenthiprec(mismatch, lo, hi, Atot * kSearchTolerance);
}

// The name goes only into the messages; the vector and transition-line forms add their suffix to
// it.
bool CheckVelocitiesAndConstants(Kernel k, const Input& in, const std::string& name) {
  const KernelSpec& s = kSpecs[k];
  const double vL = s.carrierIsA ? in.vB : in.vA;
  bool ordered = !(in.vA > in.vB);
  // Complexes must be strictly faster than the free ligand. When B carries the sites the ligand is
  // A, so vA = 3, vB = 4, vAB = 3.5 passes in EPT_AABC but is refused in EPT_ABBC.
  for (int j = 1; j <= s.n; ++j) ordered = ordered && !(in.vc[j] <= vL);
  if (!ordered) {
    EffectiveParticleError("wrong order of velocities in " + name);
    return false;
  }
  // Equal free velocities without any binding leave nothing that could tell two boundaries apart.
  if (in.vA == in.vB && in.K == 0 && in.K2seq == 0 && (s.n < 3 || in.K3seq == 0)) {
    EffectiveParticleError("invalid input in " + name);
    return false;
  }
  return true;
}

// Outputs in the kernel's labels, at one composition (double) or as the vector forms' arrays
// (float); complexes[j] receives c_j.
template <class T>
struct KernelOutputs {
  T *afree, *bfree, *complexes[kMaxSites + 1], *crit;
  bool *aPrimary, *bPrimary;
  T *vslow, *vfast, *aslow, *afast, *bslow, *bfast;
};
using Outputs = KernelOutputs<double>;
using ArrayOutputs = KernelOutputs<float>;

template <class T>
KernelOutputs<T> KernelOutputsOf(const EPTOutputsOf<T>& o, int n) {
  // The values follow the member order of KernelOutputs, so the two must change together. Slot 0
  // of the complexes is null because free X goes out through afree or bfree.
  return {o.afree, o.bfree,
          {nullptr, o.abcomplex, o.abbcomplex, n == 3 ? o.abbbcomplex : nullptr},
          o.Btot_critphasetrans_atAtot, o.bPhaseAPrimary, o.bPhaseBPrimary,
          o.vslow, o.vfast, o.aslow, o.afast, o.bslow, o.bfast};
}

void WriteScalar(const KernelSpec& s, const Result& r, const Outputs& o) {
  ept_detail::PutBoundaries(o, r);
  Put(o.afree, s.carrierIsA ? r.sp.x : r.sp.l);
  Put(o.bfree, s.carrierIsA ? r.sp.l : r.sp.x);
  for (int j = 1; j <= s.n; ++j) Put(o.complexes[j], r.sp.c[j]);
  // A is primary when X is and X is A, or when L is and L is A; comparing the two flags covers
  // both cases. Without a phase both results are false.
  const bool aPrimary = r.anyPhase && r.xPrimary == s.carrierIsA;
  const bool bPrimary = r.anyPhase && r.xPrimary != s.carrierIsA;
  Put(o.aPrimary, aPrimary);
  Put(o.bPrimary, bPrimary);
}

// Velocities and constants are checked before the required outputs and the totals, so the first
// failing check decides whether and which message appears.
bool RunScalar(Kernel k, const Input& in, double Atot, double Btot, const Outputs& o) {
  const KernelSpec& s = kSpecs[k];
  if (!CheckVelocitiesAndConstants(k, in, s.name)) return false;
  if (!o.vslow || !o.vfast || !o.aslow || !o.afast || !o.bslow || !o.bfast) return false;
  if (Atot < 0 || Btot < 0) {
    EffectiveParticleError(std::string("negative concentrations in ") + s.name);
    return false;
  }
  Result r;
  if (Atot == 0 || Btot == 0) {
    OneComponent(s, in, Atot, Btot, &r);
  } else {
    r.sp = Speciate(s, in, Atot, Btot);
    bool allZero = r.sp.x == 0 && r.sp.l == 0;
    for (int j = 1; j <= s.n; ++j) allZero = allZero && r.sp.c[j] == 0;
    // In EPT_ABBC a speciation of zeros only counts as failed: the six boundary outputs are filled
    // as for B alone, the other outputs stay untouched, and the call returns false.
    if (k == kABBC && allZero) {
      OneComponent(s, in, 0, Btot, &r);
      ept_detail::PutBoundaries(o, r);
      return false;
    }
    Boundaries(s, Model(s, in), Atot, Btot, &r);
  }
  // The search costs at least two further speciations and overwrites the module parameters, so it
  // runs only on request.
  if (o.crit) *o.crit = CriticalTotal(k, in, Atot, s.start);
  WriteScalar(s, r, o);
  return true;
}

bool RunVector(Kernel k, const Input& in, int ntot, bool blogconcs, float* pAtot, float* pBtot,
               const ArrayOutputs& o) {
  const KernelSpec& s = kSpecs[k];
  // The system is the same for all points, so one check before the loop is enough. With ntot of 0
  // or less the loop does nothing and the call succeeds.
  if (!CheckVelocitiesAndConstants(k, in, std::string(s.name) + "_vec")) return false;
  if (!o.vslow || !o.vfast || !o.aslow || !o.afast || !o.bslow || !o.bfast) return false;
  if (ntot > 0 && (!pAtot || !pBtot)) return false;
  for (int i = 1; i <= ntot; ++i) {
    const double Atot = Total(pAtot[i], blogconcs),
                 Btot = Total(pBtot[i], blogconcs);
    Result r;
    Evaluate(s, in, Atot, Btot, &r);
    ept_detail::PutBoundariesAt(o, i, r);
    PutAt(o.afree, i, s.carrierIsA ? r.sp.x : r.sp.l);
    PutAt(o.bfree, i, s.carrierIsA ? r.sp.l : r.sp.x);
    for (int j = 1; j <= s.n; ++j) PutAt(o.complexes[j], i, r.sp.c[j]);
    // Tested here and not left to PutAt, because the search would otherwise run as an argument
    // even for a null array.
    if (o.crit) o.crit[i] = CriticalOut(CriticalTotal(k, in, Atot, s.start), blogconcs);
    PutAt(o.aPrimary, i, r.anyPhase && r.xPrimary == s.carrierIsA);
    PutAt(o.bPrimary, i, r.anyPhase && r.xPrimary != s.carrierIsA);
  }
  return true;
}

bool RunTransline(Kernel k, const Input& in, int ntot, float* pAtot, float* pcrit, bool blogconcs) {
  const KernelSpec& s = kSpecs[k];
  if (!CheckVelocitiesAndConstants(k, in, std::string(s.name) + "_transline")) return false;
  if (ntot > 0 && !pAtot) return false;
  for (int i = 1; i <= ntot; ++i) {
    // Each point gets its own search, starting from the share of Atot meant for this form; the
    // result does not depend on the neighbouring points.
    const double crit = CriticalTotal(k, in, Total(pAtot[i], blogconcs), s.translineStart);
    if (pcrit) pcrit[i] = CriticalOut(crit, blogconcs);
  }
  return true;
}

Input KernelInput(const EPTSystem& sys, int n) {
  Input in;
  in.vA = sys.vA;
  in.vB = sys.vB;
  in.vc[1] = sys.vAB;
  in.vc[2] = sys.vABB;
  in.K = sys.K;
  in.K2seq = sys.K2seq;
  // The two-site kernels leave the third velocity and constant at 0, whatever the caller's system
  // holds there.
  if (n == 3) {
    in.vc[3] = sys.vABBB;
    in.K3seq = sys.K3seq;
  }
  return in;
}

// The scalar, vector and transition-line calls differ only in what they pass on; the kernel index
// selects the carrier, the site count and the root function.
bool ScalarCall(Kernel k, const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  const int n = kSpecs[k].n;
  return RunScalar(k, KernelInput(sys, n), Atot, Btot, KernelOutputsOf(out, n));
}

bool VectorCall(Kernel k, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                float* pBtot, const EPTArrays& out) {
  const int n = kSpecs[k].n;
  return RunVector(k, KernelInput(sys, n), ntot, blogconcs, pAtot, pBtot, KernelOutputsOf(out, n));
}

bool TranslineCall(Kernel k, int ntot, const EPTSystem& sys, float* pAtot, float* pcrit,
                   bool blogconcs) {
  return RunTransline(k, KernelInput(sys, kSpecs[k].n), ntot, pAtot, pcrit, blogconcs);
}

}  // namespace

// One named function per kernel, since the search passes nothing but the trial total. They work on
// the stored parameters, so those must be set before a call.
double zbABBCcritmismatch(double Btottest) { return Mismatch(kABBC, Btottest); }
double zbAABCcritmismatch(double Btottest) { return Mismatch(kAABC, Btottest); }
double zbABBBCcritmismatch(double Btottest) { return Mismatch(kABBBC, Btottest); }
double zbAAABCcritmismatch(double Btottest) { return Mismatch(kAAABC, Btottest); }

bool EPT_ABBC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  return ScalarCall(kABBC, sys, Atot, Btot, out);
}
bool EPT_AABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  return ScalarCall(kAABC, sys, Atot, Btot, out);
}
bool EPT_ABBBC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  return ScalarCall(kABBBC, sys, Atot, Btot, out);
}
bool EPT_AAABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  return ScalarCall(kAAABC, sys, Atot, Btot, out);
}

bool EPT_ABBC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                  const EPTArrays& out) {
  return VectorCall(kABBC, ntot, blogconcs, sys, pAtot, pBtot, out);
}
bool EPT_AABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                  const EPTArrays& out) {
  return VectorCall(kAABC, ntot, blogconcs, sys, pAtot, pBtot, out);
}
bool EPT_ABBBC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                   const EPTArrays& out) {
  return VectorCall(kABBBC, ntot, blogconcs, sys, pAtot, pBtot, out);
}
bool EPT_AAABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                   const EPTArrays& out) {
  return VectorCall(kAAABC, ntot, blogconcs, sys, pAtot, pBtot, out);
}

bool EPT_ABBC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                        float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  return TranslineCall(kABBC, ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
}
bool EPT_AABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                        float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  return TranslineCall(kAABC, ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
}
bool EPT_ABBBC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  return TranslineCall(kABBBC, ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
}
bool EPT_AAABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                         float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  return TranslineCall(kAAABC, ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
}

bool EPT_ABC2Site(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
                  const EPTOutputs& out) {
  // A carries the sites in the caller's labels. With vA = 5 and vB = 3 it becomes the kernel's B,
  // so the kernel with the sites on B is needed to describe the same molecule. Equal velocities
  // are not exchanged.
  const bool swap = sys.vB < sys.vA;
  // Set before the kernel runs, so it is valid even if the kernel then refuses the input.
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBC(sys, Atot, Btot, out);
  return EPT_AABC(SwappedAB(sys), Btot, Atot, SwappedAB(out));
}

bool EPT_ABC2Site_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                      float* pBtot, const EPTArrays& out) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBC_vec(ntot, blogconcs, sys, pAtot, pBtot, out);
  // Only the pointers change places; no array is copied, and results land directly in the caller's
  // arrays.
  return EPT_AABC_vec(ntot, blogconcs, SwappedAB(sys), pBtot, pAtot, SwappedAB(out));
}

bool EPT_ABC2Site_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                            float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBC_transline(ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
  // After an exchange the second array must already hold totals of B, and the first is
  // overwritten; bSwitchAB tells the caller which array holds the results.
  return EPT_AABC_transline(ntot, SwappedAB(sys), pBtot_critphasetrans_atAtot, pAtot, blogconcs);
}

bool EPT_ABTrimer(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
                  const EPTOutputs& out) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBBC(sys, Atot, Btot, out);
  // Same reasoning as in EPT_ABC2Site with three sites: the caller's A keeps them, now under the
  // label B.
  return EPT_AAABC(SwappedAB(sys), Btot, Atot, SwappedAB(out));
}

bool EPT_ABTrimer_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                      float* pBtot, const EPTArrays& out) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBBC_vec(ntot, blogconcs, sys, pAtot, pBtot, out);
  // The totals and the outputs must be exchanged together with the system, or amounts would be
  // reported for the wrong component.
  return EPT_AAABC_vec(ntot, blogconcs, SwappedAB(sys), pBtot, pAtot, SwappedAB(out));
}

bool EPT_ABTrimer_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                            float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABBBC_transline(ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
  // The exchanged arrays have the same roles as in EPT_ABC2Site_transline.
  return EPT_AAABC_transline(ntot, SwappedAB(sys), pBtot_critphasetrans_atAtot, pAtot, blogconcs);
}
