// Effective particle theory of A + B <-> AB: species by plain mass action, the critical total
// of B in closed form (equal constituent velocities of A and B under mass conservation), the
// boundaries from the co-sedimenting free amount of the non-primary component.
// Finite values where the closed forms divide by zero: no finite transition (critical total 1e10)
// for K <= 0 or a negative total of A; a zero denominator of a co-sedimenting amount gives none
// co-sedimenting; a reaction boundary without material travels at the primary component's free
// velocity; in the one-component cases the critical total is still the closed form and both phase
// flags are false. Refusals are shown once per run or fit command.
#include "isotherm/ept_abc.h"

#include <cmath>
#include <string>
#include <utility>

#include "isotherm/ept_context.h"
#include "isotherm/ept_support.h"
#include "isotherm/state.h"
#include "massaction/abc.h"
#include "numeric/hydrodynamics.h"

using ept_detail::CriticalOut;
using ept_detail::Put;
using ept_detail::PutAt;
using ept_detail::Quotient;
using ept_detail::Total;

namespace {

// Results for one pair of totals. Boundaries divides the totals without loss: aslow + afast is the
// total of A and bslow + bfast that of B, with the complex counted in both fast parts.
struct ABCPoint {
  double a = 0, b = 0, ab = 0, crit = 0;
  bool aPrimary = false, bPrimary = false;
  double vslow = 0, vfast = 0, aslow = 0, afast = 0, bslow = 0, bfast = 0;
};

// Total of B at which the constituent velocities of A and B agree, at the given total of A.
double CriticalTotalB(double vA, double vB, double vAB, double K, double Atot) {
  // Tested first, so that three equal velocities also give this result: components of equal
  // velocity change roles at equal totals.
  if (vA == vB) return Atot;
  // The closed form below divides by vAB − vB.
  if (vB == vAB) return kNoPhaseTransition;
  // Written as a negation so that a K that is not a number ends here too.
  if (!(K > 0) || Atot < 0) return kNoPhaseTransition;
  // For vA = 2, vB = 4, vAB = 6, K = 1 and Atot = 4 the root is 3 and the critical total 6. The
  // species are then a = 1, b = 3 and ab = 3, and both constituent velocities are 5.
  const double S = std::sqrt(1 + 4 * K * Atot * (vAB - vB) / (vAB - vA));
  const double crit = Atot + (vB - vA) * (S + 1) / (2 * K * (vAB - vB));
  return std::isfinite(crit) ? crit : kNoPhaseTransition;
}

// Fills only the three species concentrations of p; the further outputs of the solver are dropped.
// Boundaries relies on these values and must run after it.
void SolveSpecies(double K, double Atot, double Btot, ABCPoint* p) {
  double na, nb, nc;
  MassConservationABC(EffectiveParticleContext(), {.ctota = Atot, .ctotb = Btot, .Ka = K},
                      {.ca = &p->a, .cb = &p->b, .cab = &p->ab, .na = &na, .nb = &nb, .nc = &nc});
}

// Steps after the speciation: one-component cases, phase and the two boundaries.
void Boundaries(double vA, double vB, double vAB, double K, double Atot, double Btot, ABCPoint* p) {
  p->crit = CriticalTotalB(vA, vB, vAB, K, Atot);
  // A single component makes one boundary: both velocities are its own and its total goes to the
  // slow part. If both totals are 0, the velocity is vB and all amounts are 0.
  if (Atot == 0 || Btot == 0) {
    const bool onlyB = Atot == 0;
    p->vslow = p->vfast = onlyB ? vB : vA;
    p->aslow = onlyB ? 0 : Atot;
    p->bslow = onlyB ? Btot : 0;
    p->afast = p->bfast = 0;
    p->aPrimary = p->bPrimary = false;
    return;
  }
  // Equality counts as A primary, so exactly one flag is set once both components are present.
  p->bPrimary = Btot < p->crit;
  p->aPrimary = !p->bPrimary;
  // By mass action P equals the complex concentration, here as the weight of vAB in the boundary
  // velocity.
  const double a = p->a, b = p->b, P = K * a * b;
  if (p->aPrimary) {
    p->vslow = vB;
    p->aslow = 0;
    p->afast = Atot;
    p->vfast = Quotient(a * vA + P * vAB, a + P, vA);
    // Free B that travels with the reaction boundary, chosen so that all B in it moves on average
    // at vfast. With the velocities and K above and a = 0.5, b = 7, ab = 3.5, vfast is 5.5 and the
    // amount 14 / 12 = 1.17, which leaves 5.83 of B in the slow boundary.
    const double cosedB =
        vA == vB ? a : Quotient((vAB - vA) * P, (vAB - vB) * K * b - (vB - vA), 0);
    p->bfast = cosedB + p->ab;
    p->bslow = Btot - cosedB - p->ab;
  } else {
    p->vslow = vA;
    p->bslow = 0;
    p->bfast = Btot;
    p->vfast = Quotient(b * vB + P * vAB, b + P, vB);
    double cosedA = 0;
    // The mirror case for free A. With a = 2, b = 1 and ab = 2 the result is 4 / 10 = 0.4, so 2.4
    // of A moves at 5.33 and 1.6 stays slow. When the complex is no faster than B, no free A can
    // keep up and the amount stays 0.
    if (vA == vB)
      cosedA = b;
    else if (vB != vAB)
      cosedA = Quotient((vAB - vB) * P, (vB - vA) + (vAB - vA) * K * a, 0);
    p->afast = cosedA + p->ab;
    p->aslow = Atot - cosedA - p->ab;
  }
}

// Requires vA ≤ vB ≤ vAB; equal values pass. The overloads with bSwitchAB establish the order of A
// and B beforehand, but a complex slower than a component is still refused.
bool VelocitiesOrdered(double vA, double vB, double vAB, const char* name) {
  if (vA > vB || vA > vAB || vB > vAB) {
    EffectiveParticleError(std::string("wrong order of velocities in ") + name);
    return false;
  }
  return true;
}

}  // namespace

