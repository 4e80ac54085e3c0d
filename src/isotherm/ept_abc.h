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

// Critical total that stands for "no phase transition at a finite total".
constexpr double kNoPhaseTransition = 1e10;

// Kernel: vA <= vB, vAB >= both.
bool EPT_ABC(double vA, double vB, double vAB, double K, double Atot, double Btot, double* afree,
             double* bfree, double* abcomplex, double* Btot_critphasetrans_atAtot,
             bool* bPhaseAPrimary, bool* bPhaseBPrimary, double* vslow, double* vfast,
             double* aslow, double* afast, double* bslow, double* bfast);
// Dispatcher.
bool EPT_ABC(bool* bSwitchAB, double vA, double vB, double vAB, double K, double Atot, double Btot,
             double* afree, double* bfree, double* abcomplex, double* Btot_critphasetrans_atAtot,
             bool* bPhaseAPrimary, bool* bPhaseBPrimary, double* vslow, double* vfast,
             double* aslow, double* afast, double* bslow, double* bfast);

bool EPT_ABC_vec(int ntot, bool blogconcs, double vA, double vB, double vAB, double K, float* pAtot,
                 float* pBtot, float* pafree, float* pbfree, float* pabcomplex,
                 float* pBtot_critphasetrans_atAtot, bool* pbPhaseAPrimary, bool* pbPhaseBPrimary,
                 float* pvslow, float* pvfast, float* paslow, float* pafast, float* pbslow,
                 float* pbfast);
bool EPT_ABC_vec(bool* bSwitchAB, int ntot, bool blogconcs, double vA, double vB, double vAB,
                 double K, float* pAtot, float* pBtot, float* pafree, float* pbfree,
                 float* pabcomplex, float* pBtot_critphasetrans_atAtot, bool* pbPhaseAPrimary,
                 bool* pbPhaseBPrimary, float* pvslow, float* pvfast, float* paslow, float* pafast,
                 float* pbslow, float* pbfast);

// The critical total of B at each total of A (the phase-transition line).
bool EPT_ABC_transline(int ntot, double vA, double vB, double vAB, double K, float* pAtot,
                       float* pBtot_critphasetrans_atAtot, bool blogconcs);
// With an exchange the kernel reads its totals from the second array and writes the critical
// totals of A into the first, so either way index i holds a point (A, B) of the line.
bool EPT_ABC_transline(bool* bSwitchAB, int ntot, double vA, double vB, double vAB, double K,
                       float* pAtot, float* pBtot_critphasetrans_atAtot, bool blogconcs);

// Apparent molar mass (g/mol) of the reaction boundary from the Svedberg relation with its s
// and gradient-average D: the molar mass of the other component when one total is 0 or less,
// 0 for K <= 0, -1 when the kernel refuses the velocities.
double MassReact_ABC(double sa, double ma, double sb, double mb, double sAB, double atot,
                     double btot, double K);
bool MassReact_ABC_vec(int ntot, bool blogconcs, float* pMreact, double vA, double MA, double vB,
                       double MB, double vAB, float* pAtot, float* pBtot, double K);
