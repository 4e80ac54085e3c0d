// Soundness of a numerical solution c[1..n] on the radial grid r[1..n] (cm): its amount ∫ c r dr
// (exact for the piecewise-linear profile) and the check that a run's scans keep the amount and
// stay non-negative. Shared by the Lamm solver object and the global-state evolutions.
#pragma once

// Relative drift of the amount that a run without outflow may show.
constexpr double kAmountTolerance = 0.01;

// ∫ r c dr of the piecewise-linear profile.
double SolutionAmount(const double* r, const double* c, int n);

// True when every value is finite and not below −1e-3·level, and (amountTolerance > 0) the
// amount lies within amountTolerance of `amount` relative to it. level 0 (an empty start) is
// always sound. *lowest and *drift receive the lowest value and the relative drift.
bool SolutionIsSound(const double* r, const double* c, int n, double level, double amount,
                     double amountTolerance, double* lowest, double* drift);
