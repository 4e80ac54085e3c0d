// Effective particle theory of A + B <-> AB: the undisturbed and the reaction boundary of a
// rapidly reversible hetero-association in sedimentation velocity, the phase (which component
// travels entirely in the reaction boundary), the critical total of B at which the phase
// changes, and the apparent molar mass of the reaction boundary.
//
// Conventions shared with the multi-site forms (ept_multisite.h):
// - Velocities in any one unit, totals in any unit with K in its inverse.
// - Optional outputs may be null and are then skipped; the six boundary outputs are required
//   (a null one makes the call return false without a message).
// - Kernels require vA <= vB; the dispatchers (the overloads with the leading bSwitchAB) accept
//   any order, exchange A and B when vB < vA and return every output under the caller's labels,
//   except the critical total, which after an exchange is that of A at the given total of B.
// - Vector forms work on 1-based float arrays over 1..ntot; with blogconcs the input totals
//   are log10 values and the critical totals are returned as log10 values.
// - Refused input shows "wrong order of velocities in", "invalid input in" or "negative
//   concentrations in" followed by the function's name, once per run or fit command
//   (EffectiveParticleError), and the function returns false.
#pragma once

#include <utility>

// Critical total that stands for "no phase transition at a finite total".
constexpr double kNoPhaseTransition = 1e10;

// The system: the free and complex velocities and the sequential constants K, K2seq, K3seq of
// the first, second and third ligand. The one-site forms read vA, vB, vAB and K, the two-site
// forms vABB and K2seq too, the three-site forms all. In the kernels where B carries the sites
// (EPT_AABC, EPT_AAABC) vABB and vABBB are the velocities of AAB and AAAB.
struct EPTSystem {
  double vA = 0, vB = 0, vAB = 0, vABB = 0, vABBB = 0;
  double K = 0, K2seq = 0, K3seq = 0;
};

// The outputs of a call: at one composition (EPTOutputs) or, in the vector forms, 1-based float
// arrays over 1..ntot (EPTArrays). The six boundary outputs (vslow ... bfast) are required; the
// others may stay null. The complexes are named for A carrying the sites (in EPT_AABC and
// EPT_AAABC abbcomplex and abbbcomplex receive AAB and AAAB).
template <class T>
struct EPTOutputsOf {
  T* afree = nullptr;
  T* bfree = nullptr;
  T* abcomplex = nullptr;
  T* abbcomplex = nullptr;
  T* abbbcomplex = nullptr;
  T* Btot_critphasetrans_atAtot = nullptr;
  bool* bPhaseAPrimary = nullptr;
  bool* bPhaseBPrimary = nullptr;
  T* vslow = nullptr;  // velocity of the undisturbed boundary
  T* vfast = nullptr;  // velocity of the reaction boundary
  T* aslow = nullptr;  // A and B in the undisturbed and in the reaction boundary
  T* afast = nullptr;
  T* bslow = nullptr;
  T* bfast = nullptr;
};
using EPTOutputs = EPTOutputsOf<double>;
using EPTArrays = EPTOutputsOf<float>;

// The dispatchers' exchange of A and B: the system with vA and vB swapped, and the outputs with
// every A output in place of the B one and back (the complexes and the critical total stay).
EPTSystem SwappedAB(const EPTSystem& sys);
template <class T>
EPTOutputsOf<T> SwappedAB(EPTOutputsOf<T> out) {
  std::swap(out.afree, out.bfree);
  std::swap(out.bPhaseAPrimary, out.bPhaseBPrimary);
  std::swap(out.aslow, out.bslow);
  std::swap(out.afast, out.bfast);
  return out;
}

// Kernel: vA <= vB, vAB >= both.
bool EPT_ABC(const EPTSystem& sys, double Atot, double Btot, const EPTOutputs& out);
// Dispatcher.
bool EPT_ABC(bool* bSwitchAB, const EPTSystem& sys, double Atot, double Btot,
             const EPTOutputs& out);

bool EPT_ABC_vec(int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot, float* pBtot,
                 const EPTArrays& out);
bool EPT_ABC_vec(bool* bSwitchAB, int ntot, bool blogconcs, const EPTSystem& sys, float* pAtot,
                 float* pBtot, const EPTArrays& out);

// The critical total of B at each total of A (the phase-transition line).
bool EPT_ABC_transline(int ntot, const EPTSystem& sys, float* pAtot,
                       float* pBtot_critphasetrans_atAtot, bool blogconcs);
// With an exchange the kernel reads its totals from the second array and writes the critical
// totals of A into the first, so either way index i holds a point (A, B) of the line.
bool EPT_ABC_transline(bool* bSwitchAB, int ntot, const EPTSystem& sys, float* pAtot,
                       float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Apparent molar mass (g/mol) of the reaction boundary from the Svedberg relation with its s
// and gradient-average D: the molar mass of the other component when one total is 0 or less,
// 0 for K <= 0, -1 when the kernel refuses the velocities.
double MassReact_ABC(double sa, double ma, double sb, double mb, double sAB, double atot,
                     double btot, double K);
bool MassReact_ABC_vec(int ntot, bool blogconcs, float* pMreact, double vA, double MA, double vB,
                       double MB, double vAB, float* pAtot, float* pBtot, double K);