// Only the two free velocities change places; K and vAB are the same for either naming.
EPTSystem SwappedAB(const EPTSystem& sys) {
  EPTSystem t = sys;
  std::swap(t.vA, t.vB);
  return t;
}

bool EPT_ABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out) {
  const double vA = sys.vA, vB = sys.vB, vAB = sys.vAB, K = sys.K;
  if (!VelocitiesOrdered(vA, vB, vAB, "EPT_ABC")) return false;
  // The six boundary outputs are required. Refusals come before any output is written, so the
  // caller's values are unchanged after false.
  if (!out.vslow || !out.vfast || !out.aslow || !out.afast || !out.bslow || !out.bfast)
    return false;
  if (Atot < 0 || Btot < 0) {
    EffectiveParticleError("negative concentrations in EPT_ABC");
    return false;
  }
  ABCPoint p;
  SolveSpecies(K, Atot, Btot, &p);
  Boundaries(vA, vB, vAB, K, Atot, Btot, &p);
  ept_detail::PutBoundaries(out, p);
  Put(out.afree, p.a);
  Put(out.bfree, p.b);
  Put(out.abcomplex, p.ab);
  Put(out.Btot_critphasetrans_atAtot, p.crit);
  Put(out.bPhaseAPrimary, p.aPrimary);
  Put(out.bPhaseBPrimary, p.bPrimary);
  return true;
}

bool EPT_ABC(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
             const EPTOutputs& out) {
  // Names the slower component A for the calculation. Totals and output pointers are exchanged
  // along with the velocities, so the boundary amounts reach the caller under its own names, and
  // bSwitchAB reports the exchange.
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABC(sys, Atot, Btot, out);
  return EPT_ABC(SwappedAB(sys), Btot, Atot, SwappedAB(out));
}

bool EPT_ABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                 const EPTArrays& out) {
  const double vA = sys.vA, vB = sys.vB, vAB = sys.vAB, K = sys.K;
  if (!VelocitiesOrdered(vA, vB, vAB, "EPT_ABC_vec")) return false;
  if (!out.vslow || !out.vfast || !out.aslow || !out.afast || !out.bslow || !out.bfast)
    return false;
  if (ntot > 0 && (!pAtot || !pBtot)) return false;
  // The arrays are 1-based: elements 1..ntot are used, and element 0 is neither read nor written.
  for (int i = 1; i <= ntot; ++i) {
    const double Atot = Total(pAtot[i], blogconcs), Btot = Total(pBtot[i], blogconcs);
    ABCPoint p;
    SolveSpecies(K, Atot, Btot, &p);
    Boundaries(vA, vB, vAB, K, Atot, Btot, &p);
    ept_detail::PutBoundariesAt(out, i, p);
    PutAt(out.afree, i, p.a);
    PutAt(out.bfree, i, p.b);
    PutAt(out.abcomplex, i, p.ab);
    // With blogconcs the totals come in through Total and the critical total goes out through
    // CriticalOut, so both stay on the caller's scale.
    if (out.Btot_critphasetrans_atAtot)
      out.Btot_critphasetrans_atAtot[i] = CriticalOut(p.crit, blogconcs);
    PutAt(out.bPhaseAPrimary, i, p.aPrimary);
    PutAt(out.bPhaseBPrimary, i, p.bPrimary);
  }
  return true;
}

bool EPT_ABC_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                 float* pBtot, const EPTArrays& out) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABC_vec(ntot, blogconcs, sys, pAtot, pBtot, out);
  return EPT_ABC_vec(ntot, blogconcs, SwappedAB(sys), pBtot, pAtot, SwappedAB(out));
}

