// The weight searches of a multi-wavelength set on the natural logarithm t of a weight, over a
// trial function the set provides: the bracketing walks and Brent's root search of the
// total-concentration weight (automatic and coupled to a Tikhonov weight) and of the Tikhonov
// weight. Every trial first polls the keyboard: a key ends the search at its best point so far
// (the smallest criterion in magnitude) with BKBINTERRUPT set.
#pragma once
#include <functional>

// One total-concentration trial at t = ln αTC: writes the chi and constraint criteria (leaves
// them as they were when its solve failed) and returns true when the constraint is met (or the
// solve failed).
using TotalConcTrial = std::function<bool(double t, double* chi, double* tc)>;
// One Tikhonov trial at t = ln(α / alphascale): SOSQ / sosq0 − accepted ratio (1e10 when the
// solve failed).
using TikhonovTrial = std::function<double(double t)>;

// The automatic total-concentration search from the weight alphaStart (the walk starts 3 below
// its logarithm, or at −10 when it is not positive): bracket, then the root of the criterion of
// its mode (1 and 3 the chi criterion, 2 the constraint). withChi: the chi criterion takes part.
// "sorry, MC constraint seems impossible to satisfy" when no bracket was found.
double AutoAdjustTotalConcSearch(const TotalConcTrial& trial, double alphaStart, double tol,
                                 bool withChi);
// The coupled re-search of the constraint weight from alphaStart with the Tikhonov terms in the
// trials: constraint criterion only; accepts a point within tol or below t = −20.
double CoupledTotalConcSearch(const TotalConcTrial& trial, double alphaStart, double tol);
// Brent's root of the mode's criterion between t1 and t2; on convergence one more trial at the
// root. "Root must be bracketed in zbrent" without a sign change (the search goes on); after 300
// iterations "Maximum number of iterations exceeded in zbrent" and 0.
double ZbrentTotalConc(const TotalConcTrial& trial, double t1, double t2, double tol, int mode);

// The bracket of the Tikhonov search from a = ln 1e-7 (b = ln 10n when the first trial is 0).
void TikhonovBracket(const TikhonovTrial& trial, int n, double* a, double* b);
// Brent's root between t1 and t2, returned without a further trial ("Root must be bracketed in
// zbrent, try without Tikhonov regularization" without a sign change; 0 after 300 iterations).
double ZbrentTikhonov(const TikhonovTrial& trial, double t1, double t2, double tol);
