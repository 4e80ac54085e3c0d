// The global problem of a continuous distribution: the experiments' weighted normal systems
// (A_e, b_e, SS_e) combined with one amplitude a_e each,
//   SOSQ(a, c) = Σ_e ( SS_e − 2·a_e·Σ_i c_i·b_e,i + a_e²·c'·A_e·c ),
// its global normal system for fixed amplitudes, the best amplitudes for a fixed distribution and
// the best non-negative distribution for fixed amplitudes. a is 1-based over 1..E, c over 1..n.
#pragma once

#include <functional>

struct DistributionWorkSpace;

// GlobalNPoints (fitted points of the mapped experiments, when they exist), the summed SS_e, and
// the global system b_i = Σ_e a_e·b_e,i, G_ij = Σ_e a_e²·A_e,ij.
void MakeGlobalNormalEquations(DistributionWorkSpace& w, const double* a);
// The same, where each row i's lower part G_i1..G_ii, once made, is handed to row(i) on the
// thread that made it (rows of one block in order, before the upper triangle is mirrored).
void MakeGlobalNormalEquations(DistributionWorkSpace& w, const double* a,
                               const std::function<void(int)>& row);
// Only b and the diagonal G_ii of that system for a, into b[1..n] and diag[1..n], with the same
// bits; the work space's global system is not touched.
void GlobalNormalEquationsDiagonal(const DistributionWorkSpace& w, const double* a, double* b,
                                   double* diag);
// SOSQ(a, c), summed directly over the experiments.
double CalculateGlobalNormalEqSOSQ(const DistributionWorkSpace& w, const double* a,
                                   const double* c);
// a_e = (c·b_e) / (c'·A_e·c); a zero denominator shows "error calculating xp amplitude" (once per
// command: the searches met it at every step, thousands of boxes), sets a_e = 1 and BKBINTERRUPT,
// which ends the search. With bNormalize a_1 becomes 1, the other a_e are divided and c multiplied by the old
// a_1 (every product a_e·c unchanged), when that is positive; a first amplitude that is not
// becomes 1 and c and the others stay (c >= 0 is never rescaled by a negative or zero factor).
void CalculateExpAmplitudeFromGlobalDistribution(DistributionWorkSpace& w, double* a, double* c,
                                                 bool bNormalize);
// Global system for a, copied into ppAlphaNormalMatrix (plus TikhAlpha·Q when alpha != 0),
// solved for c >= 0 by GlobalCholNNLS; its flag is not consulted.
void CalculateDistConstantC(DistributionWorkSpace& w, double* a, double* c, double alpha);