bool EPT_ABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                       float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  if (!VelocitiesOrdered(sys.vA, sys.vB, sys.vAB, "EPT_ABC_transline")) return false;
  if (ntot > 0 && !pAtot) return false;
  for (int i = 1; i <= ntot; ++i) {
    // The transition line needs only velocities, K and the total of A, so no speciation is solved.
    const double crit = CriticalTotalB(sys.vA, sys.vB, sys.vAB, sys.K, Total(pAtot[i], blogconcs));
    if (pBtot_critphasetrans_atAtot) pBtot_critphasetrans_atAtot[i] = CriticalOut(crit, blogconcs);
  }
  return true;
}

bool EPT_ABC_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                       float* pBtot_critphasetrans_atAtot, bool blogconcs) {
  const bool swap = sys.vB < sys.vA;
  Put(bSwitchAB, swap);
  if (!swap) return EPT_ABC_transline(ntot, sys, pAtot, pBtot_critphasetrans_atAtot, blogconcs);
  // The arrays change roles as well: the totals are read from the caller's second array and the
  // critical totals are written to the first. The caller must check bSwitchAB to know which array
  // holds the results.
  return EPT_ABC_transline(ntot, SwappedAB(sys), pBtot_critphasetrans_atAtot, pAtot, blogconcs);
}

double MassReact_ABC(double sa, double ma, double sb, double mb, double sAB, double atot,
                     double btot, double K) {
  // EPT_ABC without bSwitchAB refuses sb < sa, so masses and totals are exchanged too; below, A is
  // the slower component.
  if (sb < sa) {
    std::swap(sa, sb);
    std::swap(ma, mb);
    std::swap(atot, btot);
  }
  const double DA = SvedbergEqS20MtoD20(static_cast<float>(sa), static_cast<float>(ma));
  const double DB = SvedbergEqS20MtoD20(static_cast<float>(sb), static_cast<float>(mb));
  const double DAB = SvedbergEqS20MtoD20(static_cast<float>(sAB), static_cast<float>(ma + mb));
  // With one component missing, the mass is that of the other. Without association there is no
  // reaction boundary and the result is 0, while −1 marks a refusal by EPT_ABC.
  if (atot <= 0) return mb;
  if (btot <= 0) return ma;
  if (K <= 0) return 0;
  double afree = 0, bfree = 0, ab = 0, vslow, vfast, aslow, afast, bslow, bfast;
  bool aPrimary = true, bPrimary = false;
  if (!EPT_ABC({.vA = sa, .vB = sb, .vAB = sAB, .K = K}, atot, btot,
               {.afree = &afree, .bfree = &bfree, .abcomplex = &ab, .bPhaseAPrimary = &aPrimary,
                .bPhaseBPrimary = &bPrimary, .vslow = &vslow, .vfast = &vfast, .aslow = &aslow,
                .afast = &afast, .bslow = &bslow, .bfast = &bfast}))
    return -1;
  double cx, cy, cyco, Dx, Dy;
  if (bPrimary) {
    // From here on x is the primary component and y the other; cyco is the free y inside the
    // reaction boundary, its fast part without the complex.
    cx = bfree, cy = afree, cyco = afast - ab, Dx = DB, Dy = DA;
  } else {
    cx = afree, cy = bfree, cyco = bfast - ab, Dx = DA, Dy = DB;
  }
  const double bound = K * cx * cy;
  // Each component gets the mean diffusion coefficient of its free and bound material in the
  // boundary. With DAB = 2, Dx = 6, bound = 3.5 and cx = 0.5 this is 10 / 4 = 2.5.
  const double DtotX = Quotient(DAB * bound + Dx * cx, bound + cx, 0);
  const double Dtoty = Quotient(DAB * bound + Dy * cyco, bound + cyco, 0);
  // The two means are weighted by the free amounts cx and cyco, not by the totals. The average and
  // vfast then give the apparent mass of the boundary.
  const double Dgradav2 = Quotient(cyco * Dtoty + cx * DtotX, cx + cyco, 0);
  return SvedbergEqS20D20toM(static_cast<float>(vfast), static_cast<float>(Dgradav2));
}

bool MassReact_ABC_vec(int ntot, bool blogconcs, float* pMreact, double vA, double MA, double vB,
                       double MB, double vAB, float* pAtot, float* pBtot, double K) {
  // A missing array is not an error: nothing is written and the result is still true. A refused
  // point gets −1 in its element and the loop goes on.
  if (!pMreact || !pAtot || !pBtot) return true;
  for (int i = 1; i <= ntot; ++i)
    pMreact[i] = static_cast<float>(MassReact_ABC(vA, MA, vB, MB, vAB, Total(pAtot[i], blogconcs),
                                                  Total(pBtot[i], blogconcs), K));
  return true;
}
